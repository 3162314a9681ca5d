#pragma once

#include "platform/FontServices.h"
#include "platform/GraphicDevice.h"

#include <cstdint>
#include <optional>

class KGraphicDevice;

// The native record under a graphic device that can draw: the device context
// it draws into and the pens and brushes made from the device's state. The
// context belongs to whoever made the record and is never released here.
// Pens and brushes are values of the drawing layer; an empty optional is a
// pen or brush not made yet.
struct NativeDeviceWin32 {
    platform::DeviceContext* dc = nullptr;
    platform::Pen initialPen; // selected in dc when the record was made
    platform::Pen currentPen; // the pen the record last selected
    std::optional<platform::Pen> forePen;
    std::optional<platform::Pen> backPen;
    platform::Brush initialBrush;
    platform::Brush currentBrush;
    std::optional<platform::Brush> foreBrush;
    std::optional<platform::Brush> backBrush;
    platform::Brush hollowBrush = platform::Brush::hollow();
};

// A record over the context; a null context reports error 90 and gives null.
NativeDeviceWin32* createAndInitNativeDeviceWin32(platform::DeviceContext* hDc);
// Removes the record's clip region from its context and frees the record.
void disposeNativeDeviceWin32(NativeDeviceWin32* Device);

// The device's context; null when it has no record.
platform::DeviceContext* getHDCWin32(const KGraphicDevice& GD);
// Replaces the record's context, as a window does while it paints through
// the context handed out for the paint. No record reports error 90.
void setHDCWin32(KGraphicDevice& GD, platform::DeviceContext* hDc);

// Pens are inside-frame pens of the state's pen size; pens and brushes take
// the state's colours. Each does nothing for a device without a record.
void makeForePenAndBrushWin32(KGraphicDevice& GD);
void makeBackPenAndBrushWin32(KGraphicDevice& GD);
// Selects the pen and brush of the pen mode and sets its raster operation:
// 0 copy and 1 invert with the foreground ones, 2 erase with the background
// ones; any other mode changes nothing.
void applyPenModeWin32(KGraphicDevice& GD);
void selectHollowBrushWin32(KGraphicDevice& GD);
// Null without a record.
const platform::Brush* getCurrentBrushWin32(const KGraphicDevice& GD);
// Puts the initial pen and brush back and forgets the made ones.
void deletePensAndBrushesWin32(KGraphicDevice& GD);

// Font-family listing callback: appends the face name to the KStringBag
// passed as User unless it already holds it; answers 1 to go on.
int32_t addFontFamilyNameWin32(
    const platform::LogFont& Font, const platform::TextMetrics* Metrics, uint32_t FontType, void* User);
