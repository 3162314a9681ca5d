/*
 * Opens a window in the top-most layer, using one extended style both to compute the native frame
 * and to create the window.
 */
#include "widgets/KTopWindow.h"

#include "kernel/KNativeOS.h"
#include "kernel/win32/KWindowClassesWin32.h"

K_DEFINE_CLASS(KTopWindow)

KTopWindow::KTopWindow() { setWindowLayer(TopMostLayer); }

KTopWindow::~KTopWindow() = default;

KGraphicRectangle KTopWindow::computeNativeFrame() const
{
    return KWindow::computeNativeFrame(ExtendedStyle);
}

void KTopWindow::open(OpenMode Mode)
{
    // Holds a reference until open returns, so a release meanwhile cannot delete the window.
    KThingPtr self(static_cast<KThing&>(*this));
    if (nativeWindow)
        knsFatalError("KWindow::open()", "Already Open.");
    platform::WindowHandle W
        = createNativeWindow(KWindowClassName, ExtendedStyle, nullptr, showsMenuBar(), computeNativeFrame());
    finishOpen(Mode, W, "void KWindow::open(OpenMode Mode)", true);
}
