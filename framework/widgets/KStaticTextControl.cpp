/*
 * Keeps the label's text as a block with one line, built in the constructor, and line() hands that
 * line to the methods that read, replace or draw the text. The four colours belong to the control:
 * draw picks one and writes it into the line's first style run just before drawing. Font and
 * alignment changes go into the block itself, so draw has no need to apply them.
 */
#include "widgets/KStaticTextControl.h"

#include "graphics/KTextBlock.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextStyleRun.h"

K_DEFINE_CLASS(KStaticTextControl)

namespace {

constexpr double kFontSize = 9.0;
constexpr int32_t kFontPlatform = 2;

}

KStaticTextControl::KStaticTextControl()
    : font(new KFont(kStandardFontApplication, kFontSize, kFontPlatform))
{
    KTextBlockPtr block(new KTextBlock());
    KTextLinePtr first(new KTextLine());
    first->appendText(KString(""), font.getObject(), KColor(kColorBlack));
    block->appendLine(*first);
    alignment = block->getAlignment();
    textBlockObject.setObject(*new KTextBlockObject());
    textBlockObject->setTextBlock(*block);

    getFlags().set(ShowsRolloverFlag);
    // An enabled label acts once, on the release.
    getActionKinds().remove(PressStarted);
    disable();
}

KStaticTextControl::~KStaticTextControl()
{
    textBlockObject.releaseObject();
    font.releaseObject();
}

KTextLine& KStaticTextControl::line() const { return textBlockObject->getTextBlock().getLine(0); }

void KStaticTextControl::setText(const KString& Text)
{
    KTextLine& single = line();
    // The old runs go with the old text, because draw colours run 0 and no other; a run left over
    // would show in its own colour.
    single.removeAllStyleRuns();
    single.clear();
    single.appendText(Text, font.getObject(), KColor(kColorBlack));
    draw();
}

KString& KStaticTextControl::getText() const { return line().getText(); }

void KStaticTextControl::setFont(KFont& Font)
{
    // Kept for the next setText; the loops below carry the font into the runs already there, so
    // the present text changes too.
    font.setObject(Font);
    KBag& lines = textBlockObject->getTextBlock().getLines();
    for (int32_t i = 0; i < lines.getSize(); ++i) {
        KBag& runs = static_cast<KTextLine&>(lines.getAt(i)).getStyleRuns();
        for (int32_t r = 0; r < runs.getSize(); ++r)
            static_cast<KTextStyleRun&>(runs.getAt(r)).setFont(Font);
    }
}

void KStaticTextControl::setAlignment(long Alignment)
{
    alignment = static_cast<int32_t>(Alignment);
    textBlockObject->getTextBlock().setAlignment(alignment);
}

void KStaticTextControl::setNormalColor(const KColor& C)
{
    normalColor = C;
    if (getState() == Normal)
        draw();
}

void KStaticTextControl::setRolloverColor(const KColor& C)
{
    rolloverColor = C;
    if (getState() == Rollover)
        draw();
}

void KStaticTextControl::setPressedColor(const KColor& C)
{
    pressedColor = C;
    if (getState() == Pressed)
        draw();
}

void KStaticTextControl::setDisabledColor(const KColor& C)
{
    disabledColor = C;
    if (getState() == Disabled)
        draw();
}

void KStaticTextControl::hide() { KControl::hide(); }

void KStaticTextControl::draw()
{
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle rect;
    if (!getDrawingDevice(device, rect))
        return;
    KGraphicDevice& target = device.getObject();
    if (textBlockObject.hasObject()) {
        target.saveState();
        target.setForeColor(KColor(kColorButtonFace));
        target.paintRectangle(rect);

        const KColor* colour = nullptr;
        // Asked before the look, so a disabled control takes its disabled colour whatever
        // getState() says. An enabled one in a state other than these three leaves colour null,
        // and just the face colour is painted.
        if (!isEnabled())
            colour = &disabledColor;
        else if (getState() == Normal)
            colour = &normalColor;
        else if (getState() == Rollover)
            colour = &rolloverColor;
        else if (getState() == Pressed)
            colour = &pressedColor;
        // The look's colour goes into the run at each draw, so the run's own
        // colour never shows.
        KBag& runs = line().getStyleRuns();
        if (colour && runs.getSize() > 0) {
            static_cast<KTextStyleRun&>(runs.getAt(0)).setColor(*colour);
            textBlockObject->draw(target, rect);
        }
        target.restoreState();
    }
    drawChildren();
    releaseGraphicDevice(device);
}
