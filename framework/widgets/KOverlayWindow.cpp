/*
 * Opens a window above the others by passing one set of extended style bits both to the frame
 * computation and to the native window creation, so the computed frame fits the window that is
 * made.
 */
#include "widgets/KOverlayWindow.h"

#include "kernel/KNativeOS.h"
#include "kernel/win32/KWindowClassesWin32.h"

K_DEFINE_CLASS(KOverlayWindow)

KOverlayWindow::KOverlayWindow() { setWindowLayer(TopMostLayer); }

KOverlayWindow::~KOverlayWindow() = default;

uint32_t KOverlayWindow::getNativeStyle() const { return 0; }

KGraphicRectangle KOverlayWindow::computeNativeFrame() const
{
    return KWindow::computeNativeFrame(ExtendedStyle);
}

void KOverlayWindow::open(OpenMode Mode)
{
    // Holds a reference to this window until the call returns.
    KThingPtr self(static_cast<KThing&>(*this));
    if (nativeWindow)
        knsFatalError("KWindow::open()", "Already Open.");
    platform::WindowHandle W = createNativeWindow(
        KOverlayWindowClassName, ExtendedStyle, nullptr, showsMenuBar(), computeNativeFrame());
    finishOpen(Mode, W, "void KWindow::open(OpenMode Mode)", true);
}
