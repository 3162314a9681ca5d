/*
 * Joins a static label and an edit field into one control. Text and typing rules are handed to the
 * children, frameChanged places both from the compound's size and labelWidth, and doControlAction
 * puts the compound's name on the field's actions. The compound stores copies of both texts, but
 * for the field's text the field itself is the authority.
 */
#include "widgets/KLabelEditTextControl.h"

#include "controls/KControlActionEvent.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KNativeOS.h"
#include "widgets/KFieldCompound.h"

#include <algorithm>

K_DEFINE_CLASS(KLabelEditTextControl)

using KFieldCompound::extent;

KLabelEditTextControl::KLabelEditTextControl()
    : labelText("Label:")
{
    getFlags().reset(FocusableFlag);
    label.setObject(new KStaticTextNativeControl());
    edit.setObject(new KEditTextControl());
    label->setText(labelText);
    edit->setText(text);
    addChild(*label);
    addChild(*edit);
    const KGraphicSize l1 = label->getStandardSize(1), e1 = edit->getStandardSize(1);
    const KGraphicSize l2 = label->getStandardSize(2), e2 = edit->getStandardSize(2);
    setStandardSize(1, KGraphicSize(l1.getWidth() + e1.getWidth(), std::max(l1.getHeight(), e1.getHeight())));
    setStandardSize(2, KGraphicSize(l2.getWidth() + e2.getWidth(), 24));
    setSize(getStandardSize(knsGetPlatform()));
}

KLabelEditTextControl::~KLabelEditTextControl()
{
    label.releaseObject();
    edit.releaseObject();
}

void KLabelEditTextControl::setText(const KString& Text)
{
    text = Text;
    if (edit.hasObject())
        edit->setText(text);
}

KString& KLabelEditTextControl::getText()
{
    // The user may have typed since the last call, so the stored copy is refreshed from the field.
    // The result refers to that copy; change the field through setText.
    if (edit.hasObject())
        text = edit->getText();
    return text;
}

void KLabelEditTextControl::setLabel(const KString& Text)
{
    labelText = Text;
    if (label.hasObject())
        label->setText(labelText);
}

void KLabelEditTextControl::setLabelWidth(uint16_t Width)
{
    labelWidth = Width;
    frameChanged();
}

void KLabelEditTextControl::setMaximumLength(long Length) { edit->setMaxLength(Length); }

long KLabelEditTextControl::getMaximumLength() const { return edit->getMaxLength(); }

void KLabelEditTextControl::setAllowedCharacters(const KString& Characters) { edit->setAllowedCharacters(Characters); }

const KString& KLabelEditTextControl::getAllowedCharacters() const { return edit->getAllowedCharacters(); }

void KLabelEditTextControl::enableReturnAction(bool On)
{
    if (On)
        edit->setActionOnReturn();
    else
        edit->resetActionOnReturn();
}

void KLabelEditTextControl::disableReturnAction() { edit->resetActionOnReturn(); }

void KLabelEditTextControl::enable(bool B) { KFieldCompound::enable(*this, edit, B); }

void KLabelEditTextControl::disable() { KFieldCompound::disable(*this, edit); }

bool KLabelEditTextControl::handleKeyEvent(KKeyEvent& event)
{
    // The event leaves with the compound, not the field, as its target.
    event.setTarget(*this);
    return false;
}

bool KLabelEditTextControl::handleFocusIn(KKeyEvent&) { return true; }

bool KLabelEditTextControl::handleFocusOut(KKeyEvent&) { return true; }

void KLabelEditTextControl::fitText()
{
    if (!label.hasObject())
        return;
    // The column only grows: text needing 90 pixels in a column of 64 gives 26, while shorter text
    // gives 0 and leaves the width alone.
    const int32_t labelGrows = std::max<int32_t>(0, label->getFittingWidth() - labelWidth);
    if (labelGrows > 0)
        widenLabel(labelGrows);
}

void KLabelEditTextControl::widenLabel(int32_t By)
{
    labelWidth = static_cast<uint16_t>(std::clamp<int32_t>(labelWidth + By, 0, UINT16_MAX));
    // Growing the whole by the same amount as the column keeps the field's width, W - L - 8, as it
    // was.
    setWidth(extent(int32_t(getWidth()) + By));
}

void KLabelEditTextControl::frameChanged()
{
    if (!label.hasObject() || !edit.hasObject())
        return;
    const int32_t W = getWidth(), H = getHeight(), L = labelWidth;
    const int32_t lh = label->getStandardSize(knsGetPlatform()).getHeight();
    // Centres the label at its standard height: 16 in a compound of 24 gives y 4.
    label->setFrame(KGraphicRectangle(0, static_cast<int16_t>((H - lh) / 2), extent(L), extent(lh)));
    // At 160 x 24 with a label of 64, the field starts at x 69 and is 88 wide, which leaves 3
    // pixels on the right, and 22 high, which leaves 1 above and below.
    edit->setFrame(KGraphicRectangle(static_cast<int16_t>(L + 5), 1, extent(W - L - 8), extent(H - 2)));
}

void KLabelEditTextControl::draw() { }

bool KLabelEditTextControl::doControlAction(KControlActionEvent& event)
{
    KControlPtr acting;
    // Only the field's own actions are renamed, and in place. False is returned in either case, so
    // the event goes on to the owner.
    if (event.getControl(acting) && edit.hasObject() && acting.getObjectPointer() == edit.getObjectPointer())
        event.setControl(*this);
    return false;
}
