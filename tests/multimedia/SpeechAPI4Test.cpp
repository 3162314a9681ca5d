/*
 * Drives speech through KSpeechSupport, KSpeech and the lower speech4 functions, with lists of
 * test voices given to both engines. The fixture sets those lists, opens the support on them
 * before each test and closes and resets everything after it. A test starts an utterance, then
 * runs the event loop until an engine or media state is reached, and compares states, word pairs
 * or the count of engine selections. Tests that need other voices must close and release the
 * support before calling open() again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MediaTestSupport.h"
#include "core/KVariable.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "multimedia/KSpeech.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/win32/SpeechAPI4.h"
#include "multimedia/win32/SpeechAPI5.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Speech.h"

namespace {

using Voices = std::vector<std::pair<std::string, std::string>>;
using Words = std::vector<std::pair<int32_t, int32_t>>;

// Appended to a speech's feedback targets, it keeps the word events in order of arrival as (start,
// length) pairs.
class WordListener : public KThing {
public:
    bool handleEvent(KEvent& event) override
    {
        if (!dynamic_cast<KMediaFeedbackEvent*>(&event))
            return false;
        words.push_back({ event.getParameter(KString(kWordStartParameter)).getLong(),
            event.getParameter(KString(kWordLengthParameter)).getLong() });
        return true;
    }
    Words words;
};

// Both engines on test voices over espeak-ng's.
class SpeechAPI4Test : public ::testing::Test, public MediaFixture {
protected:
    void SetUp() override
    {
        // Each pair is a listed name and the espeak-ng voice it stands on.
        open({ { "Anna", "German" }, { "Bob", "English (America)" } },
            { { "Carl", "English (Great Britain)" }, { "Enrico Voice", "Italian" }, { "Broken", "No Such espeak Voice" } });
    }
    void TearDown() override
    {
        // The support is closed and released while the voice lists are still set; only then are
        // both lists reset.
        KSpeechSupport::getSpeechSupport().close();
        KSpeechSupport::releaseSpeechSupport();
        speech5SetTestVoices(nullptr);
        speech4SetTestVoices(nullptr);
    }
    void open(const Voices& five, const Voices& four)
    {
        speech5SetTestVoices(&five);
        speech4SetTestVoices(&four);
        KSpeechSupport::createSpeechSupport();
        KSpeechSupport::getSpeechSupport().setEngines(7);
        KSpeechSupport::getSpeechSupport().open();
    }
    // Runs the loop until the check holds; false once a generous deadline
    // has passed, so that an event that never comes fails the test, not
    // hangs it.
    template<typename Check>
    bool runUntil(Check check)
    {
        // A steady clock keeps the limit unaffected by changes to the system time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        // A pass may block for a message: one is posted at the deadline.
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::thread wake([&] {
            std::unique_lock lock(mutex);
            // wait_until() returns the predicate's value: true once done is set, false at the
            // deadline. Only the deadline posts a message.
            if (!ended.wait_until(lock, until, [&] { return done; }))
                platform::postThreadMessage(platform::WM_NULL, 0, 0);
        });
        // Ends the thread on every way out, including the failure return and an exception from the
        // check: a std::thread destroyed while joinable terminates the program. It is declared
        // last, so it is destroyed while all it refers to still exists.
        struct Join {
            std::mutex& mutex;
            std::condition_variable& ended;
            bool& done;
            std::thread& wake;
            ~Join()
            {
                {
                    // Setting done under the mutex means the thread cannot miss it between testing
                    // the predicate and going to sleep. The lock is dropped before the join,
                    // because the thread needs the mutex to leave its wait.
                    std::lock_guard lock(mutex);
                    done = true;
                }
                ended.notify_one();
                wake.join();
            }
        } join { mutex, ended, done, wake };
        // The check comes before the deadline test, so a condition that already holds needs no
        // pass, and one met during a late pass still counts.
        while (!check()) {
            if (std::chrono::steady_clock::now() > until) {
                ADD_FAILURE() << "the awaited event never came";
                return false;
            }
            app().runOnce();
        }
        return true;
    }
    // Runs the loop until the engine is in the state.
    void waitForState(int32_t state)
    {
        // The result can be dropped: a timeout has already recorded a failure, and the test then
        // runs on.
        runUntil([state] { return speech4GetState() == state; });
    }
    // A std::string must not be built from a null pointer, so a null text becomes "".
    static std::string textOf(const KString& s) { return s.getText() ? s.getText() : ""; }
};

TEST_F(SpeechAPI4Test, BothEnginesListTheirVoicesAndEnricoWinsTheDefault)
{
    KSpeechSupport& support = KSpeechSupport::getSpeechSupport();
    EXPECT_EQ(support.openEngines, 3u);
    std::vector<std::string> names;
    for (int16_t i = 0; i < support.voices.getSize(); ++i)
        names.push_back(textOf(support.getVoiceAt(i)));
    // The engines' lists are merged and sorted by name: "Broken", from the second list, stands
    // between "Bob" and "Carl".
    EXPECT_EQ(names, (std::vector<std::string> { "Anna", "Bob", "Broken", "Carl", "Enrico Voice" }));
    EXPECT_EQ(textOf(support.getDefaultVoice()), "Enrico Voice");
    EXPECT_TRUE(support.isEngineAvailable(KSpeechSupport::SpeechAPI4));

    support.close();
    KSpeechSupport::releaseSpeechSupport();
    // Lower-case "enrico" gets no preference, and capitals sort before small letters, so "Zed"
    // comes first and is the default.
    open({}, { { "Zed", "German" }, { "enrico", "Italian" } });
    EXPECT_EQ(textOf(KSpeechSupport::getSpeechSupport().getDefaultVoice()), "Zed");
}

TEST_F(SpeechAPI4Test, SelectionWaitsForTheStartUpUtteranceAndAnswersWhetherItSelected)
{
    // Selections are compared as a difference, so those made by earlier tests do not matter.
    const uint32_t before = speech4GetSelectionCount();
    EXPECT_TRUE(speech4SelectVoice(KString("Carl")));
    EXPECT_EQ(speech4GetState(), Speech4Ready);
    EXPECT_EQ(speech4GetSelectionCount(), before + 1);
    // Already selected: no new engine.
    EXPECT_TRUE(speech4SelectVoice(KString("Carl")));
    EXPECT_EQ(speech4GetSelectionCount(), before + 1);
    EXPECT_FALSE(speech4SelectVoice(KString("Nobody")));
    // Listed, but its engine cannot be made.
    EXPECT_FALSE(speech4SelectVoice(KString("Broken")));
    KSpeechPtr s(new KSpeech());
    s->setVoice(KString("Broken"));
    s->setText(KString("hello"));
    s->play();
    EXPECT_EQ(s->getState(), KAbstractMedia::Closed);
    EXPECT_TRUE(s->isDonePlaying());
}

TEST_F(SpeechAPI4Test, WordEventsOnceEachWithTheSeparatorIncluded)
{
    KSpeechPtr s(new KSpeech());
    s->setVoice(KString("Carl"));
    KThingPtr hold(new WordListener());
    auto& listener = static_cast<WordListener&>(*hold);
    s->getFeedbackTargets().append(listener);
    s->getFlags().set(KAbstractMedia::WordFeedbackFlag);
    s->setText(KString("Hello world"));
    s->play();
    ASSERT_EQ(s->getState(), KAbstractMedia::Playing);
    // The handed-over text's first word, without its separator.
    EXPECT_EQ(speech4GetWordStart(), 0u);
    EXPECT_EQ(speech4GetWordLength(), 5u);
    // Then each word as it is heard, once. A pass before the first word is
    // heard sends the handed-over pair first.
    auto heard = [&] {
        runUntil([&] { return s->getState() != KAbstractMedia::Playing; });
        Words w = listener.words;
        if (!w.empty() && w.front() == std::pair<int32_t, int32_t> { 0, 5 })
            w.erase(w.begin());
        // Cleared so that the second playing is judged on its own pairs.
        listener.words.clear();
        return w;
    };
    // "Hello" and its space are 6 characters from 0; "world" starts at 6 and has 5, with no
    // separator after it.
    EXPECT_EQ(heard(), (Words { { 0, 6 }, { 6, 5 } }));
    // Played again: the last pair starts afresh, so the first word is sent again.
    s->play();
    EXPECT_EQ(heard(), (Words { { 0, 6 }, { 6, 5 } }));
}

TEST_F(SpeechAPI4Test, APauseBeforeTheAudioStartsPausesItWhenItStarts)
{
    ASSERT_TRUE(speech4SelectVoice(KString("Carl")));
    speech4Speak(KString("one two three four five six"));
    EXPECT_EQ(speech4GetState(), Speech4HandedOver);
    // No pass has run since the text was handed over, so the pause arrives before the state can be
    // Playing.
    speech4Pause();
    waitForState(Speech4Paused);
    EXPECT_FALSE(speech4IsSpeaking());
    speech4Resume();
    // Resuming changes the state within the call; no pass is needed.
    EXPECT_EQ(speech4GetState(), Speech4Playing);
    waitForState(Speech4Idle);
}

TEST_F(SpeechAPI4Test, SpeakingWhilePlayingOrAfterTheDefaultSpeedMakesANewEngine)
{
    ASSERT_TRUE(speech4SelectVoice(KString("Carl")));
    speech4Speak(KString("one two three four five six"));
    waitForState(Speech4Playing);
    uint32_t before = speech4GetSelectionCount();
    speech4Speak(KString("seven"));
    EXPECT_EQ(speech4GetSelectionCount(), before + 1);
    EXPECT_EQ(speech4GetState(), Speech4HandedOver);
    waitForState(Speech4Idle);

    speech4SetSpeed(80);
    // Read after the 80 has been set, so the one selection counted comes from returning to 50 and
    // speaking, not from leaving 50.
    before = speech4GetSelectionCount();
    speech4SetSpeed(50);
    speech4Speak(KString("eight"));
    EXPECT_EQ(speech4GetSelectionCount(), before + 1);
    waitForState(Speech4Idle);
}

TEST_F(SpeechAPI4Test, SpeedAndVolumeTables)
{
    struct Speed {
        uint16_t percent;
        uint32_t wordsPerMinute;
    };
    // These points lie on 80 + 190 x percent / 100, cut to a whole number: 25 gives 127.5, so 127.
    for (Speed c : { Speed { 0, 80 }, Speed { 25, 127 }, Speed { 50, 175 }, Speed { 100, 270 } })
        EXPECT_EQ(speech4WordsPerMinute(c.percent), c.wordsPerMinute) << c.percent;

    KSpeechPtr s(new KSpeech());
    s->setVoice(KString("Carl"));
    // Set before anything is loaded, so load() has to carry the level to the new engine.
    s->setVolume(0.5);
    s->load();
    ASSERT_EQ(s->getState(), KAbstractMedia::Loaded);
    EXPECT_EQ(platform::getSpeakerVolume(speech4GetEngine()), 50u);
    s->setVolume(1.0); // full volume is sent, so the level comes back
    EXPECT_EQ(platform::getSpeakerVolume(speech4GetEngine()), 100u);
    s->setSpeed(0.25);
    EXPECT_EQ(platform::getSpeakerRate(speech4GetEngine()), 127u);
    s->unload();
    EXPECT_EQ(speech4GetState(), Speech4NoEngine);
}

TEST_F(SpeechAPI4Test, TheModeTableHoldsAHundred)
{
    KSpeechSupport::getSpeechSupport().close();
    KSpeechSupport::releaseSpeechSupport();
    Voices many;
    // 120 voices are offered, 20 more than are kept; counting from 1000 gives every name the same
    // length.
    for (int i = 0; i < 120; ++i)
        many.push_back({ "Voice " + std::to_string(1000 + i), "German" });
    open({}, many);
    EXPECT_EQ(KSpeechSupport::getSpeechSupport().voices.getSize(), 100);
}

}
