/*
 * Presents a container of child controls in one of two ways: a native group box that paints its
 * own frame and title, or a static window whose outline draw() strokes through the framework's
 * device. The choice is read when the native window is made, so changing it later means rebuilding
 * the group and everything inside it. Erasing is answered here for both kinds, and mouse events
 * end here with 0.
 */
#include "controls/KGroupControl.h"

#include "controls/KControlFitting.h"
#include "controls/KNativeControlWin32.h"
#include "graphics/KColor.h"
#include "kernel/KNativeEvent.h"
#include "platform/GraphicDevice.h"
#include "platform/Messages.h"
#include "platform/NativeControls.h"
#include "platform/SystemColors.h"

K_DEFINE_CLASS(KGroupControl)

KGroupControl::KGroupControl()
    : title("Group")
{
    getFlags().reset(0x3014);
    getFlags().set(EraseBackgroundFlag);
}

KGroupControl::~KGroupControl() { KControl::destroyNativeControl(); }

void KGroupControl::setNativeFrame(bool On)
{
    nativeFrame = On;
    if (!hasNativeControl())
        return;
    // Child windows are made inside the nearest ancestor's window, so they go before the group's
    // window and come back after the new one exists.
    destroyChildNativeControls();
    destroyNativeControl();
    createNativeControl();
    createChildNativeControls();
}

void KGroupControl::setTitle(const KString& Title)
{
    title = Title;
    draw();
}

void KGroupControl::clearTitle() { setTitle(KString("")); }

void KGroupControl::createNativeControl()
{
    if (nativeFrame) {
        createNativeWindow("BUTTON", platform::BS_GROUPBOX, title);
        return;
    }
    if (!createNativeWindow("STATIC", 0, title))
        return;
    // The outline is the framework's; the static never shows the title.
    NativeControlWin32* record = getNativeRecord();
    record->nativeDraws = false;
    record->selfDraws = true;
}

void KGroupControl::draw()
{
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle rect;
    // A refusal leaves nothing to release; after success each path must reach
    // releaseGraphicDevice, with the saved state restored first.
    if (!getDrawingDevice(device, rect))
        return;
    KGraphicDevice& D = device.getObject();
    D.saveState();
    KColor face;
    face.setNativeColor(platform::getSystemColor(platform::kSysColorButtonFace));
    D.setBackColor(face);
    D.setPenMode(2);
    D.frameRectangle(rect);
    D.restoreState();
    releaseGraphicDevice(device);
}

bool KGroupControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    if (record && record->message == platform::WM_ERASEBKGND && hasNativeControl()) {
        auto context = platform::DeviceContext::createForWindow(getNativeRecord()->window);
        platform::Rect area { 0, 0, getWidth(), getHeight() };
        context->fillRect(area, platform::Brush::solid(platform::getSystemColor(platform::kSysColorButtonFace)));
        // controlWindowProcWin32 looks at this result and not at the returned bool; the 1 keeps
        // the old procedure from erasing again.
        event.setResult(1);
        return true;
    }
    return KControl::processNativeEvent(event);
}

int32_t KGroupControl::mouseDown(KMouseEvent&) { return 0; }

int32_t KGroupControl::mouseMove(KMouseEvent&) { return 0; }

int32_t KGroupControl::mouseUp(KMouseEvent&) { return 0; }

void KGroupControl::fitText()
{
    // What a group box leaves right of its buttons.
    constexpr int16_t kInset = 8;
    KControlFitting::fitChildren(*this, kInset);
    KControl::fitText();
}
