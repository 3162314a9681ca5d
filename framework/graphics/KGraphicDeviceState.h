#pragma once

#include "graphics/KColor.h"

#include <cstdint>

struct NativeDeviceWin32;

// Pen modes of the drawing state.
enum KPenMode : int32_t {
    kPenModeCopy = 0,
    kPenModeInvert = 1,
    kPenModeErase = 2,
};

// The drawing state of a graphic device: the pen mode, the pen width and the
// two colours its native pens and brushes are made from. Setters only store;
// the device remakes its pens and brushes itself. States are copied with
// copyFrom, never by the copy constructor, which stops the program.
class KGraphicDeviceState : public KThing {
    K_DECLARE_CLASS(KGraphicDeviceState)
public:
    KGraphicDeviceState();
    KGraphicDeviceState(const KGraphicDeviceState& other);
    KGraphicDeviceState& operator=(const KGraphicDeviceState&) = delete;
    ~KGraphicDeviceState() override = default;

    void copyFrom(const KGraphicDeviceState& other);

    void setForeColor(const KColor& C) { foreColor = C; }
    void setBackColor(const KColor& C) { backColor = C; }
    void setPenMode(int32_t Mode) { penMode = Mode; }
    void setPenSize(int16_t Size) { penSize = Size; }
    int32_t getPenMode() const { return penMode; }
    int16_t getPenSize() const { return penSize; }
    KColor& getForeColor() { return foreColor; }
    const KColor& getForeColor() const { return foreColor; }
    KColor& getBackColor() { return backColor; }
    const KColor& getBackColor() const { return backColor; }

    // Called by the device after a state was copied in; nothing of the
    // state needs the native device yet.
    void applyToNativeDevice(NativeDeviceWin32& Device);

private:
    int32_t penMode = kPenModeCopy;
    int16_t penSize = 1;
    KColor foreColor;
    KColor backColor;
};

K_DECLARE_PTR(KGraphicDeviceState, KThingPtr);
