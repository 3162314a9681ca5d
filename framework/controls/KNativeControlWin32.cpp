/*
 * Binds framework controls to native windows in both directions. Subclassing stores the control in
 * a window property and puts controlWindowProcWin32 in front of the class's procedure; each
 * message is then wrapped in an event, offered to the control, and passed on to the old procedure
 * unless the control sets the result to 1. The record made at that moment also carries the drawing
 * device, which is attached to a context on demand and detached on release.
 * installNativeControlsWin32 registers the callbacks through which windows create, find and
 * destroy their controls.
 */
#include "controls/KNativeControlWin32.h"

#include "controls/KControl.h"
#include "controls/KControlDragSupport.h"
#include "controls/KControlsLayer.h"
#include "controls/KDialogControlSupport.h"
#include "controls/KWindowControlSupport.h"
#include "core/KString.h"
#include "graphics/NativeDeviceWin32.h"
#include "kernel/KNativeEvent.h"
#include "kernel/win32/KMessageTranslationWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/GraphicDevice.h"
#include "platform/Messages.h"
#include "platform/NativeControls.h"
#include "ui/KWindow.h"
#include "ui/KWindowInputRouting.h"

namespace {

constexpr const char* kControlProperty = "KControlPtr";
constexpr const char* kOldProcProperty = "OldWndProc";

KControl* controlProperty(platform::WindowHandle window)
{
    return window ? reinterpret_cast<KControl*>(platform::getProperty(window, kControlProperty)) : nullptr;
}

KControl& childAt(const KBag& children, int32_t position)
{
    return static_cast<KControl&>(children.getAt(position));
}

// The controls' half of what the native window layer asks.
class KControlServicesWin32 : public KWindowServices {
public:
    KThing* findControl(platform::WindowHandle window) override { return findControlWin32(window); }

    KEventReturn processControlEvent(KThing& control, KNativeEvent& event) override
    {
        auto* C = dynamic_cast<KControl*>(&control);
        if (!C)
            return 0;
        // A result of 1 counts as handled even when the control returns false, since some answers
        // are given only through the result.
        const bool acted = C->processNativeEvent(event);
        return acted || event.getResult() == 1 ? 1 : 0;
    }
};

void attachWindowControls(KWindow& W)
{
    KLayerPtr L;
    if (!W.getControlsLayer(L))
        return;
    auto* layer = dynamic_cast<KControlsLayer*>(L.getObjectPointer());
    if (!layer)
        return;
    const KBag& controls = layer->getControls();
    for (int32_t i = 0; i < controls.getSize(); ++i) {
        KControl& C = childAt(controls, i);
        // Controls that already have a window are skipped together with their children, so
        // attaching twice makes no second window.
        if (!C.hasNativeControl()) {
            C.createNativeControl();
            // Runs after the parent's window is made, because getNativeParentWin32 places a child
            // in the nearest ancestor that has one.
            C.createChildNativeControls();
        }
    }
}

void detachWindowControls(KWindow& W)
{
    KLayerPtr L;
    if (!W.getControlsLayer(L))
        return;
    auto* layer = dynamic_cast<KControlsLayer*>(L.getObjectPointer());
    if (!layer)
        return;
    const KBag& controls = layer->getControls();
    for (int32_t i = 0; i < controls.getSize(); ++i) {
        KControl& C = childAt(controls, i);
        // The reverse of attaching: descendants give up their windows while the window containing
        // them still exists.
        C.destroyChildNativeControls();
        C.destroyNativeControl();
    }
}

KLayer* makeControlsLayer() { return new KControlsLayer(); }

}

NativeControlWin32* subclassControlWin32(platform::WindowHandle window, KControl& control)
{
    if (!platform::isWindow(window))
        return nullptr;
    auto* record = new NativeControlWin32();
    record->window = window;
    // Sent before the procedure is replaced, so the font message goes straight to the window class
    // and never becomes a control event.
    platform::sendMessage(window, platform::WM_SETFONT, platform::DEFAULT_GUI_FONT, 0);
    // Set before the swap below, so that the first message reaching the new procedure already
    // finds its control.
    platform::setProperty(window, kControlProperty, reinterpret_cast<intptr_t>(&control));
    platform::WindowProc old = platform::setWindowProc(window, &controlWindowProcWin32);
    platform::setProperty(window, kOldProcProperty, reinterpret_cast<intptr_t>(old));
    record->device.setObject(*new KGraphicDevice(kGraphicDeviceOther));
    return record;
}

void unsubclassControlWin32(NativeControlWin32* record)
{
    if (!record)
        return;
    platform::WindowHandle window = record->window;
    if (platform::isWindow(window)) {
        // The old procedure is read from its property, so this has to happen before the properties
        // are removed.
        if (platform::WindowProc old = getOldWndProcWin32(window))
            platform::setWindowProc(window, old);
        // Cleared before the window goes, so messages of its destruction
        // find no control.
        platform::removeProperty(window, kControlProperty);
        platform::removeProperty(window, kOldProcProperty);
    }
    if (record->device.hasObject()) {
        // The native device draws into a context, so it is disposed before windowDC is reset and
        // before the window itself goes.
        auto& device = static_cast<KGraphicDevice&>(record->device.getObject());
        if (device.hasNativeDevice())
            device.disposeNativeDevice();
    }
    record->device.releaseObject();
    record->windowDC.reset();
    platform::destroyWindow(window);
    delete record;
}

platform::WindowHandle getControlHWNDWin32(const KControl& control)
{
    NativeControlWin32* record = control.getNativeRecord();
    return record ? record->window : nullptr;
}

platform::WindowProc getOldWndProcWin32(platform::WindowHandle window)
{
    return reinterpret_cast<platform::WindowProc>(platform::getProperty(window, kOldProcProperty));
}

KGraphicDevice* getControlGraphicDeviceWin32(KControl& control)
{
    NativeControlWin32* record = control.getNativeRecord();
    if (!record || !record->window || !record->device.hasObject())
        return nullptr;
    auto& device = static_cast<KGraphicDevice&>(record->device.getObject());
    // A device that is already attached is returned as it stands; pens and brushes are made only
    // when a new native device is attached.
    if (!device.hasNativeDevice()) {
        // During a paint the drawing must go to the paint's own context. Outside one a
        // whole-window context is made and kept in the record until the release.
        platform::DeviceContext* context = record->drawingDC;
        if (!context) {
            record->windowDC = platform::DeviceContext::createForWindow(record->window);
            context = record->windowDC.get();
        }
        NativeDeviceWin32* native = createAndInitNativeDeviceWin32(context);
        if (!native)
            return nullptr;
        device.setNativeDevice(native);
        makeForePenAndBrushWin32(device);
        makeBackPenAndBrushWin32(device);
    }
    return &device;
}

void releaseControlGraphicDeviceWin32(KControl& control)
{
    NativeControlWin32* record = control.getNativeRecord();
    if (!record || !record->window || !record->device.hasObject())
        return;
    auto& device = static_cast<KGraphicDevice&>(record->device.getObject());
    if (!device.hasNativeDevice())
        return;
    // The device lets go of the context first. A paint's context is left alone, because the paint
    // owns it and will end it.
    device.disposeNativeDevice();
    if (!record->drawingDC)
        record->windowDC.reset();
}

void invalidateControlWin32(KControl& control)
{
    if (platform::WindowHandle window = getControlHWNDWin32(control))
        platform::invalidateRect(window, nullptr, true);
    else
        control.draw();
}

void invalidateChildControlsWin32(KControl& control)
{
    const KBag& children = control.getChildren();
    for (int32_t i = 0; i < children.getSize(); ++i) {
        KControl& child = childAt(children, i);
        invalidateControlWin32(child);
        invalidateChildControlsWin32(child);
    }
}

platform::WindowHandle getNativeParentWin32(
    const KControl& control, int32_t& x, int32_t& y, int32_t& width, int32_t& height)
{
    const KGraphicRectangle frame = control.getFrame();
    x = frame.getX();
    y = frame.getY();
    width = frame.getWidth();
    height = frame.getHeight();
    const KControl* current = &control;
    while (current->hasParentControl()) {
        const KControl& parent = current->getParentControl();
        // Offsets are added only for parents without a window. A control at (5, 5) in a windowless
        // parent at (10, 20), itself inside a parent with a window, gets (15, 25); the last
        // parent's own position is not added, as its window is the origin.
        if (platform::WindowHandle window = getControlHWNDWin32(parent))
            return window;
        x += parent.getLeft();
        y += parent.getTop();
        current = &parent;
    }
    // No ancestor has a window, so the coordinates are now relative to the framework window, and
    // its handle is the parent.
    const KWindow* W = current->findParentWindow();
    return W ? W->getNativeWindow() : nullptr;
}

KControl* findChildControlWin32(KControl& control, platform::WindowHandle window)
{
    const KBag& children = control.getChildren();
    for (int32_t i = 0; i < children.getSize(); ++i) {
        KControl& child = childAt(children, i);
        // Controls without a native window answer null here, so the handle searched for must not
        // be null or the first of them would match.
        if (getControlHWNDWin32(child) == window)
            return &child;
        if (KControl* deeper = findChildControlWin32(child, window))
            return deeper;
    }
    return nullptr;
}

KControl* findControlWin32(platform::WindowHandle window)
{
    if (!window)
        return nullptr;
    // The property answers for a subclassed window at once; the search below serves handles that
    // carry none, by comparing them with the handles in the controls' records.
    if (KControl* own = controlProperty(window))
        return own;
    auto* W = dynamic_cast<KWindow*>(findFrameworkWindowOrAncestorWin32(window));
    if (!W)
        return nullptr;
    KLayerPtr L;
    if (!W->getControlsLayer(L))
        return nullptr;
    auto* layer = dynamic_cast<KControlsLayer*>(L.getObjectPointer());
    if (!layer)
        return nullptr;
    const KBag& controls = layer->getControls();
    for (int32_t i = 0; i < controls.getSize(); ++i) {
        KControl& C = childAt(controls, i);
        if (getControlHWNDWin32(C) == window)
            return &C;
        if (KControl* deeper = findChildControlWin32(C, window))
            return deeper;
    }
    return nullptr;
}

platform::LResult controlWindowProcWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam)
{
    // Fetched before the control sees the message: a handler that undoes the subclassing removes
    // the property, yet the call at the end still needs the procedure.
    platform::WindowProc old = getOldWndProcWin32(window);
    platform::WindowHandle target = window;
    // Windows sends scroll, notify and command messages to the parent of the control they concern.
    // The sender is taken from lParam, so the child's control gets the event although the message
    // arrived at this window.
    switch (message) {
    case platform::WM_HSCROLL:
    case platform::WM_VSCROLL:
        // A window's own scroll bars send no window; the message is its own.
        if (lParam)
            target = reinterpret_cast<platform::WindowHandle>(lParam);
        break;
    case platform::WM_NOTIFY:
        if (const auto* header = reinterpret_cast<const NotifyHeaderWin32*>(lParam))
            target = header->from;
        break;
    case platform::WM_COMMAND:
        // Menu and accelerator commands carry no control handle, so they stay with the receiving
        // window.
        if (lParam)
            target = reinterpret_cast<platform::WindowHandle>(lParam);
        break;
    default:
        break;
    }
    if (KControl* control = controlProperty(target)) {
        // The record keeps the receiving window, not the target, so the control sees the message
        // as it was delivered.
        const KNativeMessageRecord record = makeMessageRecordWin32(window, message, wParam, lParam);
        // The handler may drop the last other reference to the control; this one keeps it alive
        // until the result has been read.
        KControlPtr holdControl(*control);
        KNativeEventPtr event(*makeNativeEventWin32(record));
        control->processNativeEvent(static_cast<KNativeEvent&>(event.getObject()));
        // Only a result of exactly 1 stops the message here; the returned bool plays no part. With
        // any other result the old procedure still runs.
        if (static_cast<KNativeEvent&>(event.getObject()).getResult() == 1)
            return 0;
    }
    return old ? platform::callWindowProc(old, window, message, wParam, lParam) : 0;
}

void installNativeControlsWin32()
{
    platform::registerNativeControlClasses();
    KWindow::setControlsLayerMaker(&makeControlsLayer);
    KWindow::setControlsBinders(&attachWindowControls, &detachWindowControls);
    installDialogControls();
    installWindowControls();
    // Static because the window layer keeps using the object after this function returns; a second
    // call hands over the same one.
    static KControlServicesWin32 services;
    setWindowServicesWin32(&services);
    installControlDragSupport();
}

void setControlTextWin32(const KControl& control, const KString& Text)
{
    if (platform::WindowHandle h = getControlHWNDWin32(control)) {
        // The copy guarantees the terminating zero that WM_SETTEXT reads up to, and turns a null
        // text into an empty one.
        const std::string bytes
            = Text.getText() ? std::string(Text.getText(), static_cast<size_t>(Text.getLength())) : "";
        platform::sendMessage(h, platform::WM_SETTEXT, 0, reinterpret_cast<platform::LParam>(bytes.c_str()));
    }
}

void setControlCheckWin32(const KControl& control, bool Checked)
{
    if (platform::WindowHandle h = getControlHWNDWin32(control))
        platform::sendMessage(
            h, platform::BM_SETCHECK, Checked ? platform::BST_CHECKED : platform::BST_UNCHECKED, 0);
}
