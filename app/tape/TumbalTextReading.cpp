// Reading a text element aloud and highlighting each word as it is heard.
#include "app/tape/TumbalText.h"

#include "animation/KSpriteSystem.h"
#include "app/tape/Tape.h"
#include "core/KVariable.h"
#include "kernel/KEventQueue.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "multimedia/KSpeechSupport.h"

#include <algorithm>

namespace {

// The element's own request to draw the pending highlight, posted with a
// word so that it is drawn on the next pass instead of the next tick. All
// words of one pass arrive before it: they are drawn together.
constexpr int32_t kDrawPendingHighlight = 0x4B48; // 'KH'

bool hasActiveSpeechEngine()
{
    return KSpeechSupport::hasSpeechSupport() && KSpeechSupport::getSpeechSupport().openEngines != 0;
}

}

bool TumbalText::readsBySpeech() const { return useSpeech && hasActiveSpeechEngine(); }

KAbstractMedia* TumbalText::readingMedium() const
{
    if (readsBySpeech() && waitUntilFinished)
        return speech.getObjectPointer();
    if (useSoundHighlight)
        return soundHilite.getObjectPointer();
    return nullptr;
}

void TumbalText::leaveTape()
{
    TapePtr tape;
    if (getOwnerPtr(tape))
        tape->clearCurrentTapeObject();
}

// Out of the feedback list of the medium it listened to, so that no word
// reaches it after its end or twice.
void TumbalText::leaveFeedback()
{
    KAbstractMedia* medium = listenedTo.getObjectPointer();
    if (!medium)
        return;
    KBag& targets = medium->getFeedbackTargets();
    for (int32_t i = targets.getSize() - 1; i >= 0; --i)
        if (&targets.getAt(i) == this)
            targets.removeAt(i);
    listenedTo.releaseObject();
}

void TumbalText::restoreBackground(KGraphicDevice& Page, const KGraphicRectangle& R)
{
    if (transparentBackground && savedBackground.hasObject()) {
        const KGraphicSize size = savedBackground->getSize();
        savedBackground->draw(Page, KGraphicRectangle(0, 0, size.getWidth(), size.getHeight()), R);
    } else if (!transparentBackground) {
        Page.paintRectangle(R, backgroundColor);
    }
}

void TumbalText::start()
{
    KSpriteSystem* system = nullptr;
    const bool onPage = getPage(system);
    const KGraphicRectangle r = getBounds();
    const bool bySpeech = readsBySpeech();
    const bool readAloud = bySpeech || (useSoundHighlight && soundHilite->hasSoundFile());
    savedBackground.releaseObject();
    textBlockObject = makeLayout();
    textBlockObject->setHiliteColor(highlightColor);
    if (onPage) {
        KGraphicDevice& page = system->getBackground().getGraphicDevice();
        if (!transparentBackground) {
            page.paintRectangle(r, backgroundColor);
        } else if (waitUntilFinished && readAloud && r.getWidth() > 0 && r.getHeight() > 0) {
            savedBackground = new KImage();
            savedBackground->create(KGraphicSize(r.getWidth(), r.getHeight()));
            page.copyBits(savedBackground->getGraphicDevice(), r, KGraphicRectangle(0, 0, r.getWidth(), r.getHeight()));
        }
        textBlockObject->computeSize();
        textBlockObject->draw(page, r);
        system->invalidateRectangle(r);
    }

    KAbstractMedia* medium = nullptr;
    if (bySpeech) {
        KSpeechSupport& support = KSpeechSupport::getSpeechSupport();
        speech = new KExtendedSpeech();
        speech->load();
        speech->setVoice(support.hasVoice(voice) ? voice : support.getDefaultVoice());
        speech->setVolume(volume);
        speech->setText(getSpokenText());
        speech->play();
        medium = speech.getObjectPointer();
    } else if (useSoundHighlight && soundHilite->hasSoundFile()) {
        soundHilite->load();
        if (soundHilite->getState() == KAbstractMedia::Loaded) {
            soundHilite->setVolume(volume);
            soundHilite->setText(getSpokenText());
            soundHilite->play();
            medium = soundHilite.getObjectPointer();
        }
    }
    if (!medium) {
        textBlockObject.releaseObject();
        savedBackground.releaseObject();
        leaveTape();
        return;
    }

    highlightPending = false;
    highlightStart = 0;
    highlightEnd = 0;
    if (!waitUntilFinished) {
        textBlockObject.releaseObject();
        leaveTape();
        return;
    }
    leaveFeedback();
    medium->getFlags().set(KAbstractMedia::WordFeedbackFlag);
    medium->getFeedbackTargets().append(*this);
    listenedTo = medium;
    textBlockObject->clearHilite();
    textBlockObject->setHiliteColor(highlightColor);
}

// A word heard: the pending range runs from the first word not yet drawn
// to the end of this one, both kept in spoken-text positions.
bool TumbalText::handleEvent(KEvent& Event)
{
    if (!dynamic_cast<KMediaFeedbackEvent*>(&Event)) {
        KThingPtr target;
        if (Event.getType() != kDrawPendingHighlight || !Event.getTarget(target)
            || target.getObjectPointer() != this)
            return TapeGraphicObject::handleEvent(Event);
        // The tick may have drawn it already, or the reading ended.
        if (highlightText && highlightPending && readingMedium())
            drawPendingHighlight();
        return true;
    }
    if (!textBlockObject.hasObject() || !listenedTo.hasObject())
        return true;
    const KString start(kWordStartParameter);
    const KString length(kWordLengthParameter);
    if (!Event.hasParameter(start) || !Event.hasParameter(length))
        return true;
    const int32_t s = Event.getParameter(start).getLong();
    const int32_t n = Event.getParameter(length).getLong();
    // The end of a recording is told as a word at -1: nothing to show.
    if (s < 0 || n <= 0)
        return true;
    if (!highlightPending) {
        highlightStart = s;
        highlightEnd = s + n;
        highlightPending = true;
        if (highlightText) {
            KEventPtr request(new KEvent());
            request->setType(kDrawPendingHighlight);
            request->setTarget(*this);
            request->addHandler(*this);
            postEvent(*request);
        }
    } else {
        highlightEnd = std::max(highlightEnd, s + n);
    }
    return true;
}

int32_t TumbalText::toBlockPosition(int32_t Spoken, bool IsEnd) const
{
    const int32_t spokenLength = static_cast<int32_t>(getSpokenText().getLength());
    const int32_t at = std::clamp(IsEnd ? Spoken - 1 : Spoken, 0, std::max(spokenLength - 1, 0));
    int32_t line = 0;
    if (spokenLength > 0 && !textBlock->findLineAtCharPosition(at, line, 1))
        line = 0;
    // A range that ends with the space joining two lines (the engines count
    // a word's separator) ends where its line does: that space is no
    // character of the block, and the next line's first one is not in it.
    int32_t next = line;
    if (IsEnd && at + 1 < spokenLength && textBlock->findLineAtCharPosition(at + 1, next, 1) && next != line)
        return std::max(at - line, 0);
    return std::max(Spoken - line, 0);
}

void TumbalText::redrawHighlight(int32_t BlockLimit)
{
    KSpriteSystem* system = nullptr;
    highlightPending = false;
    if (!textBlockObject.hasObject() || !textBlock.hasObject() || !getPage(system))
        return;
    const KGraphicRectangle r = getBounds();
    KGraphicDevice& page = system->getBackground().getGraphicDevice();
    const int32_t from = std::min(toBlockPosition(highlightStart, false), BlockLimit);
    const int32_t to = std::min(toBlockPosition(highlightEnd, true), BlockLimit);
    restoreBackground(page, r);
    textBlockObject->setHiliteRange(from, to);
    textBlockObject->draw(page, r);
    system->invalidateRectangle(r);
}

void TumbalText::drawPendingHighlight()
{
    if (!textBlock.hasObject())
        return;
    const int32_t blockLength = static_cast<int32_t>(textBlock->getText(KString("")).getLength());
    redrawHighlight(blockLength);
}

void TumbalText::poll()
{
    KAbstractMedia* medium = readingMedium();
    if (!medium || !textBlock.hasObject())
        return;
    if (highlightText && highlightPending)
        drawPendingHighlight();
    if (!medium->isPlaying()) {
        end();
        leaveTape();
    }
}

// Held while reading, the text goes on from the word it was held at; the
// highlight it shows stays until the next word is heard.
bool TumbalText::goesOnAfterPause() const
{
    KAbstractMedia* medium = readingMedium();
    return medium && medium->isPaused() && textBlockObject.hasObject();
}

void TumbalText::end()
{
    KSpriteSystem* system = nullptr;
    if (highlightText && textBlockObject.hasObject() && getPage(system)) {
        const KGraphicRectangle r = getBounds();
        KGraphicDevice& page = system->getBackground().getGraphicDevice();
        restoreBackground(page, r);
        textBlockObject->clearHilite();
        textBlockObject->draw(page, r);
        system->invalidateRectangle(r);
    }
    leaveFeedback();
    if (speech.hasObject()) {
        speech->stop();
        speech->unload();
        speech.releaseObject();
    }
    if (soundHilite.hasObject())
        soundHilite->stop();
    highlightPending = false;
    textBlockObject.releaseObject();
    savedBackground.releaseObject();
}
