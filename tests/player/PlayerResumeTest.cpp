// P pressed twice while a story reads aloud: the narrated text, the text
// read by speech, the speech and the sound go on from where the first P
// held them, on the program's own media and the real clock.
#include "PlayerStartFixture.h"

#include "app/document/TumbalProject.h"
#include "app/tape/TumbalSound.h"
#include "app/tape/TumbalSpeech.h"
#include "app/tape/TumbalText.h"
#include "core/KBag.h"
#include "core/KFileReference.h"
#include "core/KVariable.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextLine.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "multimedia/KSound.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/WaveBytes.h"
#include "platform/Messages.h"
#include "platform/WindowTesting.h"
#include "speechextras/KExtendedSpeech.h"
#include "speechextras/KSoundHiliteMarker.h"

#include <chrono>
#include <functional>

using namespace playertest;

namespace {

using Clock = std::chrono::steady_clock;

// The words start at offsets 0, 4, 8, 14, 19, 24, 28, 34, 40 and 45; progress through the text is
// compared as these offsets.
constexpr const char* kWords = "one two three four five six seven eight nine ten";
constexpr int32_t kWordMilliseconds = 250;

// The word starts a speech tells, heard beside the element.
class WordListener : public KThing {
public:
    bool handleEvent(KEvent& Event) override
    {
        // Feedback without a word start is passed over, so last changes only on word events.
        if (!dynamic_cast<KMediaFeedbackEvent*>(&Event) || !Event.hasParameter(KString(kWordStartParameter)))
            return false;
        // A negative start is ignored and last keeps the latest real word.
        const int32_t start = Event.getParameter(KString(kWordStartParameter)).getLong();
        if (start >= 0)
            last = start;
        // False in every case: the listener only looks on and does not claim the event.
        return false;
    }
    // Stays -1 until a word is heard, which is below every offset a case waits for.
    int32_t last = -1;
};

// Builds the elements under test and drives them through the application's own passes, so pausing
// and resuming take the same route as in a running player.
class PlayerResumeTest : public PlayerStartFixture {
protected:
    fs::path wave(const char* Name, int32_t Milliseconds)
    {
        // Two bytes for each 16-bit sample at 22050 a second: 2500 ms gives 55125 samples, 110250
        // bytes. Multiplying before dividing keeps the fraction of a second.
        wavebytes::Bytes samples(static_cast<size_t>(Milliseconds) * 22050 / 1000 * 2);
        // Odd bytes are the high halves, always 12, and even ones the low halves, 3 to 91, so the
        // samples run from 3075 to 3163 and are never silent.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<uint8_t>(i % 2 ? 12 : 3 + i % 89);
        const fs::path p = root / "story" / Name;
        wavebytes::writeFile(p, wavebytes::pcmWave(1, 22050, 16, samples));
        return p;
    }
    static KFileReference referenceTo(const fs::path& P)
    {
        KPath path;
        path.setFromNativeString(KString(P.string().c_str()));
        return KFileReference(path);
    }
    static TumbalTextPtr textOf(const char* Words)
    {
        TumbalTextPtr text(new TumbalText());
        KTextBlockPtr block(new KTextBlock());
        KThingPtr line(new KTextLine(Words));
        block->appendLine(static_cast<KTextLine&>(*line));
        text->setTextBlock(block.getObjectPointer());
        text->setBounds(KGraphicRectangle(20, 20, 600, 200));
        text->setWaitUntilFinished(true);
        text->setHighlightText(true);
        return text;
    }
    TumbalTextPtr narrated()
    {
        TumbalTextPtr text = textOf(kWords);
        text->setUseSoundHighlight(true);
        // Ten words of 250 ms make 2500 ms of sound, and the last marker, at 2270 ms, still falls
        // inside it.
        text->setHighlightSoundFile(referenceTo(wave("Narration.WAV", 10 * kWordMilliseconds)));
        KBagPtr markers(new KBag());
        const std::string words(kWords);
        size_t at = 0;
        for (int32_t i = 0; at < words.size(); ++i) {
            // After the last word find returns npos, which min cuts to the text's length; at then
            // becomes 49, past the 48 characters, and the loop ends.
            const size_t end = std::min(words.find(' ', at), words.size());
            KSoundHiliteMarkerPtr m(new KSoundHiliteMarker());
            // The third word, for example, gets the time 2 * 250 + 20 = 520 ms, start 8 and length
            // 5.
            m->setTime(i * kWordMilliseconds + 20);
            m->setWordStart(static_cast<int32_t>(at));
            m->setWordLength(static_cast<int32_t>(end - at));
            markers->append(*m);
            at = end + 1;
        }
        text->setHighlightMarkers(*markers);
        return text;
    }
    static int32_t highlightStart(const TumbalText& T)
    {
        KTextBlockObjectPtr layout;
        // Without a layout there is no highlight to ask for, and -1 keeps a waiting case waiting.
        return T.getTextBlockObject(layout) ? layout->getHiliteRangeStart() : -1;
    }
    // The story of the one element, shown and played as Play plays it.
    static void play(TapeObject& Element)
    {
        TapePtr tape(new Tape());
        tape->setPageWidth(640);
        tape->setPageHeight(480);
        tape->insertTapeObject(Element);
        TumbalProjectPtr project(new TumbalProject());
        project->setTape(*tape);
        actions().setProject(*project);
        window().showProject();
        actions().play(false, false, false);
    }
    // P as the keyboard gives it to the page's window.
    static void pressP()
    {
        const platform::WindowHandle w = window().getNativeWindow();
        platform::synthetic::sendKey(w, true, 'P', "p");
        // The release follows the press, so each call is one whole keystroke and the second P does
        // not find the key still down.
        platform::synthetic::sendKey(w, false, 'P');
        // As the program's loop takes them: translated into the key's event.
        for (int i = 0; i < 50 && kksProcessNextMessage(false, nullptr, 0); ++i) {
        }
        pumpUntilQuiet();
    }
    // The program's passes until Done answers true or the seconds pass.
    bool runUntil(const std::function<bool()>& Done, double Seconds = 10)
    {
        // The limit is real time, since the media play on the real clock; a condition that never
        // comes true ends in a failed check, not a hang.
        const auto until = Clock::now() + std::chrono::duration<double>(Seconds);
        while (Clock::now() < until) {
            if (Done())
                return true;
            app().runOnce();
        }
        // One last look, in case the final pass brought the condition about after the deadline.
        return Done();
    }
    void runFor(double Seconds)
    {
        // The condition is never true, so the passes go on for the whole time and anything still
        // playing would get its chance to advance.
        runUntil([] { return false; }, Seconds);
    }
};

}

TEST_F(PlayerResumeTest, PGoesOnFromWhereTheFirstPHeldTheStory)
{
    start();
    // Without an open speech engine the two speech cases are skipped, and the narrated text and
    // the sound are still checked.
    const bool speaks = KSpeechSupport::hasSpeechSupport() && KSpeechSupport::getSpeechSupport().openEngines != 0;
    KThingPtr heldListener(new WordListener());
    WordListener& listener = static_cast<WordListener&>(*heldListener);
    TumbalTextPtr narration = narrated();
    TumbalTextPtr readBySpeech = textOf(kWords);
    readBySpeech->setUseSpeech(true);
    TumbalSpeechPtr speech(new TumbalSpeech());
    speech->setText(KString(kWords));
    speech->setWaitUntilFinished(true);
    TumbalSoundPtr sound(new TumbalSound());
    sound->setFileReference(new KFileReference(referenceTo(wave("Sound.WAV", 3000))));
    sound->setWaitUntilFinished(true);

    struct Case {
        const char* what;
        TapeObject* element;
        bool needsSpeech;
        // How far it has come: a word's start, or milliseconds of sound.
        std::function<int32_t()> progress;
        // The progress at which P is first pressed: 8 is the start of "three", so a restart at 0
        // shows as a step back, and 800 ms leaves over two seconds of the sound to resume.
        int32_t heldFrom;
    };
    const Case cases[] = {
        { "a narrated text", narration.getObjectPointer(), false, [&] { return highlightStart(*narration); }, 8 },
        { "a text read by speech", readBySpeech.getObjectPointer(), true,
            [&] { return highlightStart(*readBySpeech); }, 8 },
        { "a speech", speech.getObjectPointer(), true, [&] { return listener.last; }, 8 },
        { "a sound", sound.getObjectPointer(), false,
            [&] {
                return sound->hasSound() ? static_cast<int32_t>(sound->getSound().getPlayedSeconds() * 1000) : -1;
            },
            800 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsSpeech && !speaks)
            continue;
        listener.last = -1;
        play(*c.element);
        // The listener can join only once the element has its speech, so words begun earlier may
        // go unheard; the case needs only a start of 8 or later.
        if (c.element == speech.getObjectPointer()) {
            ASSERT_TRUE(runUntil([&] { return speech->hasSpeech() && speech->getSpeech().isPlaying(); }));
            speech->getSpeech().getFlags().set(KAbstractMedia::WordFeedbackFlag);
            speech->getSpeech().getFeedbackTargets().append(listener);
        }
        ASSERT_TRUE(runUntil([&] { return c.progress() >= c.heldFrom; })) << c.progress();
        pressP();
        ASSERT_EQ(window().getMode(), TumbalWindow::Paused);
        const int32_t held = c.progress();
        // Longer than the 250 ms between markers, so a narration that ran on would reach another
        // word.
        runFor(0.4);
        EXPECT_EQ(c.progress(), held) << "nothing goes on while paused";
        pressP();
        ASSERT_EQ(window().getMode(), TumbalWindow::Playing);
        const auto resumed = Clock::now();
        // Any change ends the wait, a fall back to the start included, which the next comparison
        // then rejects.
        ASSERT_TRUE(runUntil([&] { return c.progress() != held; })) << "it goes on";
        const int32_t next = c.progress();
        EXPECT_GT(next, held) << "from where it was held, not from its start";
        if (c.element == narration.getObjectPointer()) {
            // Held at 8, the next space is at 13, so the highlight must move to 14, "four", with
            // no word skipped.
            EXPECT_EQ(next, int32_t(std::string(kWords).find(' ', size_t(held)) + 1)) << "with the next word";
        }
        if (c.element == sound.getObjectPointer()) {
            // The 100 ms allowance is well under the 400 ms pause: counting the pause as played
            // would put the advance about 400 ms over the elapsed time and fail.
            const double since = std::chrono::duration<double, std::milli>(Clock::now() - resumed).count();
            EXPECT_LE(next - held, since + 100) << "the time paused is not counted as played";
        }
        actions().endPlay();
        // The listener serves only this case, so it is taken off again if the speech still exists
        // after the play has ended.
        if (c.element == speech.getObjectPointer() && speech->hasSpeech())
            speech->getSpeech().getFeedbackTargets().remove(listener);
    }
}
