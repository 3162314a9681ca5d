// The window's own data, native window, geometry, visibility and hooks. Its
// layers, focus, buttons and controls edit mode are defined with the
// window's contents.
#include "ui/KWindow.h"

#include "core/KError.h"
#include "graphics/NativeDeviceWin32.h"
#include "kernel/KApplication.h"
#include "kernel/KEventQueue.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "platform/GraphicDevice.h"
#include "platform/Menus.h"
#include "platform/WindowPlacement.h"
#include "ui/KLayer.h"
#include "ui/KMenuManager.h"
#include "ui/KWindowEvent.h"
#include "ui/KWindowManager.h"

#include <string>

K_DEFINE_CLASS(KWindow)

bool (*KWindow::movieWindowTest)() = nullptr;
// Called only when movieWindowTest is set and answers true. Opening attaches an ordinary window
// and detaches one opened with AttachMovie false; close detaches either kind.
void (*KWindow::movieWindowAttach)(platform::WindowHandle) = nullptr;
void (*KWindow::movieWindowDetach)(platform::WindowHandle) = nullptr;

namespace {

constexpr uint32_t kInitialWindowFlags = 0x710;
constexpr uint32_t kInitialStyleFlags = 0x3F;
// The bits getNativeStyle starts from, whatever the style flags say.
constexpr uint32_t kBaseStyle = 0x06000010;

// Null until set. The makers are read while a window is constructed, so a maker set later affects
// only windows made after it; the binders are read when a native window comes or goes.
KWindow::LayerMaker controlsLayerMaker = nullptr;
KWindow::LayerMaker dragObjectsLayerMaker = nullptr;
KWindow::ControlsBinder controlsAttach = nullptr;
KWindow::ControlsBinder controlsDetach = nullptr;

KLayer* makeLayer(KWindow::LayerMaker Maker)
{
    // Falls back to a plain layer both without a maker and when the maker returns null, so the
    // constructor can use the result unchecked.
    KLayer* L = Maker ? Maker() : nullptr;
    return L ? L : new KLayer();
}

KGraphicRectangle rectangleOf(const platform::NativeRect& R)
{
    return KGraphicRectangle(static_cast<int16_t>(R.left), static_cast<int16_t>(R.top),
        static_cast<int16_t>(R.width()), static_cast<int16_t>(R.height()));
}

platform::NativeRect nativeRectOf(const KGraphicRectangle& R)
{
    // Native rectangles hold edges, not sizes: x 10 with width 400 gives left 10 and right 410.
    return platform::NativeRect { R.getX(), R.getY(), R.getX() + R.getWidth(), R.getY() + R.getHeight() };
}

// The client area in screen coordinates.
KGraphicRectangle measureClient(platform::WindowHandle W)
{
    platform::NativePoint origin;
    platform::clientToScreen(W, origin);
    // The client rectangle starts at 0,0 in its own coordinates and so gives only the size; the
    // place comes from clientToScreen.
    const platform::NativeRect client = platform::getClientRect(W);
    return KGraphicRectangle(static_cast<int16_t>(origin.x), static_cast<int16_t>(origin.y),
        static_cast<int16_t>(client.width()), static_cast<int16_t>(client.height()));
}

}

void KWindow::setControlsLayerMaker(LayerMaker Maker) { controlsLayerMaker = Maker; }
void KWindow::setDragObjectsLayerMaker(LayerMaker Maker) { dragObjectsLayerMaker = Maker; }

void KWindow::setControlsBinders(ControlsBinder Attach, ControlsBinder Detach)
{
    controlsAttach = Attach;
    controlsDetach = Detach;
}

KWindow::KWindow()
    : KGraphicDevice(kGraphicDeviceWindow)
{
    windowFlags.setFlags(kInitialWindowFlags);
    // A size must be set before centring, which works from the frame's width and height.
    setFrameRectangle(KGraphicRectangle(0, 0, 400, 250));
    centerOnScreen();
    styleFlags.setFlags(kInitialStyleFlags);
    if (KApplication* app = KApplication::getApplication())
        setTitle(app->getName());
    windowLayer = OrdinaryLayer;
    controlsEditMode = 0;
    // The controls layer at the bottom, the drag-objects layer on top.
    for (KThingPtr* member : { &controlsLayer, &dragObjectsLayer }) {
        // The order of the loop is the stacking order: the controls layer is appended first and so
        // lies at index 0.
        KLayer* L = makeLayer(member == &controlsLayer ? controlsLayerMaker : dragObjectsLayerMaker);
        member->setObject(*L);
        layers.append(*L);
        L->setWindow(*this);
    }
}

KWindow::~KWindow()
{
    // Index 0 is taken each time, so the loop ends only because removeLayer takes the layer out of
    // the list.
    while (!layers.isEmpty())
        removeLayer(static_cast<KLayer&>(layers.getAt(0)));
    controlsLayer.setObject(nullptr);
    dragObjectsLayer.setObject(nullptr);
    // A window let go while open must not leave a native window naming it.
    if (nativeWindow) {
        platform::WindowHandle W = nativeWindow;
        // Destroying a native window sends messages before the call returns; with the user data
        // cleared they find no pointer to this half-destroyed object.
        platform::setUserData(W, 0);
        // The device was made from windowContext's raw pointer, so it goes before the context
        // does.
        disposeNativeDevice();
        windowContext.reset();
        nativeWindow = nullptr;
        platform::destroyWindow(W);
    }
}

// --- hooks ----------------------------------------------------------------

bool KWindow::doUpdate(KWindowEvent&) { return false; }
int32_t KWindow::closeRequested(KWindowEvent&) { return 2; }
bool KWindow::doResized(KWindowEvent&) { return false; }
bool KWindow::doMoved(KWindowEvent&) { return false; }
bool KWindow::doActivated(KWindowEvent&) { return false; }
bool KWindow::doDeactivated(KWindowEvent&) { return false; }
bool KWindow::doKey(KKeyEvent&) { return false; }
bool KWindow::doFocusIn(KKeyEvent&) { return false; }
bool KWindow::doFocusOut(KKeyEvent&) { return false; }
int32_t KWindow::doMouseEntered(KMouseEvent&) { return 0; }
int32_t KWindow::doMouseExited(KMouseEvent&) { return 0; }
int32_t KWindow::doMouseDown(KMouseEvent&) { return 0; }
int32_t KWindow::doMouseMoved(KMouseEvent&) { return 0; }
int32_t KWindow::doMouseStillDown(KMouseEvent&) { return 0; }
int32_t KWindow::doMouseUp(KMouseEvent&) { return 0; }
// False ends the climb of routeActionToElement with 0, as no one is asked after the window.
bool KWindow::doAction(KActionEvent&) { return false; }
bool KWindow::doControlAction(KControlActionEvent&) { return false; }

// --- state and flags --------------------------------------------------------

bool KWindow::isVisible() const
{
    // A minimised window is not visible although ShownFlag stays set, so restoring it needs no
    // change of flags.
    return isOpen() && windowFlags.isSet(ShownFlag) && !(nativeWindow && platform::isIconic(nativeWindow));
}

void KWindow::enable()
{
    if (nativeWindow)
        platform::enableWindow(nativeWindow, true);
    windowFlags.set(EnabledFlag);
}

void KWindow::disable()
{
    if (nativeWindow)
        platform::enableWindow(nativeWindow, false);
    windowFlags.reset(EnabledFlag);
}

void KWindow::block()
{
    // EnabledFlag stays as it is, so that unblock knows which state to return to.
    if (nativeWindow)
        platform::enableWindow(nativeWindow, false);
    windowFlags.set(BlockedFlag);
}

void KWindow::unblock()
{
    // Goes back to the remembered state: a window disabled, then blocked, then unblocked stays
    // disabled.
    if (nativeWindow)
        platform::enableWindow(nativeWindow, isEnabled());
    windowFlags.reset(BlockedFlag);
}

void KWindow::setMovable(bool B)
{
    if (B == isMovable())
        return;
    if (B)
        windowFlags.set(MovableFlag);
    else
        windowFlags.reset(MovableFlag);
    // Has no effect before the native window exists; setNativeWindow applies the flags then.
    applyNativeConstraints();
}

void KWindow::setResizable(bool B)
{
    if (B == isResizable())
        return;
    if (B)
        windowFlags.set(ResizableFlag);
    else
        windowFlags.reset(ResizableFlag);
    applyNativeConstraints();
}

void KWindow::applyNativeConstraints()
{
    // The flags say what is allowed, the call what is held, hence the negation: movable but not
    // resizable passes false, true.
    if (nativeWindow)
        platform::holdWindowPlacement(nativeWindow, !isMovable(), !isResizable());
}

void KWindow::minimize()
{
    // Shows the window minimised without activating it. No flag records this; isMinimized asks the
    // system each time.
    if (nativeWindow)
        platform::showWindow(nativeWindow, platform::SW_SHOWMINNOACTIVE);
}

void KWindow::maximize()
{
    if (nativeWindow)
        platform::showWindow(nativeWindow, platform::SW_MAXIMIZE);
}

void KWindow::restore()
{
    if (nativeWindow)
        platform::showWindow(nativeWindow, platform::SW_RESTORE);
}

bool KWindow::isMinimized() const { return nativeWindow && platform::isIconic(nativeWindow); }
bool KWindow::isMaximized() const { return nativeWindow && platform::isZoomed(nativeWindow); }

// --- title and geometry ---------------------------------------------------------

void KWindow::setTitle(const KString& T)
{
    // Kept even without a native window, since createNativeWindow takes its title from here.
    title = T;
    if (nativeWindow)
        platform::setWindowText(nativeWindow, title.getBytes());
}

void KWindow::setFrameRectangle(const KGraphicRectangle& R)
{
    // The frame is the client area in screen coordinates, without borders, caption or menu; the
    // bounds are the same area with its origin at 0,0.
    frame = R;
    setBounds(KGraphicRectangle(0, 0, R.getWidth(), R.getHeight()));
}

void KWindow::setFrame(const KGraphicRectangle& R)
{
    if (!isOpen() || !nativeWindow) {
        setFrameRectangle(R);
        return;
    }
    // A local copy, because handlers running during the move may close the window and clear the
    // member.
    platform::WindowHandle W = nativeWindow;
    // The program's own move: a held window is let go for it and held again
    // at its new place.
    platform::holdWindowPlacement(W, false, false);
    // The first move can change the border area itself, for instance when a menu bar wraps onto a
    // second row at a narrower width; the second pass measures again and corrects that.
    for (int pass = 0; pass < 2; ++pass) {
        const KGraphicRectangle C = measureClient(W);
        if (C == R)
            break;
        const KGraphicRectangle O = computeNativeFrame();
        // Adds the borders to the wanted client area. With the client at 58,81 sized 300x200
        // inside an outer frame at 50,50 sized 316x239, a wanted 100,100 sized 400x250 moves the
        // outer frame to 92,69 sized 416x289.
        platform::moveWindow(W, R.getX() - (C.getX() - O.getX()), R.getY() - (C.getY() - O.getY()),
            R.getWidth() + (O.getWidth() - C.getWidth()), R.getHeight() + (O.getHeight() - C.getHeight()),
            true);
        // Moving sends messages at once, and a handler may destroy the window; nothing more is
        // touched then.
        if (!platform::isWindow(W))
            return;
    }
    setFrameRectangle(R);
    applyNativeConstraints();
}

void KWindow::moveTo(const KGraphicPoint& P)
{
    KGraphicRectangle R = frame;
    R.setOrigin(P);
    // Without a device only the origin is stored, as the bounds depend on the size alone. setSize
    // has to go through setFrameRectangle for that reason.
    if (hasNativeDevice())
        setFrame(R);
    else
        frame = R;
}

void KWindow::setSize(const KGraphicSize& S)
{
    KGraphicRectangle R = frame;
    R.setSize(S);
    if (hasNativeDevice())
        setFrame(R);
    else
        setFrameRectangle(R);
}

void KWindow::centerOnScreen()
{
    KGraphicRectangle R = frame;
    R.centerIn(KGraphicRectangle(
        0, 0, static_cast<int16_t>(knsGetScreenWidth()), static_cast<int16_t>(knsGetScreenHeight())));
    moveTo(R.getOrigin());
}

void KWindow::globalToLocal(KGraphicPoint& P) const
{
    // Without a native window there is nothing to convert by, and P is left unchanged.
    if (!nativeWindow)
        return;
    platform::NativePoint N { P.getX(), P.getY() };
    platform::screenToClient(nativeWindow, N);
    P = KGraphicPoint(static_cast<int16_t>(N.x), static_cast<int16_t>(N.y));
}

void KWindow::localToGlobal(KGraphicPoint& P) const
{
    if (!nativeWindow)
        return;
    platform::NativePoint N { P.getX(), P.getY() };
    platform::clientToScreen(nativeWindow, N);
    P = KGraphicPoint(static_cast<int16_t>(N.x), static_cast<int16_t>(N.y));
}

// Starts at 0,0 rather than at the frame's origin, because invalidateRect expects client
// coordinates.
void KWindow::invalidate() { invalidateRect(KGraphicRectangle(0, 0, frame.getWidth(), frame.getHeight())); }

void KWindow::refresh() { invalidate(); }

void KWindow::invalidateRect(const KGraphicRectangle& R)
{
    if (!nativeWindow)
        return;
    const platform::NativeRect N = nativeRectOf(R);
    // Only marks the area as needing paint; the drawing follows with a later paint message.
    platform::redrawWindow(nativeWindow, &N, platform::RDW_INVALIDATE | platform::RDW_NOERASE);
}

namespace {

// The bar a window that shows one carries now, or none.
platform::MenuHandle menuForWindows()
{
    // Asks whether there is a manager first, since getMenuManager reports an error without one.
    return KMenuManager::hasMenuManager() ? KMenuManager::getMenuManager().getMenuForNewWindow() : nullptr;
}

}

// The client area keeps its place and size while the bar comes or goes.
void KWindow::showMenuBar(bool B)
{
    if (!B) {
        hideMenuBar();
        return;
    }
    // The wish is recorded even when no bar can be put in now; open reads it and takes the bar in
    // then.
    windowFlags.set(MenuBarFlag);
    if (platform::MenuHandle bar = menuForWindows())
        setNativeMenuBar(bar);
}

void KWindow::hideMenuBar()
{
    windowFlags.reset(MenuBarFlag);
    // A window without a native menu is left alone, which spares the redraw and the move in
    // setNativeMenuBar.
    if (nativeWindow && platform::getWindowMenu(nativeWindow))
        setNativeMenuBar(nullptr);
}

void KWindow::setNativeMenuBar(platform::MenuHandle Bar)
{
    if (!nativeWindow)
        return;
    // A copy, so that a change of frame during the native calls cannot alter the target. A bar 20
    // pixels high pushes the client top down by 20 and takes 20 from its height; setFrame then
    // moves the outer window up by 20 and makes it 20 taller.
    const KGraphicRectangle remembered(frame);
    platform::setWindowMenu(nativeWindow, Bar);
    platform::drawMenuBar(nativeWindow);
    if (isVisible())
        platform::updateWindow(nativeWindow);
    setFrame(remembered);
}

// --- the native window -------------------------------------------------------------

uint32_t KWindow::getNativeStyle() const
{
    static constexpr struct {
        uint32_t flag;
        uint32_t style;
    } table[] = {
        { BorderStyle, platform::WS_BORDER },
        { CaptionStyle, platform::WS_CAPTION },
        { SystemMenuStyle, platform::WS_SYSMENU },
        { MaximizeBoxStyle, platform::WS_MAXIMIZEBOX },
        { SizingBorderStyle, platform::WS_THICKFRAME },
        { MinimizeBoxStyle, platform::WS_MINIMIZEBOX },
    };
    uint32_t style = kBaseStyle;
    // WS_CAPTION contains the WS_BORDER bit, so CaptionStyle alone already gives a border.
    for (const auto& row : table)
        if (styleFlags.isSet(row.flag))
            style |= row.style;
    return style;
}

KGraphicRectangle KWindow::computeNativeFrame() const
{
    // Must be the extended style open passes to createNativeWindow, or the computed frame would
    // not fit the window created.
    return computeNativeFrame(platform::WS_EX_APPWINDOW);
}

KGraphicRectangle KWindow::computeNativeFrame(uint32_t ExStyle) const
{
    // An existing window is measured; the calculation below serves only to find the outer size
    // before creation.
    if (nativeWindow)
        return rectangleOf(platform::getWindowRect(nativeWindow));
    // The bar counts only when it will be inside this window.
    const bool withMenu = showsMenuBar() && menuForWindows() != nullptr;
    return rectangleOf(platform::adjustWindowRect(
        nativeRectOf(frame), getNativeStyle() | platform::WS_POPUP, withMenu, ExStyle));
}

// Outer must already include the bar's height when WithMenu is true, because the bar is set after
// creation and takes its room from the client area.
platform::WindowHandle KWindow::createNativeWindow(const char* ClassName, uint32_t ExStyle,
    platform::WindowHandle Owner, bool WithMenu, const KGraphicRectangle& Outer, uint32_t ExtraStyle)
{
    platform::WindowCreation c;
    c.exStyle = ExStyle;
    c.className = ClassName;
    c.title = title.getBytes();
    c.style = getNativeStyle() | platform::WS_POPUP | ExtraStyle;
    c.x = Outer.getX();
    c.y = Outer.getY();
    c.width = Outer.getWidth();
    c.height = Outer.getHeight();
    // For a pop-up style window the parent handle names the owner, not a containing window.
    c.parent = Owner;
    platform::WindowHandle W = platform::createWindow(c);
    // The installed bar goes in as the window's creation menu would.
    if (W && WithMenu)
        if (platform::MenuHandle bar = menuForWindows())
            platform::setWindowMenu(W, bar);
    return W;
}

void KWindow::open(OpenMode Mode)
{
    // Keeps the window alive until open returns, even if something run on the way lets go of it.
    KThingPtr self(static_cast<KThing&>(*this));
    if (nativeWindow)
        knsFatalError("KWindow::open()", "Already Open.");
    // Taken before the window is created, from the stored frame.
    const KGraphicRectangle R = computeNativeFrame();
    platform::WindowHandle W
        = createNativeWindow(KWindowClassName, platform::WS_EX_APPWINDOW, nullptr, showsMenuBar(), R);
    finishOpen(Mode, W, "void KWindow::open(OpenMode Mode)", true);
}

void KWindow::finishOpen(OpenMode Mode, platform::WindowHandle W, const char* Failure, bool AttachMovie)
{
    if (W) {
        // Comes before showing, so that messages sent by the show already find this object through
        // the user data.
        setNativeWindow(W);
        if (movieWindowTest && movieWindowTest()) {
            if (AttachMovie && movieWindowAttach)
                movieWindowAttach(W);
            else if (!AttachMovie && movieWindowDetach)
                movieWindowDetach(W);
        }
        if (Mode == OpenAndShow) {
            show(true);
            postEvent(*new KWindowEvent(KWindowEvent::Activated, *this));
        } else {
            // The flag may still be set from construction or an earlier opening, so it is cleared
            // explicitly.
            windowFlags.reset(ShownFlag);
        }
    } else {
        reportError(18, Failure);
    }
    // Reached after a failed creation too: the window then counts as open without a native window,
    // the case close handles in its else branch.
    windowFlags.set(OpenFlag);
    if (KWindowManager::hasWindowManager())
        KWindowManager::getWindowManager().addWindow(*this);
}

void KWindow::setNativeWindow(platform::WindowHandle W)
{
    nativeWindow = W;
    windowContext = platform::DeviceContext::createForWindow(W);
    if (!windowContext) {
        // The window leaves the manager's list before the fatal error is raised.
        if (KWindowManager::hasWindowManager())
            KWindowManager::getWindowManager().removeWindow(*this);
        knsFatalError("void KWindow::setNativeWindow(void* W)", "HDC==NULL");
    }
    setNativeDevice(createAndInitNativeDeviceWin32(windowContext.get()));
    // Sets the bounds again once the new device is in place.
    setBounds(KGraphicRectangle(0, 0, frame.getWidth(), frame.getHeight()));
    // Cast to KThing first: under inheritance a base can have another address than the object, so
    // whoever reads the value back must treat it as a KThing pointer.
    platform::setUserData(W, reinterpret_cast<intptr_t>(static_cast<KThing*>(this)));
    applyNativeConstraints();
    // Last, so that the binder finds the handle, the device and the user data ready.
    if (controlsAttach)
        controlsAttach(*this);
}

void KWindow::resetNativeWindow()
{
    // Cleared before the binder runs, which therefore sees a window without a handle.
    nativeWindow = nullptr;
    if (controlsDetach)
        controlsDetach(*this);
}

void KWindow::close()
{
    if (!isOpen())
        return;
    // Removal from the manager may let go of the last other reference, while members are still
    // used after it.
    KThingPtr self(static_cast<KThing&>(*this));
    // Done while the native window still exists.
    dropKeyboardFocus();
    if (nativeWindow) {
        platform::WindowHandle W = nativeWindow;
        if (movieWindowTest && movieWindowDetach && movieWindowTest())
            movieWindowDetach(W);
        disposeNativeDevice();
        windowContext.reset();
        resetNativeWindow();
        // Cleared before the native window is destroyed, so a close called from its messages
        // returns at once.
        windowFlags.reset(OpenFlag);
        if (KWindowManager::hasWindowManager())
            KWindowManager::getWindowManager().removeWindow(*this);
        platform::setUserData(W, 0);
        // Uses the local handle, as the member was cleared above; the user data goes first so that
        // the closing messages no longer reach this object.
        platform::destroyWindow(W);
    } else {
        windowFlags.reset(OpenFlag);
        if (KWindowManager::hasWindowManager())
            KWindowManager::getWindowManager().removeWindow(*this);
    }
}

void KWindow::show(bool B)
{
    if (B) {
        if (nativeWindow) {
            platform::showWindow(nativeWindow, platform::SW_SHOWNORMAL);
            // Brings back pop-ups this window owns that were hidden together with it.
            platform::showOwnedPopups(nativeWindow, true);
        }
        focusRememberedElement();
        windowFlags.set(ShownFlag);
    } else {
        hide();
        return;
    }
    // Restacked only after ShownFlag has changed, so the manager works from the new state; hide
    // keeps the same order.
    if (KWindowManager::hasWindowManager())
        KWindowManager::getWindowManager().restackWindows();
}

void KWindow::hide()
{
    if (hasNativeDevice() && nativeWindow)
        platform::showWindow(nativeWindow, platform::SW_HIDE);
    // Reset even without a native window, so the state holds for windows whose creation failed.
    windowFlags.reset(ShownFlag);
    if (KWindowManager::hasWindowManager())
        KWindowManager::getWindowManager().restackWindows();
}

void KWindow::erase(const KGraphicRectangle& R)
{
    // A closed, hidden or minimised window is not drawn on.
    if (isVisible())
        eraseRectangle(R);
}
