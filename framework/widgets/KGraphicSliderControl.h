#pragma once

#include "controls/KControl.h"
#include "controls/KSliderControl.h"
#include "graphics/KImage.h"
#include "widgets/KImageIGO.h"

#include <cstdint>

class KControlActionEvent;

// A native slider between two end pictures, all in one drawn control. The
// thumb, track, dragging and keys are the native slider's; this control
// lays the three parts out, forwards the value, keeps the pictures' look
// enabled or disabled with its own and hands the slider's actions on as
// its own, so the owner never sees the part.
class KGraphicSliderControl : public KControl {
    K_DECLARE_CLASS(KGraphicSliderControl)
public:
    // No end pictures: 100 x 30, the slider filling it.
    KGraphicSliderControl();
    // Each end from one picture resource; with MakeMasks, its white shows
    // through. Without a mask the pictures vanish when disabled.
    KGraphicSliderControl(int16_t LeftImageID, int16_t RightImageID, bool MakeMasks);
    // Each end from a picture and a mask resource, with a paler grey look
    // for the disabled control.
    KGraphicSliderControl(int16_t LeftImageID, int16_t LeftMaskID, int16_t RightImageID, int16_t RightMaskID);
    ~KGraphicSliderControl() override;

    // Forwarded to the native slider; no range checks.
    void setMinimum(long Minimum);
    void setMaximum(long Maximum);
    void setPageSize(long PageSize);
    long getMinimum() const;
    long getMaximum() const;
    long getPageSize() const;
    void setValue(long Value, bool UpdateNative = true);
    long getValue();

    // The end's normal picture, the parts laid out again; the control's
    // sizes and the disabled picture stay.
    void setLeftImage(KImage& Image);
    void setRightImage(KImage& Image);

    KSliderControl& getSlider() const { return slider.getObject(); }
    KImageIGO& getLeftEnd() const { return leftEnd.getObject(); }
    KImageIGO& getRightEnd() const { return rightEnd.getObject(); }

    void enable(bool B = true) override;
    void disable() override;
    void frameChanged() override;
    void draw() override;
    bool doControlAction(KControlActionEvent& Event) override;

private:
    void makeParts();
    // Standard sizes, the platform's size, the layout and the focus flags.
    void finishConstruction();
    static void setEndImage(KImageIGO& End, KGraphicObject& Image);

    KSliderControlPtr slider;
    KImageIGOPtr leftEnd;
    KImageIGOPtr rightEnd;
};

K_DECLARE_PTR(KGraphicSliderControl, KControlPtr);
