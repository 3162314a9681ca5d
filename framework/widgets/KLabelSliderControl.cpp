/*
 * Builds a labelled slider out of four child controls: the label in a left column, and to its
 * right the two end captions side by side above the slider. Range, page size and value are kept by
 * the slider and the texts by their static controls, so the compound itself stores only
 * labelWidth. frameChanged derives the whole layout from that width, the compound's width and the
 * children's standard heights. A slider action is passed on by doControlAction as a copy in the
 * compound's name.
 */
#include "widgets/KLabelSliderControl.h"

#include "controls/KControlActionEvent.h"
#include "kernel/KEventQueue.h"
#include "kernel/KNativeOS.h"

#include <algorithm>

K_DEFINE_CLASS(KLabelSliderControl)

namespace {

// Limits a coordinate or size to 0..32767 before narrowing it, so that neither a negative nor a
// large value wraps.
int16_t extent(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, 0, INT16_MAX)); }

}

KLabelSliderControl::KLabelSliderControl()
{
    slider.setObject(new KSliderControl());
    label.setObject(new KStaticTextNativeControl());
    minimumLabel.setObject(new KStaticTextNativeControl());
    maximumLabel.setObject(new KStaticTextNativeControl());
    minimumLabel->setText(KString("Min"));
    maximumLabel->setText(KString("Max"));
    addChild(*slider);
    addChild(*label);
    addChild(*minimumLabel);
    addChild(*maximumLabel);
    const KGraphicSize s1 = slider->getStandardSize(1), m1 = minimumLabel->getStandardSize(1);
    const KGraphicSize s2 = slider->getStandardSize(2), m2 = minimumLabel->getStandardSize(2);
    // Captions and slider are stacked, so their standard heights add up.
    setStandardSize(1, KGraphicSize(150, static_cast<int16_t>(s1.getHeight() + m1.getHeight())));
    setStandardSize(2, KGraphicSize(150, static_cast<int16_t>(s2.getHeight() + m2.getHeight())));
    labelWidth = 64;
    // Done once all four children exist, since frameChanged places nothing while one is missing.
    setSize(getStandardSize(knsGetPlatform()));
    getFlags().reset(FocusableFlag);
}

KLabelSliderControl::~KLabelSliderControl()
{
    slider.releaseObject();
    label.releaseObject();
    minimumLabel.releaseObject();
    maximumLabel.releaseObject();
}

void KLabelSliderControl::setMinimum(int32_t Minimum) { slider->setMinimum(Minimum); }
int32_t KLabelSliderControl::getMinimum() const { return slider->getMinimum(); }
void KLabelSliderControl::setMaximum(int32_t Maximum) { slider->setMaximum(Maximum); }
int32_t KLabelSliderControl::getMaximum() const { return slider->getMaximum(); }
void KLabelSliderControl::setPageSize(int32_t PageSize) { slider->setPageSize(PageSize); }
int32_t KLabelSliderControl::getPageSize() const { return slider->getPageSize(); }
void KLabelSliderControl::setValue(int32_t Value, bool Update) { slider->setValue(Value, Update); }
int32_t KLabelSliderControl::getValue() { return slider->getValue(); }
void KLabelSliderControl::setLabel(const KString& Text) { label->setText(Text); }
const KString& KLabelSliderControl::getLabel() const { return label->getText(); }
void KLabelSliderControl::setMinimumLabel(const KString& Text) { minimumLabel->setText(Text); }
const KString& KLabelSliderControl::getMinimumLabel() const { return minimumLabel->getText(); }
void KLabelSliderControl::setMaximumLabel(const KString& Text) { maximumLabel->setText(Text); }
const KString& KLabelSliderControl::getMaximumLabel() const { return maximumLabel->getText(); }

void KLabelSliderControl::setLabelWidth(uint16_t Width)
{
    labelWidth = Width;
    frameChanged();
}

void KLabelSliderControl::fitText()
{
    if (!label.hasObject())
        return;
    // Measures only a shortage; a column wider than its text is never narrowed.
    const int32_t labelGrows = std::max<int32_t>(0, label->getFittingWidth() - labelWidth);
    if (labelGrows > 0)
        widenLabel(labelGrows);
}

void KLabelSliderControl::widenLabel(int32_t By)
{
    labelWidth = static_cast<uint16_t>(std::clamp<int32_t>(labelWidth + By, 0, UINT16_MAX));
    // The slider's share, W - L, stays the same: widening by 26 takes a label of 64 to 90 and a
    // compound of 150 to 176, leaving 86 both times.
    setWidth(extent(int32_t(getWidth()) + By));
}

void KLabelSliderControl::frameChanged()
{
    if (!slider.hasObject() || !label.hasObject() || !minimumLabel.hasObject() || !maximumLabel.hasObject())
        return;
    const int32_t platform = knsGetPlatform();
    const int32_t W = getWidth(), L = labelWidth;
    // At 150 wide with a label of 64, each caption gets 43. The lower limit of 10 keeps the
    // captions from vanishing when the label takes up the width, though they may then reach past
    // the right edge.
    const int32_t half = std::max((W - L) / 2, 10);
    const int32_t c = minimumLabel->getStandardSize(platform).getHeight();
    minimumLabel->setFrame(KGraphicRectangle(extent(L), 0, extent(half), extent(c)));
    maximumLabel->setFrame(KGraphicRectangle(extent(L + half), 0, extent(half), extent(c)));
    // Right alignment puts the maximum's caption over the right end of the slider.
    maximumLabel->setAlignment(kTextAlignRight);
    const int32_t s = slider->getStandardSize(platform).getHeight();
    slider->setFrame(KGraphicRectangle(extent(L), extent(c), extent(std::max(W - L, 10)), extent(s)));
    const int32_t lh = label->getStandardSize(platform).getHeight();
    // The label is centred on the slider, not on the whole compound: captions of 16, a slider of
    // 20 and a label of 16 give y 16 + 2 = 18. A label taller than the slider rises into the
    // caption row.
    label->setFrame(KGraphicRectangle(0, static_cast<int16_t>(c + (s - lh) / 2), extent(L), extent(lh)));
}

bool KLabelSliderControl::doControlAction(KControlActionEvent& event)
{
    KControlPtr acting;
    // Only the slider's own actions are translated; those of other controls go on unchanged.
    if (!event.getControl(acting) || !slider.hasObject() || acting.getObjectPointer() != slider.getObjectPointer())
        return false;
    // The slider's actions carry no parameters: the copy's kind says it all.
    KControlActionEvent* copy = new KControlActionEvent(event);
    // The original keeps naming the slider and is stopped by returning true, so the owner gets one
    // action, from the compound.
    copy->setControl(*this);
    sendEvent(*copy);
    return true;
}
