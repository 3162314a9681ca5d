#pragma once

#include "core/KArray.h"
#include "core/KBag.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDeviceState.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KGraphicRegion.h"

#include <cstdint>

class KString;
class KGraphicObject;
namespace platform {
class DeviceContext;
}
struct NativeDeviceWin32;

// What a device draws on; image drawing picks its copy by it.
enum KGraphicDeviceKind : int32_t {
    kGraphicDeviceOther = 0, // printers, controls, menu items and the like
    kGraphicDeviceWindow = 1,
    kGraphicDeviceImage = 2,
};

// A drawing surface: the bounds of its pixels, a drawing state with a stack
// of saved states, a clip region with a stack of saved regions, and the
// native record under it. It draws only while it has a record; without one
// the setters still store and every drawing call does nothing. Coordinates
// are device pixels; rectangles exclude their right and bottom edges.
class KGraphicDevice : public KThing {
    K_DECLARE_CLASS(KGraphicDevice)
public:
    KGraphicDevice();
    explicit KGraphicDevice(int32_t Kind);
    KGraphicDevice(const KGraphicDevice&) = delete;
    KGraphicDevice& operator=(const KGraphicDevice&) = delete;
    ~KGraphicDevice() override;

    // Takes ownership of the record (not of its context). Bounds, depth and
    // resolution come from the context; the clip region becomes the bounds.
    // A different record held before is disposed of first.
    void setNativeDevice(NativeDeviceWin32* Device);
    void disposeNativeDevice();
    NativeDeviceWin32* getNativeDevice() const { return nativeDevice; }
    bool hasNativeDevice() const { return nativeDevice != nullptr; }

    // Also resets the clip region to the new bounds.
    void setBounds(const KGraphicRectangle& R);
    KGraphicRectangle& getBounds() { return bounds; }
    const KGraphicRectangle& getBounds() const { return bounds; }
    void setKind(int32_t Kind) { kind = Kind; }
    int32_t getKind() const { return kind; }
    int16_t getColorDepth() const { return colorDepth; }
    double getPixelsPerInchX() const { return pixelsPerInchX; }
    double getPixelsPerInchY() const { return pixelsPerInchY; }

    // State. The setters remake the native pens and brushes only when the
    // value changes.
    void setForeColor(const KColor& C);
    void setBackColor(const KColor& C);
    void setPenMode(int32_t Mode);
    void setPenSize(int16_t Size);
    KColor& getForeColor() { return state.getForeColor(); }
    const KColor& getForeColor() const { return state.getForeColor(); }
    KColor& getBackColor() { return state.getBackColor(); }
    const KColor& getBackColor() const { return state.getBackColor(); }
    KGraphicDeviceState& getState() { return state; }
    const KGraphicDeviceState& getState() const { return state; }
    void setState(const KGraphicDeviceState& S);
    void saveState();
    void restoreState(); // nothing when no state is saved
    void updateNativeState();

    // Clipping. Without a record the stored region does not change, except
    // that clipTo... narrow it.
    void setClipRegion(const KGraphicRegion& R);
    void setClipRectangle(const KGraphicRectangle& R);
    void clipToRectangle(const KGraphicRectangle& R);
    void clipToRegion(const KGraphicRegion& R);
    void saveClipRegion();
    void restoreClipRegion(); // nothing when no region is saved
    const KGraphicRegion& getClipRegion() const { return clipRegion; }

    // Copies pixels of this device into Destination: unchanged when both
    // rectangles have one size, otherwise stretched with halftoning (which
    // the destination keeps). The source forms without a source rectangle
    // take this device's whole surface from its own (0, 0).
    virtual void copyBits(
        KGraphicDevice& Destination, const KGraphicRectangle& Source, const KGraphicRectangle& Target);
    virtual void copyBits(KGraphicDevice& Destination, const KGraphicRectangle& Target);
    virtual void copyBits(KGraphicDevice& Destination, const KGraphicPoint& Target);

    // Pixels and lines. A pixel that cannot be read comes back as 65280 in
    // every component; without a record, black.
    KColor getPixel(int16_t X, int16_t Y) const;
    KColor getPixel(const KGraphicPoint& P) const;
    void setPixel(int16_t X, int16_t Y, const KColor& C); // in any pen mode
    void setPixel(const KGraphicPoint& P, const KColor& C);
    void setPixel(int16_t X, int16_t Y); // the foreground colour
    void setPixel(const KGraphicPoint& P);
    void moveTo(int16_t X, int16_t Y);
    void moveTo(const KGraphicPoint& P);
    void lineTo(int16_t X, int16_t Y); // the end pixel stays undrawn
    void lineTo(const KGraphicPoint& P);
    void drawLine(const KGraphicPoint& From, const KGraphicPoint& To);
    void drawLine(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
    void drawHorizontalLine(const KGraphicPoint& From, int16_t X2);
    void drawHorizontalLine(int16_t X1, int16_t Y, int16_t X2);
    void drawVerticalLine(int16_t X, int16_t Y1, int16_t Y2);
    void drawVerticalLine(const KGraphicPoint& From, int16_t Y2);

    // Shapes, with the pen and brush of the pen mode. Wide outlines stay
    // inside the shape's rectangle.
    void frameRectangle(const KGraphicRectangle& R);
    void frameRectangle(const KGraphicRectangle& R, const KColor& C); // C stays the foreground
    void invertFrameRectangle(const KGraphicRectangle& R); // twice restores the pixels
    void paintRectangle(const KGraphicRectangle& R);
    void paintRectangle(const KGraphicRectangle& R, const KColor& C);
    void eraseRectangle(const KGraphicRectangle& R); // in the background colour
    void frameRoundRectangle(const KGraphicRectangle& R, int16_t Corner);
    void paintRoundRectangle(const KGraphicRectangle& R, int16_t Corner);
    void frameOval(const KGraphicRectangle& R);
    void paintOval(const KGraphicRectangle& R);
    void frameRegion(const KGraphicRegion& R); // a band of the pen size inside the edges
    void paintRegion(const KGraphicRegion& R);
    // Arrays of KGraphicPoint, in order, closed.
    void framePolygon(const KArray& Points);
    void paintPolygon(const KArray& Points);
    void strokePolygon(const KArray& Points); // a dash-dot outline, one pixel wide
    void paintTriangle(const KGraphicRectangle& R); // an 8 by 4 downward marker centred in R
    // Repeats the object at its own size from R's top left corner, cut at R.
    void drawTiled(const KGraphicRectangle& R, KGraphicObject& Object);

    // The platform's 3-D edges and focus frame; no state update.
    void drawEtchedFrame(const KGraphicRectangle& R);
    void drawRaisedFrame(const KGraphicRectangle& R);
    void drawSunkenFrame(const KGraphicRectangle& R);
    void drawFocusRectangle(const KGraphicRectangle& R);

    // The bytes in the stock system font and the text colour, the top left
    // of the text at P, on a transparent background.
    void drawText(const KString& Text, const KGraphicPoint& P);

private:
    platform::DeviceContext* context() const;
    // The context after the state update, null without a record.
    platform::DeviceContext* drawingContext();
    void remakeModePenAndBrush();

    NativeDeviceWin32* nativeDevice = nullptr;
    double pixelsPerInchX = 0.0;
    double pixelsPerInchY = 0.0;
    KGraphicRectangle bounds;
    int16_t colorDepth = 0;
    KGraphicDeviceState state;
    KBag stateStack;
    KGraphicRegion clipRegion;
    KBag clipStack;
    int32_t kind = kGraphicDeviceOther;
};

K_DECLARE_PTR(KGraphicDevice, KThingPtr);
