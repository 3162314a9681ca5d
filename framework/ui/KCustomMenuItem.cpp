/*
 * Lets a program paint one menu cell over the native menu's drawing context. The item borrows a
 * pointer to the draw request, wraps its context in a graphic device on demand and drops the
 * pointer when that device is released. A device can therefore be made only between setDrawRequest
 * and releaseDrawDevice. Grid coordinates are not stored but computed from the item's place in its
 * parent menu.
 */
#include "ui/KCustomMenuItem.h"

#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/NativeDeviceWin32.h"
#include "platform/GraphicDevice.h"
#include "platform/GraphicTypes.h"
#include "ui/KCustomMenu.h"
#include "ui/KMenu.h"

K_DEFINE_CLASS(KCustomMenuItem)

namespace {

constexpr int16_t kNoGridPosition = static_cast<int16_t>(0xFFFF);

}

KCustomMenuItem::KCustomMenuItem() = default;

KCustomMenuItem::~KCustomMenuItem() { resetDrawRequest(); }

bool KCustomMenuItem::doDrawItem(KMenuEvent&) { return false; }

void KCustomMenuItem::setDrawRequest(const DrawItemInfoWin32& Request)
{
    resetDrawRequest();
    drawRequest = &Request;
}

bool KCustomMenuItem::createDrawDevice(KGraphicDevicePtr& Device, KGraphicRectangle& Rect)
{
    Device.setObject(nullptr);
    if (!drawRequest || !drawRequest->deviceContext)
        return false;
    auto* context = static_cast<platform::DeviceContext*>(drawRequest->deviceContext);
    NativeDeviceWin32* native = createAndInitNativeDeviceWin32(context);
    // Device is empty and Rect unchanged on this path, and the request stays pending.
    if (!native)
        return false;
    Device.setObject(new KGraphicDevice());
    Device->setNativeDevice(native);
    Device->setBackColor(KColor(kColorMenu));
    platform::Rect cell;
    cell.left = drawRequest->itemRect.left;
    cell.top = drawRequest->itemRect.top;
    cell.right = drawRequest->itemRect.right;
    cell.bottom = drawRequest->itemRect.bottom;
    Rect.setNativeRect(cell);
    Device->setBounds(Rect);
    return true;
}

void KCustomMenuItem::releaseDrawDevice(KGraphicDevicePtr& Device)
{
    // The native record goes back while the device can still be reached, so this must come before
    // the pointer is emptied.
    if (Device.hasObject())
        Device->disposeNativeDevice();
    Device.setObject(nullptr);
    resetDrawRequest();
}

void KCustomMenuItem::getGridPosition(int16_t& Column, int16_t& Row) const
{
    if (!hasParentMenu()) {
        Column = kNoGridPosition;
        Row = kNoGridPosition;
        return;
    }
    const KMenu& M = getParentMenu();
    const int32_t p = M.getItemPosition(*this);
    const int32_t n = M.getNumberOfItems();
    const auto* custom = dynamic_cast<const KCustomMenu*>(&M);
    const int32_t r = custom ? custom->getRows() : 0;
    // A grid without rows has no cells to count in.
    if (r <= 0 || p < 1) {
        Column = kNoGridPosition;
        Row = kNoGridPosition;
        return;
    }
    // Positions start at 1. With 12 items in 4 rows, position 6 gives column 5 / 4 = 1 and row (12
    // - 6) % 4 = 2.
    Column = static_cast<int16_t>((p - 1) / r);
    // Counted from the end of the list, as the callers' picture cells are.
    Row = static_cast<int16_t>((n - p) % r);
}
