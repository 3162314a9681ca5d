#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KFlagSet.h"
#include "core/KString.h"
#include "core/KThingPtr.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KGraphicSize.h"
#include "platform/Menus.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>

class KActionEvent;
class KControlActionEvent;
class KInteractiveElement;
class KInteractiveElementPtr;
class KKeyEvent;
class KLayer;
class KLayerPtr;
class KMouseEvent;
class KWindowControls;
class KWindowEvent;

// How a window opens: shown and activated, or hidden.
enum OpenMode : int32_t {
    OpenAndShow = 0,
    OpenHidden = 1,
};

// A framework top-level window: a drawing device over the client area of
// one native pop-up window, and the holder of the window's layers. Its frame
// is the client area in screen coordinates; the outer native rectangle is
// derived from it. Opening makes the native window and enters the window in
// the window manager's list; closing destroys it and takes it out again.
// GUI thread only.
class KWindow : public KGraphicDevice {
    K_DECLARE_CLASS(KWindow)
public:
    enum WindowFlag : uint32_t {
        OpenFlag = 0x1,
        ShownFlag = 0x2,
        EnabledFlag = 0x10,
        BlockedFlag = 0x20, // a modal dialog above it is open
        MenuBarFlag = 0x40,
        ResizableFlag = 0x100,
        MovableFlag = 0x200,
        EraseFlag = 0x400, // erases its background with its background colour
    };
    enum StyleFlag : uint32_t {
        BorderStyle = 0x1,
        CaptionStyle = 0x2,
        SystemMenuStyle = 0x4,
        MaximizeBoxStyle = 0x8,
        SizingBorderStyle = 0x10,
        MinimizeBoxStyle = 0x20,
    };
    // Stacking groups of the window manager.
    enum WindowLayer : int32_t {
        OrdinaryLayer = 2,
        PaletteLayer = 3,
        DialogLayer = 4,
    };

    KWindow();
    KWindow(const KWindow&) = delete;
    KWindow& operator=(const KWindow&) = delete;
    // Does not close the window: closing is the owner's job.
    ~KWindow() override;

    // --- contents and focus (defined with the window's contents) ---
    virtual void setFocusElement(KInteractiveElement& E);
    virtual void resetFocusElement();
    // Buttons are controls; they are held as the elements they are.
    virtual void setDefaultButton(KInteractiveElement& C);
    virtual void resetDefaultButton();
    virtual void setCancelButton(KInteractiveElement& C);
    virtual void resetCancelButton();
    virtual void setControlsLayer(KLayer& L);
    virtual void resetControlsLayer();
    virtual void setDragObjectsLayer(KLayer& L);
    virtual void resetDragObjectsLayer();

    // --- the native window ---
    virtual uint32_t getNativeStyle() const;
    // The outer rectangle in screen coordinates.
    virtual KGraphicRectangle computeNativeFrame() const;
    virtual void open(OpenMode Mode);
    virtual void close();
    virtual void show(bool B);
    virtual void hide();
    virtual void erase(const KGraphicRectangle& R);

    // --- hooks: an event no layer or element handled reaches them before
    // it goes on to the application ---
    virtual bool doUpdate(KWindowEvent& E);
    virtual int32_t closeRequested(KWindowEvent& E); // 2: close
    virtual bool doResized(KWindowEvent& E);
    virtual bool doMoved(KWindowEvent& E);
    virtual bool doActivated(KWindowEvent& E);
    virtual bool doDeactivated(KWindowEvent& E);
    virtual bool doKey(KKeyEvent& E);
    virtual bool doFocusIn(KKeyEvent& E);
    virtual bool doFocusOut(KKeyEvent& E);
    // 0 not handled, 4 handled with the mouse capture, else handled.
    virtual int32_t doMouseEntered(KMouseEvent& E);
    virtual int32_t doMouseExited(KMouseEvent& E);
    virtual int32_t doMouseDown(KMouseEvent& E);
    virtual int32_t doMouseMoved(KMouseEvent& E);
    virtual int32_t doMouseStillDown(KMouseEvent& E);
    virtual int32_t doMouseUp(KMouseEvent& E);
    virtual bool doAction(KActionEvent& E);
    virtual bool doControlAction(KControlActionEvent& E);

    // --- state and flags ---
    bool isOpen() const { return windowFlags.isSet(OpenFlag); }
    // Open, shown and not minimised.
    bool isVisible() const;
    bool hasNativeWindow() const { return nativeWindow != nullptr; }
    platform::WindowHandle getNativeWindow() const { return nativeWindow; }
    bool isEnabled() const { return windowFlags.isSet(EnabledFlag); }
    void enable();
    void disable();
    bool isBlocked() const { return windowFlags.isSet(BlockedFlag); }
    // A window that was disabled stays disabled when it is unblocked.
    void block();
    void unblock();
    // A window that is not movable (resizable) really stays where (how
    // large) it is: the native window is held at its place (size).
    void setMovable(bool B);
    void setResizable(bool B);
    void resetMovable() { setMovable(false); }
    void resetResizable() { setResizable(false); }
    bool isMovable() const { return windowFlags.isSet(MovableFlag); }
    bool isResizable() const { return windowFlags.isSet(ResizableFlag); }
    KFlagSet& getWindowFlags() { return windowFlags; }
    const KFlagSet& getWindowFlags() const { return windowFlags; }
    KFlagSet& getStyleFlags() { return styleFlags; }
    void setStyleFlags(uint32_t Flags) { styleFlags.setFlags(Flags); }
    void setWindowLayer(int32_t L) { windowLayer = L; }
    int32_t getWindowLayer() const { return windowLayer; }
    // Open windows only.
    void minimize();
    void maximize();
    void restore();
    bool isMinimized() const;
    bool isMaximized() const;

    // --- title and geometry ---
    void setTitle(const KString& T);
    const KString& getTitle() const { return title; }
    KGraphicRectangle& getFrameRectangle() { return frame; }
    const KGraphicRectangle& getFrameRectangle() const { return frame; }
    // Stores the frame and the device bounds; the native window stays.
    void setFrameRectangle(const KGraphicRectangle& R);
    // Places the native client area on R, then stores R.
    void setFrame(const KGraphicRectangle& R);
    void moveTo(const KGraphicPoint& P);
    void setSize(const KGraphicSize& S);
    void centerOnScreen();
    // Screen to client and back; nothing without a native window.
    void globalToLocal(KGraphicPoint& P) const;
    void localToGlobal(KGraphicPoint& P) const;
    void invalidate();
    void refresh();
    void invalidateRect(const KGraphicRectangle& R); // client coordinates

    // --- menu bar ---
    void showMenuBar(bool B);
    void hideMenuBar();
    bool showsMenuBar() const { return windowFlags.isSet(MenuBarFlag); }
    // Puts the native bar (or none) into the native window; the content
    // keeps its size and place. Nothing without a native window.
    void setNativeMenuBar(platform::MenuHandle Bar);

    // --- the native window binding, for the open operations ---
    void setNativeWindow(platform::WindowHandle W);
    void resetNativeWindow();

    // --- layers (defined with the window's contents) ---
    KBag& getLayers() { return layers; }
    const KBag& getLayers() const { return layers; }
    void addLayer(KLayer& L);
    void removeLayer(KLayer& L);
    bool containsLayer(KLayer& L) const;
    bool getLayer(const KGraphicPoint& P, KLayerPtr& Out) const;
    bool hasLayer(const KGraphicPoint& P) const;
    KLayer& getLayer(const KGraphicPoint& P) const;
    // Error 18 when empty.
    KLayer& getControlsLayer() const;
    bool hasControlsLayer() const { return controlsLayer.hasObject(); }
    bool getControlsLayer(KLayerPtr& Out) const;
    KLayer& getDragObjectsLayer() const;
    bool hasDragObjectsLayer() const { return dragObjectsLayer.hasObject(); }
    bool getDragObjectsLayer(KLayerPtr& Out) const;

    // --- controls, forwarded to the controls layer (defined with the
    // window's contents); points are in client coordinates ---
    void addControl(KInteractiveElement& C);
    // Drops the keyboard focus and the remembered focus element when they
    // are the control.
    void removeControl(KInteractiveElement& C);
    // The control changes places with the last one, the first hit.
    void bringControlToFront(KInteractiveElement& C);
    bool containsControl(const KInteractiveElement& C) const;
    // The topmost visible control at P, searched into child controls.
    bool hasControl(const KGraphicPoint& P) const;
    bool hasControl(const KGraphicPoint& P, KInteractiveElementPtr& Out) const;
    // Error 18 when none.
    KInteractiveElement& getControl(const KGraphicPoint& P) const;
    // Searched from the last control down and into child controls.
    bool hasControl(int32_t ID) const;
    bool hasControl(int32_t ID, KInteractiveElementPtr& Out) const;
    KInteractiveElement& getControl(int32_t ID) const;
    // The top-level controls.
    KBag& getControls() const;
    // The native window of a control that has one, else null.
    static platform::WindowHandle getControlNativeWindow(const KInteractiveElement& C);
    // Installed by the controls when they are bound.
    static void setWindowControls(KWindowControls* Controls);

    // --- focus (defined with the window's contents) ---
    KInteractiveElement& getFocusElement() const;
    bool hasFocusElement() const { return focusElement.hasObject(); }
    bool getFocusElement(KInteractiveElementPtr& Out) const;
    void getFocusableElements(KBag& Out) const;
    bool getNextFocusable(KInteractiveElement& E, KInteractiveElementPtr& Out) const;
    bool getPreviousFocusable(KInteractiveElement& E, KInteractiveElementPtr& Out) const;
    void focusFirstElement();
    void focusNextElement();
    void focusPreviousElement();
    void focusRememberedElement();
    void restoreFocus();
    bool hasKeyboardFocus() const;
    void dropKeyboardFocus();

    // --- default and cancel buttons (defined with the window's contents) ---
    KInteractiveElement& getDefaultButton() const;
    bool hasDefaultButton() const { return defaultButton.hasObject(); }
    bool getDefaultButton(KInteractiveElementPtr& Out) const;
    KInteractiveElement& getCancelButton() const;
    bool hasCancelButton() const { return cancelButton.hasObject(); }
    bool getCancelButton(KInteractiveElementPtr& Out) const;

    // --- controls edit mode (defined with the window's contents) ---
    void setControlsEditMode(bool B);
    void beginControlsEditMode();
    void endControlsEditMode();
    bool isInControlsEditMode() const { return controlsEditMode != 0; }

    // The standard layers a new window makes: the controls layer and the
    // drag-objects layer. Their own subsystems install their makers; until
    // then a window gets plain layers. A maker answers a new layer with its
    // count as after construction.
    using LayerMaker = KLayer* (*)();
    static void setControlsLayerMaker(LayerMaker Maker);
    static void setDragObjectsLayerMaker(LayerMaker Maker);
    // What places a window's controls into its native window and takes
    // them out again; installed by the controls.
    using ControlsBinder = void (*)(KWindow& W);
    static void setControlsBinders(ControlsBinder Attach, ControlsBinder Detach);

    // Movie support: filled when a movie engine must know every native
    // window.
    static bool (*movieWindowTest)();
    static void (*movieWindowAttach)(platform::WindowHandle W);
    static void (*movieWindowDetach)(platform::WindowHandle W);

protected:
    // The native window for the open operations of this class and its
    // subclasses, a pop-up of the native style plus ExtraStyle; null when it
    // could not be made.
    platform::WindowHandle createNativeWindow(const char* ClassName, uint32_t ExStyle,
        platform::WindowHandle Owner, bool WithMenu, const KGraphicRectangle& Outer, uint32_t ExtraStyle = 0);
    // The steps shared by every open after the native window is made (or
    // failed, with Failure naming the operation for the error).
    void finishOpen(OpenMode Mode, platform::WindowHandle W, const char* Failure, bool AttachMovie);
    // The outer rectangle for a window of that extended style.
    KGraphicRectangle computeNativeFrame(uint32_t ExStyle) const;
    // Holds the native window's place and size as the flags say.
    void applyNativeConstraints();

    KThingPtr focusElement;
    KThingPtr defaultButton;
    KThingPtr cancelButton;
    KThingPtr controlsLayer;
    KThingPtr dragObjectsLayer;
    platform::WindowHandle nativeWindow = nullptr;
    KString title;
    KGraphicRectangle frame;
    int32_t windowLayer = OrdinaryLayer;
    KBag layers;
    uint8_t controlsEditMode = 0;
    KFlagSet windowFlags;
    KFlagSet styleFlags;

private:
    std::unique_ptr<platform::DeviceContext> windowContext;
};

K_DECLARE_PTR(KWindow, KGraphicDevicePtr);
