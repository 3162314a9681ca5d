/*
 * Speaks a text file or plays a sound-highlight file while painting its words on a page, and asks
 * the program to quit when the medium stops. start chooses the branch by extension; either one
 * fills medium and text and makes this object a feedback target. Word reports then reach
 * handleEvent, which stores the heard range and repaints, while idle polls for the end. stop drops
 * the idle task, the medium and the page.
 */
#include "PlayerTextSpeaking.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "animation/KSpriteSystem.h"
#include "core/KFile.h"
#include "core/KPath.h"
#include "core/KVariable.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KImage.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextLineObject.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "speechextras/KExtendedSpeech.h"
#include "speechextras/KSoundHiliteMedia.h"

namespace {

// A text longer than this is not a text to read aloud.
constexpr uint32_t kMaximumTextBytes = 4u << 20;

// Upper-casing lets "story.txt" and "STORY.TXT" both match the "TXT" asked for by isTextFile.
KString extensionOf(const KString& path)
{
    KPath p;
    p.setFromNativeString(path);
    return p.getExtension().getUpperCase();
}

}

bool PlayerTextSpeaking::isTextFile(const KString& path) { return extensionOf(path) == "TXT"; }

bool PlayerTextSpeaking::isHighlightFile(const KString& path) { return extensionOf(path) == "SHI"; }

bool PlayerTextSpeaking::start(const KString& path, KSpriteSystem* Page)
{
    page = Page;
    const bool started = isHighlightFile(path) ? startHighlight(path) : startSpeaking(path);
    // A failed start paints nothing and adds no idle task, so idle cannot post the quit for it.
    if (!started)
        return false;
    showText();
    KApplication::getApplication()->addBoundedIdleTask(*this, *this);
    return true;
}

bool PlayerTextSpeaking::startSpeaking(const KString& path)
{
    KPath p;
    p.setFromNativeString(path);
    KFile file(p);
    if (!file.doesExist())
        return false;
    file.open();
    if (!file.isOpen())
        return false;
    const uint32_t size = file.getSize();
    // Empty files and those over 4,194,304 bytes are refused. The limit also keeps the casts of
    // size to int32_t in range.
    if (size == 0 || size > kMaximumTextBytes) {
        file.close();
        return false;
    }
    std::vector<char> bytes(size);
    file.read(bytes.data(), static_cast<int32_t>(size));
    file.close();
    text.setText(bytes.data(), static_cast<int32_t>(size));

    KExtendedSpeechPtr speech(new KExtendedSpeech());
    medium.setObject(*speech);
    // Joined before play, so that a word reported as soon as the speech begins is not missed.
    speech->getFeedbackTargets().append(*this);
    speech->setText(text);
    speech->play();
    return speech->isPlaying();
}

// A sound-highlight file: the duration the editor knew, then the medium.
bool PlayerTextSpeaking::startHighlight(const KString& path)
{
    KPath p;
    p.setFromNativeString(path);
    KFile file(p);
    if (!file.doesExist())
        return false;
    file.open();
    if (!file.isOpen())
        return false;
    int32_t duration = 0;
    // The duration is not used here, but it has to be read to bring the file to the start of the
    // medium's data.
    file.readLong(duration);
    KSoundHiliteMediaPtr highlight(new KSoundHiliteMedia());
    highlight->readFromFile(file);
    file.close();
    medium.setObject(*highlight);
    text = highlight->getText();
    highlight->getFeedbackTargets().append(*this);
    highlight->play();
    return highlight->isPlaying();
}

void PlayerTextSpeaking::stop()
{
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(*this);
    if (medium.hasObject()) {
        medium->stop();
        medium->unload();
        // A medium that is still held elsewhere must not go on reporting to this object.
        medium->getFeedbackTargets().removeAll();
    }
    medium.releaseObject();
    // Without a page showText returns at once, so a late call paints nothing.
    page = nullptr;
}

bool PlayerTextSpeaking::handleEvent(KEvent& event)
{
    // Other events, and feedback that carries no word start, are answered as not handled.
    if (!dynamic_cast<KMediaFeedbackEvent*>(&event) || !event.hasParameter(KString(kWordStartParameter)))
        return false;
    heardStart = event.getParameter(KString(kWordStartParameter)).getLong();
    heardLength = event.getParameter(KString(kWordLengthParameter)).getLong();
    showText();
    return true;
}

// The part of the page the window shows (the page is centred in it), less a
// margin.
KGraphicRectangle PlayerTextSpeaking::textArea() const
{
    // A negative origin tells how much of the page is cut off on that side, and the same is taken
    // off the opposite side. A page 1000 wide at x = -100 gives x = 100, a left edge of 112 and a
    // width of 1000 - 200 - 24 = 776.
    const KGraphicRectangle& shown = page->getRectangle();
    const int16_t x = shown.getX() < 0 ? static_cast<int16_t>(-shown.getX()) : 0;
    const int16_t y = shown.getY() < 0 ? static_cast<int16_t>(-shown.getY()) : 0;
    const auto width = static_cast<int16_t>(shown.getWidth() - 2 * x - 2 * kTextMargin);
    const auto height = static_cast<int16_t>(shown.getHeight() - 2 * y - 2 * kTextMargin);
    return KGraphicRectangle(static_cast<int16_t>(x + kTextMargin), static_cast<int16_t>(y + kTextMargin),
        width > 0 ? width : 1, height > 0 ? height : 1);
}

// The text in black on white, the heard word in red.
void PlayerTextSpeaking::showText()
{
    if (!page)
        return;
    KGraphicDevice& device = page->getBackground().getGraphicDevice();
    const KGraphicRectangle area = textArea();
    // Each call paints the whole area afresh, which also wipes the red of the word heard before.
    device.paintRectangle(area, KColor(kColorWhite));
    // Line breaks shown as spaces keep every position where it was.
    KString shown = text;
    for (int32_t i = 0; i < shown.getLength(); ++i) {
        const char c = shown.getCharAt(i);
        if (c == '\r' || c == '\n' || c == '\t')
            shown.setCharAt(i, ' ');
    }
    KTextLinePtr line(new KTextLine(shown));
    line->setFontName(KString("Arial"));
    line->setFontSize(18.0, knsGetPlatform());
    line->setColor(KColor(kColorBlack));
    KTextLineObjectPtr object(new KTextLineObject());
    object->setGraphicDevice(device);
    object->setTextLine(*line);
    object->setWrapWidth(area.getWidth());
    object->setWrapEnabled(true);
    // Until the first report heardStart is -1, and the text is drawn without a highlight.
    if (heardStart >= 0 && heardLength > 0) {
        object->setHiliteColor(KColor(kColorRed));
        // Reported words may reach past the text: the end is summed wide and kept to it.
        const int64_t end = std::min<int64_t>(int64_t(heardStart) + heardLength, shown.getLength());
        // In a text of 100 characters, start 95 with length 10 gives 95 to 100. Start 120 gives
        // the empty range 120 to 120, not one that runs backwards.
        object->setHiliteRange(heardStart, static_cast<int32_t>(std::max<int64_t>(end, heardStart)));
    }
    object->draw(device, area);
    object->removeGraphicDevice();
    page->redrawAll();
}

void PlayerTextSpeaking::idle()
{
    if (medium.hasObject() && medium->isPlaying())
        return;
    // Removed before the quit is posted, so that it is posted once.
    KApplication::getApplication()->removeIdleTask(*this);
    KApplication::getApplication()->postQuitMessage(0);
}
