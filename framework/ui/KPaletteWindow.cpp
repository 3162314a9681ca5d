#include "ui/KPaletteWindow.h"

#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"

K_DEFINE_CLASS(KPaletteWindow)

KPaletteWindow::KPaletteWindow()
{
    styleFlags.setFlags(BorderStyle | CaptionStyle | SystemMenuStyle);
    windowLayer = PaletteLayer;
}

KPaletteWindow::~KPaletteWindow() = default;

KGraphicRectangle KPaletteWindow::computeNativeFrame() const
{
    return KWindow::computeNativeFrame(ExtendedStyle);
}

void KPaletteWindow::open(OpenMode Mode)
{
    KThingPtr self(static_cast<KThing&>(*this));
    if (nativeWindow)
        knsFatalError("KWindow::open()", "Already Open.");
    platform::WindowHandle owner = findMainNativeWindowWin32();
    platform::WindowHandle W
        = createNativeWindow(KPaletteClassName, ExtendedStyle, owner, false, computeNativeFrame());
    // A new palette has nothing to detach from the movie engine; it is left
    // unattached, as palettes open before the engine started are attached
    // by the movie support itself.
    finishOpen(Mode, W, "void KPaletteWindow::open(OpenMode Mode)", false);
}
