// Figures of reading a text aloud with word highlighting, spoken for real
// by espeak-ng through the dummy driver (real-time rate): for each of about
// 100 words, the lag from the moment the device played its first sample (as
// the sound layer's play position tells it) to its highlight drawn on the
// page, against the tape's 20 ms tick; on the way, when the speech layer
// posted the word and when the element heard of it. Also the first word's
// delay after the element starts. Prints them; it is not a test.
#include "animation/KAnimationClassBinding.h"
#include "animation/KSpriteSystem.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeClassRegistration.h"
#include "app/tape/TumbalText.h"
#include "core/KFileSystem.h"
#include "core/KVariable.h"
#include "graphics/KTextLine.h"
#include "kernel/KApplication.h"
#include "kernel/KTimerManager.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "multimedia/KMediaFileKinds.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KSoundSupport.h"
#include "multimedia/KSpeechSupport.h"
#include "speechextras/KSpeechExceptionHandler.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "widgets/KFrameworkBinding.h"

#include "platform/Speech.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Goes only into the printed targets, half of it for the median and the whole for the worst;
// changing it does not change the tape's pace.
constexpr double kTick = 20.0;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Hears each word event just before the element does.
class WordClock : public KThing {
public:
    // Start and length count characters of the whole spoken text, not of one line; main converts
    // them before it compares them with the highlight.
    struct Word {
        int32_t start, length;
        Clock::time_point at;
    };
    // Answers false for word events too, since it only takes notes.
    bool handleEvent(KEvent& event) override
    {
        if (!dynamic_cast<KMediaFeedbackEvent*>(&event))
            return false;
        const int32_t s = event.getParameter(KString(kWordStartParameter)).getLong();
        const int32_t n = event.getParameter(KString(kWordLengthParameter)).getLong();
        // A negative start or an empty length marks no word and is left out. The time is taken
        // here, at the moment of hearing.
        if (s >= 0 && n > 0)
            words.push_back({ s, n, Clock::now() });
        return false;
    }
    std::vector<Word> words;
};

// The speech layer's own account of each word: played and posted.
struct Timings {
    // Taken both by the callback and by main's evaluation, because the watcher is still installed
    // while main reads the map.
    std::mutex mutex;
    std::map<uint32_t, platform::SpeechWordTiming> byPosition;
    // Static, so that it can be handed over as a plain function; the context brings back the
    // Timings object it was registered with.
    static void watch(void* context, const platform::SpeechWordTiming& t)
    {
        auto& self = *static_cast<Timings*>(context);
        std::lock_guard lock(self.mutex);
        // emplace keeps the first timing for a position; a later one for the same position is
        // dropped.
        self.byPosition.emplace(t.position, t);
    }
};

struct Figures {
    std::vector<double> v;
    // Sorts v in place, so a second call would number the worst word by sorted order instead of
    // speaking order.
    void print(const char* label)
    {
        if (v.empty())
            return;
        // Has to be found before the sort, while the index still follows the order of speaking. It
        // counts the words that got a figure, so skipped words shift the number.
        const size_t worstWord = size_t(std::max_element(v.begin(), v.end()) - v.begin());
        std::sort(v.begin(), v.end());
        std::printf("%-34s median %6.2f ms, 90th %6.2f ms, best %6.2f ms, worst %6.2f ms (word %zu)\n", label,
            v[v.size() / 2], v[v.size() * 9 / 10], v.front(), v.back(), worstWord + 1);
    }
};

// Builds lines of eight words and appends to LineStarts where each begins in the spoken text, in
// which one space joins the lines. The first line has 43 characters, so the second starts at 44.
// 100 words make twelve full lines and one of four.
KTextBlock* story(int32_t Words, std::vector<int32_t>& LineStarts)
{
    const char* vocabulary[] = { "the", "quiet", "river", "carried", "seven", "boats", "past", "an", "old", "mill",
        "and", "nobody", "noticed", "them" };
    auto* block = new KTextBlock();
    int32_t spoken = 0;
    // No step here: the inner loop advances i, and the last line simply ends early when the words
    // run out.
    for (int32_t i = 0; i < Words;) {
        std::string text;
        for (int k = 0; k < 8 && i < Words; ++k, ++i)
            text += std::string(k ? " " : "") + vocabulary[i % 14];
        LineStarts.push_back(spoken);
        spoken += static_cast<int32_t>(text.size()) + 1;
        KThingPtr line(new KTextLine(text.c_str()));
        block->appendLine(static_cast<KTextLine&>(*line));
    }
    return block;
}

}

int main()
{
    // The final 0 leaves a driver that is already set in the environment alone.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    KClass::unregisterAll();
    bindFrameworkLayers();
    bindMultimediaClasses();
    bindAnimationClasses();
    new KApplication();
    registerMediaClasses();
    registerTapeClasses();
    registerMediaFileKinds();
    KSpeechExtrasLibrary::registerClasses();
    KMediaManager::createMediaManager();
    KTimerManager::createTimerManager();
    KSoundSupport::createSoundSupport();
    KSoundSupport::getSoundSupport().open();
    KFileSystem::createFileSystem();
    KSpeechExceptionHandler::createSpeechExceptionHandler();
    KSpeechSupport::createSpeechSupport();
    KSpeechSupport::getSpeechSupport().open();
    if (KSpeechSupport::getSpeechSupport().openEngines == 0) {
        std::printf("speech cannot start\n");
        return 1;
    }
    {
        // This inner block makes the pointers let go of tape, text and sprite system before the
        // managers below are torn down.
        TapePtr tape(new Tape());
        KSpriteSystemPtr system(new KSpriteSystem());
        auto* image = new KImage();
        image->create(KGraphicSize(640, 480));
        system->setBackgroundImage(image);
        tape->setSpriteSystem(*system);

        std::vector<int32_t> lineStarts;
        TumbalTextPtr text(new TumbalText());
        KTextBlockPtr block(story(100, lineStarts));
        text->setTextBlock(block.getObjectPointer());
        text->setBounds(KGraphicRectangle(10, 10, 620, 460));
        text->setUseSpeech(true);
        text->setHighlightText(true);
        text->setVoice(KSpeechSupport::getSpeechSupport().getDefaultVoice());
        tape->insertTapeObject(*text);
        tape->setPosition(0);

        Timings timings;
        // Set before the tape starts, so that the first word is timed as well.
        platform::setSpeechWordWatcher(&Timings::watch, &timings);
        KThingPtr hold(new WordClock());
        auto& clock = static_cast<WordClock&>(*hold);
        struct Drawn {
            int32_t from, to;
            Clock::time_point at;
        };
        // One entry for each change of the highlighted range, in order of time.
        std::vector<Drawn> drawn;
        Clock::time_point started {};
        bool listening = false;
        tape->start(0);
        // An upper limit, so that a tape that never stops playing cannot hold the bench for ever.
        const Clock::time_point until = Clock::now() + std::chrono::seconds(120);
        while (tape->isPlaying() && Clock::now() < until) {
            KApplication::getApplication()->runOnce();
            // The speech object appears only some time after the start. The clock then goes in
            // once, at index 0, ahead of the targets already there, and the first word's delay
            // counts from this moment.
            if (!listening && text->hasSpeech()) {
                started = Clock::now();
                text->getSpeech().getFeedbackTargets().insertAt(clock, 0);
                listening = true;
            }
            KTextBlockObjectPtr layout;
            // A negative start means nothing is highlighted. The range is read after each turn of
            // the application, so a drawing time is exact only to the length of one turn.
            if (text->getTextBlockObject(layout) && layout->getHiliteRangeStart() >= 0) {
                const int32_t from = layout->getHiliteRangeStart(), to = layout->getHiliteRangeEnd();
                if (drawn.empty() || drawn.back().from != from || drawn.back().to != to)
                    drawn.push_back({ from, to, Clock::now() });
            }
        }

        Figures lags, posted, heard;
        int32_t missed = 0, untimed = 0;
        for (const WordClock::Word& w : clock.words) {
            int32_t line = 0;
            // Finds the last line that starts at or before the word.
            while (line + 1 < int32_t(lineStarts.size()) && w.start >= lineStarts[size_t(line) + 1])
                ++line;
            // The space that joins two lines is no character of the block.
            const bool lineEnds
                = std::find(lineStarts.begin(), lineStarts.end(), w.start + w.length) != lineStarts.end();
            // Each earlier line added one joining space to the spoken text, so the line number is
            // taken off. "an" ends the first line at 41 to 43; if its event includes the space, it
            // reaches 44, the next line's start, and one more is taken off. "old" at 44 becomes 43
            // to 46.
            const int32_t from = w.start - line, to = w.start + w.length - line - (lineEnds ? 1 : 0);
            // The first drawing not older than the word event that covers the whole word; a wider
            // highlight counts too.
            auto it = std::find_if(drawn.begin(), drawn.end(),
                [&](const Drawn& d) { return d.at >= w.at && d.from <= from && d.to >= to; });
            if (it == drawn.end()) {
                ++missed;
                continue;
            }
            std::lock_guard lock(timings.mutex);
            // Looked up by the unconverted start, because the speech layer's positions count the
            // spoken text as well.
            auto t = timings.byPosition.find(uint32_t(w.start));
            if (t == timings.byPosition.end()) {
                ++untimed;
                continue;
            }
            // All three figures count from the same moment, so a negative one means that the step
            // came before the first sample played. They are added together, so equal indexes
            // belong to the same word.
            lags.v.push_back(ms(it->at - t->second.played));
            posted.v.push_back(ms(t->second.posted - t->second.played));
            heard.v.push_back(ms(w.at - t->second.played));
        }
        // "highlighted" counts the words both drawn and timed; with the two other counts it adds
        // up to the words heard.
        std::printf("words heard %zu, highlighted %zu, never drawn %d, not timed %d\n", clock.words.size(),
            lags.v.size(), missed, untimed);
        std::printf("from the word's first sample played (tick %.0f ms; target median < %.0f, worst < %.0f):\n",
            kTick, kTick / 2, kTick);
        posted.print("  word posted by the speech layer");
        heard.print("  word event at the element");
        lags.print("  highlight drawn");
        if (!clock.words.empty() && !drawn.empty()) {
            std::printf("first word after the element started: heard %.1f ms, drawn %.1f ms\n",
                ms(clock.words.front().at - started), ms(drawn.front().at - started));
        }
        // The watcher holds the address of timings, so it has to go before that object leaves its
        // scope.
        platform::setSpeechWordWatcher(nullptr, nullptr);
        tape->stop();
        tape->clearSpriteSystem();
    }
    // From here on the managers go in the reverse order of their creation, the application last.
    KMediaManager::getMediaManager().closeAllMedia();
    KSpeechSupport::getSpeechSupport().close();
    KSpeechSupport::releaseSpeechSupport();
    KSpeechExceptionHandler::destroySpeechExceptionHandler();
    KFileSystem::destroyFileSystem();
    KSoundSupport::getSoundSupport().close();
    KSoundSupport::releaseSoundSupport();
    KTimerManager::destroyTimerManager();
    KMediaManager::deleteMediaManager();
    KApplication::releaseApplication();
    return 0;
}
