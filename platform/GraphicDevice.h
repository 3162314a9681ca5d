#pragma once

#include "platform/Bitmap.h"
#include "platform/FontServices.h"
#include "platform/GraphicTypes.h"
#include "platform/Region.h"
#include "platform/Window.h"

#include <memory>
#include <string_view>

namespace platform {

enum class PenStyle { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, Null = 5, InsideFrame = 6 };

// Pens and brushes are small values: selecting one copies it into the device
// and gives back the one it replaces, so nothing the device holds can dangle.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int32_t width = 1; // 0 and 1 both draw one pixel wide
    ColorRef color = 0;
    friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle { Solid = 0, Hollow = 1 };

struct Brush {
    BrushStyle style = BrushStyle::Solid;
    ColorRef color = 0x00FFFFFF;
    static Brush solid(ColorRef c) { return { BrushStyle::Solid, c }; }
    static Brush hollow() { return { BrushStyle::Hollow, 0 }; }
    friend bool operator==(const Brush&, const Brush&) = default;
};

// Binary raster operations of pens and brushes (destination op pen).
enum Rop2 : int {
    kR2Black = 1,
    kR2NotMergePen = 2,
    kR2MaskNotPen = 3,
    kR2NotCopyPen = 4,
    kR2MaskPenNot = 5,
    kR2Not = 6,
    kR2XorPen = 7,
    kR2NotMaskPen = 8,
    kR2MaskPen = 9,
    kR2NotXorPen = 10,
    kR2Nop = 11,
    kR2MergeNotPen = 12,
    kR2CopyPen = 13,
    kR2MergePenNot = 14,
    kR2MergePen = 15,
    kR2White = 16
};

// Ternary raster operations of blits (pattern = the selected brush, source, destination).
enum Rop3 : uint32_t {
    kSrcCopy = 0x00CC0020,
    kSrcPaint = 0x00EE0086,
    kSrcAnd = 0x008800C6,
    kSrcInvert = 0x00660046,
    kSrcErase = 0x00440328,
    kNotSrcCopy = 0x00330008,
    kNotSrcErase = 0x001100A6,
    kMergeCopy = 0x00C000CA,
    kMergePaint = 0x00BB0226,
    kPatCopy = 0x00F00021,
    kPatPaint = 0x00FB0A09,
    kPatInvert = 0x005A0049,
    kDstInvert = 0x00550009,
    kBlackness = 0x00000042,
    kWhiteness = 0x00FF0062
};

enum class BkMode { Transparent = 1, Opaque = 2 };

enum StretchMode : int { kBlackOnWhite = 1, kWhiteOnBlack = 2, kColorOnColor = 3, kHalftone = 4 };

// Text alignment flags: the default (0) puts the top left of the text at the point.
enum TextAlign : uint32_t { kTaUpdateCp = 1, kTaRight = 2, kTaCenter = 6, kTaBottom = 8, kTaBaseline = 24 };

enum class DeviceCap {
    HorzRes,
    VertRes,
    BitsPixel,
    Planes,
    LogPixelsX,
    LogPixelsY,
    PhysicalOffsetX,
    PhysicalOffsetY,
    PhysicalWidth,
    PhysicalHeight
};

// What a device reports of itself. Display devices report the screen.
struct DeviceCaps {
    int32_t horzRes = 0;
    int32_t vertRes = 0;
    int32_t bitsPixel = 32;
    int32_t logPixelsX = 96;
    int32_t logPixelsY = 96;
    int32_t physicalOffsetX = 0;
    int32_t physicalOffsetY = 0;
    int32_t physicalWidth = 0;
    int32_t physicalHeight = 0;
};

enum class DeviceKind { Display, Memory, Window, Printer };

// The 3-D edges of controls and frames, each two one-pixel lines inside the rectangle.
enum class EdgeKind { Raised, Sunken, Etched, Bump };

// How alphaBlend mixes: source over destination with a constant opacity, and
// with perPixelAlpha the source's own premultiplied alpha times it.
struct BlendFunction {
    uint8_t constantAlpha = 255;
    bool perPixelAlpha = false;
};

// A device context: a drawing surface with its selected pen, brush, font and
// bitmap, its colours, modes, current position and clip region. Drawing
// follows the classic device rules: right and bottom edges of rectangles are
// excluded, a line leaves its last pixel undrawn, a one-pixel pen draws
// exactly one pixel wide without smoothing, and wide outlines of closed
// shapes stay within the shape (every wide pen acts as an inside-frame pen
// there; wide lines get round ends). Everything is in device pixels, one
// unit a pixel; text is drawn unrotated. Calls on a device without pixels
// (a display information device) draw nothing and fail.
class DeviceContext {
public:
    // A device that measures text against the display and draws nothing.
    static std::unique_ptr<DeviceContext> createDisplay();
    // A memory device compatible with the display, holding its own 1x1
    // monochrome bitmap until another is selected.
    static std::unique_ptr<DeviceContext> createMemory();
    // A window's device: it draws into the window's backing image (clipped to
    // the paint area between beginPaint and endPaint; shown at once outside a
    // paint) and draws nothing once the window is gone.
    static std::unique_ptr<DeviceContext> createForWindow(WindowHandle window);
    // A device drawing into a surface its maker owns, such as a printer's
    // page (kind Printer, with the printer's caps); it cannot be replaced
    // through the device, and destroying it first leaves a device that draws
    // nothing. Null when the bitmap is already in a device.
    static std::unique_ptr<DeviceContext> createForSurface(
        Bitmap& surface, DeviceKind kind, const DeviceCaps* caps = nullptr);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    DeviceKind kind() const;
    int32_t getDeviceCaps(DeviceCap cap) const;
    // The pixels drawn into: the selected bitmap of a memory device, the
    // surface of a surface device, null for window and display devices.
    Bitmap* surface() const;

    // Selection; each returns what it replaces.
    Pen selectPen(const Pen& pen);
    Brush selectBrush(const Brush& brush);
    Font selectFont(const Font& font);
    // Memory devices only (null elsewhere, and for a bitmap selected in
    // another device). Selecting null puts the device's own bitmap back.
    Bitmap* selectBitmap(Bitmap* bitmap);
    const Pen& pen() const;
    const Brush& brush() const;
    const Font& font() const;

    // Attributes; each setter returns the previous value.
    ColorRef setTextColor(ColorRef c);
    ColorRef textColor() const;
    ColorRef setBkColor(ColorRef c);
    ColorRef bkColor() const;
    BkMode setBkMode(BkMode mode);
    BkMode bkMode() const;
    int setRop2(int rop2);
    int rop2() const;
    // Stays set until changed; the smoothing of stretched copies.
    int setStretchMode(int mode);
    int stretchMode() const;
    PolyFillMode setPolyFillMode(PolyFillMode mode);
    uint32_t setTextAlign(uint32_t align);
    uint32_t textAlign() const;
    // Only the text mapping mode (1) exists: one unit is one pixel.
    int setMapMode(int mode);
    // Spreads extra pixels over the next texts' break characters (spaces).
    bool setTextJustification(int32_t extra, int32_t breakCount);
    Point moveTo(int32_t x, int32_t y);
    Point currentPosition() const;

    // Clipping; null removes the clip region.
    void selectClipRegion(const Region* region);
    bool hasClipRegion() const;
    Region clipRegion() const; // the whole surface when there is none
    Rect clipBox() const;

    // Pixels and lines.
    ColorRef getPixel(int32_t x, int32_t y) const;
    ColorRef setPixel(int32_t x, int32_t y, ColorRef c); // the colour set, or kInvalidColor
    bool lineTo(int32_t x, int32_t y);
    bool polyline(const Point* points, int count);

    // Shapes: outline with the pen, interior with the brush.
    bool rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool roundRect(
        int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth, int32_t cornerHeight);
    bool ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool polygon(const Point* points, int count);
    // Rectangles are filled and framed by plain copy; regions follow the
    // device's binary raster operation, as the selected brush does.
    bool fillRect(const Rect& r, const Brush& brush);
    bool frameRect(const Rect& r, const Brush& brush);
    bool invertRect(const Rect& r);
    bool fillRegion(const Region& region, const Brush& brush);
    // A band of width by height pixels along the inside of the region's edges.
    bool frameRegion(const Region& region, const Brush& brush, int32_t width, int32_t height);
    bool paintRegion(const Region& region); // with the selected brush
    bool invertRegion(const Region& region);
    bool drawEdge(const Rect& r, EdgeKind kind);
    // The dotted focus frame, drawn by inversion: drawing it twice removes it.
    bool drawFocusRect(const Rect& r);

    // Paths: between beginPath and endPath, moveTo and lineTo record figures.
    bool beginPath();
    bool closeFigure();
    bool endPath();
    bool strokePath(); // draws the path with the selected pen and forgets it

    // Text (cp1252 bytes) in the selected font, text colour and background mode.
    bool textOut(int32_t x, int32_t y, std::string_view text);
    Size getTextExtent(std::string_view text) const; // justification included
    TextMetrics getTextMetrics() const;

    // Blits. Negative destination (and, for stretchBlt, source) extents mirror:
    // a run starts at its origin pixel and goes the other way.
    bool patBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop);
    bool bitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DeviceContext& source, int32_t sx,
        int32_t sy, uint32_t rop);
    bool stretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DeviceContext& source,
        int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop);
    bool alphaBlend(int32_t x, int32_t y, int32_t width, int32_t height, const DeviceContext& source,
        int32_t sx, int32_t sy, int32_t sw, int32_t sh, BlendFunction blend);
    // Device-independent pixels straight onto the device; for bottom-up
    // pictures sy counts from the bottom row. Return the scan lines drawn.
    int stretchDIBits(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx, int32_t sy, int32_t sw,
        int32_t sh, const void* bits, const BitmapInfoHeader* info, uint32_t rop);
    // Unstretched; bits hold scanCount rows from startScan (counted from the
    // bottom for bottom-up pictures), sy as for stretchDIBits.
    int setDIBitsToDevice(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx, int32_t sy,
        int32_t startScan, int32_t scanCount, const void* bits, const BitmapInfoHeader* info);

    struct Impl;
    Impl& impl() { return *d; }
    const Impl& impl() const { return *d; }

private:
    DeviceContext();
    std::unique_ptr<Impl> d;
};

}
