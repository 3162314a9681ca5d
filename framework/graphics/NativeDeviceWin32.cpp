/*
 * Keeps the pens and brushes of a graphic device in step with its device context. The two make
 * functions rebuild one colour's pen and brush without selecting them, so a new colour or pen size
 * reaches the context only when applyPenModeWin32 runs after them. The drawing functions go
 * through recordOf, which turns away a device without a record or context. Selections made here
 * are noted in currentPen and currentBrush; those made elsewhere on the context are not.
 */
#include "graphics/NativeDeviceWin32.h"

#include "core/KError.h"
#include "core/KStringBag.h"
#include "graphics/KGraphicDevice.h"

namespace {

// The pen and brush of one colour of the state.
void remakePenAndBrush(NativeDeviceWin32& N, const KColor& Color, int16_t PenSize,
    std::optional<platform::Pen>& Pen, std::optional<platform::Brush>& Brush)
{
    // Put the initial ones back first, so the context never holds a pen or
    // brush that is about to go.
    if (Pen && N.currentPen == *Pen) {
        N.dc->selectPen(N.initialPen);
        N.currentPen = N.initialPen;
    }
    if (Brush && N.currentBrush == *Brush) {
        N.dc->selectBrush(N.initialBrush);
        N.currentBrush = N.initialBrush;
    }
    const platform::ColorRef c = Color.getNativeColor();
    // The old values are replaced in place. If one of them was selected, the context now holds an
    // initial one, until the pen mode is applied again.
    Pen = platform::Pen { platform::PenStyle::InsideFrame, PenSize, c };
    Brush = platform::Brush::solid(c);
}

void selectPen(NativeDeviceWin32& N, const platform::Pen& Pen)
{
    // Compared with what the context really holds: others may have selected
    // a pen of their own meanwhile.
    if (!(N.dc->pen() == Pen))
        N.dc->selectPen(Pen);
    // Noted even when the selection was skipped, so that record and context agree afterwards.
    N.currentPen = Pen;
}

void selectBrush(NativeDeviceWin32& N, const platform::Brush& Brush)
{
    if (!(N.dc->brush() == Brush))
        N.dc->selectBrush(Brush);
    N.currentBrush = Brush;
}

NativeDeviceWin32* recordOf(const KGraphicDevice& GD)
{
    // A record whose context was set to null counts as none, so callers may use dc unchecked.
    NativeDeviceWin32* n = GD.getNativeDevice();
    return n && n->dc ? n : nullptr;
}

}

NativeDeviceWin32* createAndInitNativeDeviceWin32(platform::DeviceContext* hDc)
{
    if (!hDc) {
        reportError(90, "NativeDeviceWin32* createAndInitNativeDeviceWin32(HDC hDc)");
        return nullptr;
    }
    auto* n = new NativeDeviceWin32;
    n->dc = hDc;
    // The context's own pen is kept, so that it can be put back before a made one goes.
    n->initialPen = n->currentPen = hDc->pen();
    n->initialBrush = n->currentBrush = hDc->brush();
    return n;
}

void disposeNativeDeviceWin32(NativeDeviceWin32* Device)
{
    if (!Device)
        return;
    if (Device->dc)
        Device->dc->selectClipRegion(nullptr);
    delete Device;
}

platform::DeviceContext* getHDCWin32(const KGraphicDevice& GD)
{
    NativeDeviceWin32* n = GD.getNativeDevice();
    return n ? n->dc : nullptr;
}

void setHDCWin32(KGraphicDevice& GD, platform::DeviceContext* hDc)
{
    NativeDeviceWin32* n = GD.getNativeDevice();
    if (!n) {
        reportError(90, "void setHDCWin32(KGraphicDevice& GD, HDC hDc)");
        return;
    }
    // Only the pointer changes: the initial and current values still stem from the earlier
    // context. The next selection asks the new context what it holds, so it is made there when
    // needed.
    n->dc = hDc;
}

void makeForePenAndBrushWin32(KGraphicDevice& GD)
{
    if (NativeDeviceWin32* n = recordOf(GD))
        remakePenAndBrush(*n, GD.getForeColor(), GD.getState().getPenSize(), n->forePen, n->foreBrush);
}

void makeBackPenAndBrushWin32(KGraphicDevice& GD)
{
    if (NativeDeviceWin32* n = recordOf(GD))
        remakePenAndBrush(*n, GD.getBackColor(), GD.getState().getPenSize(), n->backPen, n->backBrush);
}

void applyPenModeWin32(KGraphicDevice& GD)
{
    NativeDeviceWin32* n = recordOf(GD);
    if (!n)
        return;
    const int32_t mode = GD.getState().getPenMode();
    if (mode != kPenModeCopy && mode != kPenModeInvert && mode != kPenModeErase)
        return;
    const bool erase = mode == kPenModeErase;
    // Invert shares the foreground pair with copy; only the raster operation differs.
    std::optional<platform::Pen>& pen = erase ? n->backPen : n->forePen;
    std::optional<platform::Brush>& brush = erase ? n->backBrush : n->foreBrush;
    if (pen)
        selectPen(*n, *pen);
    if (brush)
        selectBrush(*n, *brush);
    n->dc->setRop2(mode == kPenModeInvert ? platform::kR2Not : platform::kR2CopyPen);
}

void selectHollowBrushWin32(KGraphicDevice& GD)
{
    if (NativeDeviceWin32* n = recordOf(GD))
        selectBrush(*n, n->hollowBrush);
}

const platform::Brush* getCurrentBrushWin32(const KGraphicDevice& GD)
{
    NativeDeviceWin32* n = GD.getNativeDevice();
    // Points into the record: it ends with the record, and its value changes with the next
    // selection.
    return n ? &n->currentBrush : nullptr;
}

void deletePensAndBrushesWin32(KGraphicDevice& GD)
{
    NativeDeviceWin32* n = recordOf(GD);
    if (!n)
        return;
    selectPen(*n, n->initialPen);
    selectBrush(*n, n->initialBrush);
    n->forePen.reset();
    n->backPen.reset();
    n->foreBrush.reset();
    n->backBrush.reset();
}

int32_t addFontFamilyNameWin32(
    const platform::LogFont& Font, const platform::TextMetrics*, uint32_t, void* User)
{
    auto* names = static_cast<KStringBag*>(User);
    // Without a bag the listing still runs to its end.
    if (!names)
        return 1;
    KString name(Font.faceName.c_str());
    if (!names->has(name))
        names->append(name);
    return 1;
}
