/*
 * Keeps a drawing surface's stored state and clip region in step with the native record it owns.
 * The setters store a value first and then have the native pens, brushes or clip remade from it,
 * while drawing calls that go through drawingContext repeat the whole state update first. Saved
 * states and saved clip regions sit on two separate stacks, each restored from its end. The
 * context is reached through the record, so a device without one has a null context and the native
 * steps are left out.
 */
#include "graphics/KGraphicDevice.h"

#include "graphics/NativeDeviceWin32.h"

K_DEFINE_CLASS(KGraphicDevice)

KGraphicDevice::KGraphicDevice()
    : KGraphicDevice(kGraphicDeviceOther)
{
}

KGraphicDevice::KGraphicDevice(int32_t Kind)
    : kind(Kind)
{
    clipStack.setMinSize(16);
    clipStack.setGrowSize(16);
}

KGraphicDevice::~KGraphicDevice()
{
    clipStack.removeAll();
    disposeNativeDevice();
}

platform::DeviceContext* KGraphicDevice::context() const { return nativeDevice ? nativeDevice->dc : nullptr; }

platform::DeviceContext* KGraphicDevice::drawingContext()
{
    if (!context())
        return nullptr;
    // The getters hand out references to the state and its colours, so a value can change without
    // a setter; updating here brings such changes to the pens and brushes before drawing.
    updateNativeState();
    return context();
}

void KGraphicDevice::setNativeDevice(NativeDeviceWin32* Device)
{
    // The record is owned: one replaced without being disposed of would be lost.
    if (nativeDevice && nativeDevice != Device)
        disposeNativeDevice();
    // Passing the record already held skips the disposal and reads bounds, depth and resolution
    // again from its context.
    nativeDevice = Device;
    if (platform::DeviceContext* dc = context()) {
        using platform::DeviceCap;
        bounds.set(static_cast<int16_t>(dc->getDeviceCaps(DeviceCap::PhysicalOffsetX)),
            static_cast<int16_t>(dc->getDeviceCaps(DeviceCap::PhysicalOffsetY)),
            static_cast<int16_t>(dc->getDeviceCaps(DeviceCap::HorzRes)),
            static_cast<int16_t>(dc->getDeviceCaps(DeviceCap::VertRes)));
        colorDepth = static_cast<int16_t>(dc->getDeviceCaps(DeviceCap::BitsPixel));
        pixelsPerInchX = dc->getDeviceCaps(DeviceCap::LogPixelsX);
        pixelsPerInchY = dc->getDeviceCaps(DeviceCap::LogPixelsY);
        makeForePenAndBrushWin32(*this);
        makeBackPenAndBrushWin32(*this);
    }
    // Runs for a null Device too: the old bounds then stay and the stored clip region is reset to
    // them.
    clipRegion.setRectangle(bounds);
}

void KGraphicDevice::disposeNativeDevice()
{
    if (!nativeDevice)
        return;
    // The helper reaches the record only through this device, so it must run before the record is
    // disposed of and the pointer cleared.
    deletePensAndBrushesWin32(*this);
    disposeNativeDeviceWin32(nativeDevice);
    nativeDevice = nullptr;
}

void KGraphicDevice::setBounds(const KGraphicRectangle& R)
{
    const KGraphicRectangle r(R); // R may be the bounds themselves
    // Stored directly because setClipRegion returns before storing anything when there is no
    // context.
    clipRegion.setRectangle(r);
    // The bounds must be new before setClipRegion compares against them; the region then equals
    // the bounds and the native clip is lifted.
    bounds = r;
    const KGraphicRegion clip(clipRegion);
    setClipRegion(clip);
}

void KGraphicDevice::remakeModePenAndBrush()
{
    // In erase mode shapes are drawn in the background colour, so that pair is the one to remake
    // after a change of mode, size or foreground.
    if (state.getPenMode() == kPenModeErase)
        makeBackPenAndBrushWin32(*this);
    else
        makeForePenAndBrushWin32(*this);
}

void KGraphicDevice::setForeColor(const KColor& C)
{
    if (C != state.getForeColor()) {
        state.setForeColor(C);
        remakeModePenAndBrush();
    }
    // Text has its own colour in the context, which is set even when C equals the stored colour.
    if (platform::DeviceContext* dc = context())
        dc->setTextColor(state.getForeColor().getNativeColor());
}

void KGraphicDevice::setBackColor(const KColor& C)
{
    if (C == state.getBackColor())
        return;
    state.setBackColor(C);
    makeBackPenAndBrushWin32(*this);
}

void KGraphicDevice::setPenMode(int32_t Mode)
{
    if (Mode == state.getPenMode())
        return;
    state.setPenMode(Mode);
    remakeModePenAndBrush();
}

void KGraphicDevice::setPenSize(int16_t Size)
{
    if (Size == state.getPenSize())
        return;
    state.setPenSize(Size);
    remakeModePenAndBrush();
}

void KGraphicDevice::setState(const KGraphicDeviceState& S)
{
    state.copyFrom(S);
    if (nativeDevice)
        state.applyToNativeDevice(*nativeDevice);
    updateNativeState();
}

void KGraphicDevice::saveState()
{
    auto* saved = new KGraphicDeviceState;
    saved->copyFrom(state);
    stateStack.append(KGraphicDeviceStatePtr(saved));
}

void KGraphicDevice::restoreState()
{
    const int32_t n = stateStack.getSize();
    if (n == 0)
        return;
    // setState copies the values out, so the saved entry has to stay on the stack until it
    // returns.
    setState(static_cast<KGraphicDeviceState&>(stateStack[n - 1]));
    stateStack.removeAt(n - 1);
}

void KGraphicDevice::updateNativeState()
{
    if (!context())
        return;
    makeForePenAndBrushWin32(*this);
    makeBackPenAndBrushWin32(*this);
    applyPenModeWin32(*this);
}

void KGraphicDevice::setClipRegion(const KGraphicRegion& R)
{
    platform::DeviceContext* dc = context();
    if (!dc)
        return;
    // clipToRectangle and clipToRegion pass the member itself after narrowing it; only the native
    // step is left to do for them.
    if (&R != &clipRegion)
        clipRegion = R;
    // A clip equal to the whole bounds is expressed as no native clip at all.
    if (clipRegion == KGraphicRegion(bounds))
        dc->selectClipRegion(nullptr);
    else
        dc->selectClipRegion(clipRegion.getNativeRegion());
}

void KGraphicDevice::setClipRectangle(const KGraphicRectangle& R) { setClipRegion(KGraphicRegion(R)); }

void KGraphicDevice::clipToRectangle(const KGraphicRectangle& R)
{
    clipRegion.intersectWith(R);
    setClipRegion(clipRegion);
}

void KGraphicDevice::clipToRegion(const KGraphicRegion& R)
{
    clipRegion.intersectWith(R);
    setClipRegion(clipRegion);
}

void KGraphicDevice::saveClipRegion() { clipStack.append(KGraphicRegionPtr(new KGraphicRegion(clipRegion))); }

void KGraphicDevice::restoreClipRegion()
{
    const int32_t n = clipStack.getSize();
    if (n == 0)
        return;
    // Held by a pointer while the stack lets go of it.
    KGraphicRegionPtr saved(static_cast<KGraphicRegion&>(clipStack[n - 1]));
    // Without a context this changes nothing, but the entry is still removed below, so saves and
    // restores stay paired.
    setClipRegion(*saved);
    clipStack.removeAt(n - 1);
}

void KGraphicDevice::copyBits(
    KGraphicDevice& Destination, const KGraphicRectangle& Source, const KGraphicRectangle& Target)
{
    platform::DeviceContext* from = context();
    platform::DeviceContext* to = Destination.context();
    if (!from || !to)
        return;
    if (Source.getWidth() == Target.getWidth() && Source.getHeight() == Target.getHeight()) {
        to->bitBlt(Target.getX(), Target.getY(), Target.getWidth(), Target.getHeight(), *from, Source.getX(),
            Source.getY(), platform::kSrcCopy);
        return;
    }
    to->setStretchMode(platform::kHalftone);
    to->stretchBlt(Target.getX(), Target.getY(), Target.getWidth(), Target.getHeight(), *from, Source.getX(),
        Source.getY(), Source.getWidth(), Source.getHeight(), platform::kSrcCopy);
}

void KGraphicDevice::copyBits(KGraphicDevice& Destination, const KGraphicRectangle& Target)
{
    copyBits(Destination, KGraphicRectangle(0, 0, bounds.getWidth(), bounds.getHeight()), Target);
}

void KGraphicDevice::copyBits(KGraphicDevice& Destination, const KGraphicPoint& Target)
{
    // Source and target get the same size here, so the copy takes the unstretched path.
    copyBits(Destination, KGraphicRectangle(0, 0, bounds.getWidth(), bounds.getHeight()),
        KGraphicRectangle(Target.getX(), Target.getY(), bounds.getWidth(), bounds.getHeight()));
}
