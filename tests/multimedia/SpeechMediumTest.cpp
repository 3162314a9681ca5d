/*
 * Checks KSpeech and its support on the speech API 5 engine alone, using test voices. A test takes
 * a speech from make() with its voice chosen, and speakToTheEnd() plays a text on it, running the
 * event loop until the state leaves Playing, and returns the word events received. Where the
 * public state is not enough, tests cast getNativeHandle() to a SpeechEngineRecord and ask the
 * platform layer for the speaker's rate, volume or status. That record is there only while the
 * speech is loaded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "MediaTestSupport.h"
#include "core/KVariable.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "multimedia/KSpeech.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/win32/SpeechAPI5.h"
#include "multimedia/win32/SpeechEngineRecord.h"
#include "platform/Speech.h"

namespace {

using Voices = std::vector<std::pair<std::string, std::string>>;

// Records each word event's start and length.
class WordListener : public KThing {
public:
    bool handleEvent(KEvent& event) override
    {
        if (!dynamic_cast<KMediaFeedbackEvent*>(&event))
            return false;
        // A wrong media type fails the test, but the pair is still recorded, so the word
        // comparison can go on.
        EXPECT_EQ(event.getParameter(KString(kMediaTypeParameter)).getString(), KString("Speech"));
        words.push_back({ event.getParameter(KString(kWordStartParameter)).getLong(),
            event.getParameter(KString(kWordLengthParameter)).getLong() });
        return true;
    }
    std::vector<std::pair<int32_t, int32_t>> words;
};

// Test voices over espeak-ng's, a support opened on them, and the media
// manager's passes driving the speech until it ends.
class SpeechMediumTest : public ::testing::Test, public MediaFixture {
protected:
    // The names are given out of order, so that a sorted list can be told from one kept as given.
    void SetUp() override { useVoices({ { "Zeta", "English (Great Britain)" }, { "Alpha", "German" }, { "Mike", "English (America)" } }); }
    void TearDown() override
    {
        // getSpeechSupport() is called only when a support exists; the release and the reset of
        // the voices run either way.
        if (KSpeechSupport::hasSpeechSupport())
            KSpeechSupport::getSpeechSupport().close();
        KSpeechSupport::releaseSpeechSupport();
        speech5SetTestVoices(nullptr);
    }
    void useVoices(const Voices& voices)
    {
        // The voices are set before the support is created and opened, since its list of names is
        // drawn from them.
        speech5SetTestVoices(&voices);
        KSpeechSupport::createSpeechSupport();
        KSpeechSupport::getSpeechSupport().setEngines(7);
        KSpeechSupport::getSpeechSupport().open();
    }
    KSpeechPtr make(const char* voice)
    {
        KSpeechPtr s(new KSpeech());
        s->setVoice(KString(voice));
        return s;
    }
    std::vector<std::pair<int32_t, int32_t>> speakToTheEnd(KSpeech& s, const char* text, bool feedback = true)
    {
        KThingPtr hold(new WordListener());
        auto& listener = static_cast<WordListener&>(*hold);
        s.getFeedbackTargets().append(listener);
        // The flag is set for true but not cleared for false, so passing false works only on a
        // speech that has not had it set before.
        if (feedback)
            s.getFlags().set(KAbstractMedia::WordFeedbackFlag);
        s.setText(KString(text));
        s.play();
        // Any state but Playing ends the loop, so a speech that could not start returns at once
        // with no words.
        while (s.getState() == KAbstractMedia::Playing)
            app().runOnce();
        return listener.words;
    }
    static std::string textOf(const KString& s) { return s.getText() ? s.getText() : ""; }
};

TEST_F(SpeechMediumTest, SupportListsTheVoicesSortedAndDefaultsToTheFirst)
{
    KSpeechSupport& support = KSpeechSupport::getSpeechSupport();
    EXPECT_EQ(support.openEngines, uint32_t(KSpeechSupport::SpeechAPI5));
    ASSERT_EQ(support.voices.getSize(), 3);
    EXPECT_EQ(textOf(support.getVoiceAt(0)), "Alpha");
    EXPECT_EQ(textOf(support.getVoiceAt(2)), "Zeta");
    EXPECT_EQ(textOf(support.getDefaultVoice()), "Alpha");
    EXPECT_TRUE(support.hasVoice(KString("Zeta")));
    // Names are matched with their case: "zeta" is not "Zeta".
    EXPECT_FALSE(support.hasVoice(KString("zeta")));
    EXPECT_EQ(support.indexOfVoice(KString("Nobody")), -1);
    EXPECT_FALSE(support.isEngineAvailable(KSpeechSupport::SpeechAPI4));
    EXPECT_TRUE(support.isEngineAvailable(KSpeechSupport::SpeechAPI5));
    support.close();
    EXPECT_EQ(support.openEngines, 0u);
    // Closing clears the open engines but keeps the list of voices.
    EXPECT_EQ(support.voices.getSize(), 3);

    // No voices at all: "Default", which no engine knows.
    KSpeechSupport::releaseSpeechSupport();
    useVoices({});
    EXPECT_EQ(KSpeechSupport::getSpeechSupport().voices.getSize(), 0);
    EXPECT_EQ(textOf(KSpeechSupport::getSpeechSupport().getDefaultVoice()), "Default");
    // With no voice chosen, the speech has the support's default. No engine can load "Default", so
    // play() leaves it Closed and no event is sent.
    KSpeechPtr s(new KSpeech());
    EXPECT_TRUE(speakToTheEnd(*s, "hello").empty());
    EXPECT_EQ(s->getState(), KAbstractMedia::Closed);
}

TEST_F(SpeechMediumTest, WordEventsNameEachWrittenWordWithItsSeparator)
{
    struct Case {
        const char* text;
        std::vector<std::pair<int32_t, int32_t>> want;
    };
    // Each word takes at most one separator. In "well-known; fact" the hyphen belongs to the first
    // word (0, 5) and the semicolon to the second (5, 6); the space at 11 belongs to neither, and
    // "fact" starts at 12.
    const Case cases[] = {
        { "Hello world", { { 0, 6 }, { 6, 5 } } },
        // A one-character word gets its separator, as on speech API 4.
        { "a big cat", { { 0, 2 }, { 2, 4 }, { 6, 3 } } },
        { "in the house", { { 0, 3 }, { 3, 4 }, { 7, 5 } } },
        { "well-known; fact", { { 0, 5 }, { 5, 6 }, { 12, 4 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KSpeechPtr s = make("Zeta");
        s->play(); // no text yet: loaded, not started
        EXPECT_EQ(s->getState(), KAbstractMedia::Loaded);
        EXPECT_EQ(speakToTheEnd(*s, c.text), c.want);
        EXPECT_TRUE(s->isDonePlaying());
        // Reaching the end leaves the speech loaded, so it can be played again without loading.
        EXPECT_EQ(s->getState(), KAbstractMedia::Loaded);
    }
}

// A loop held back while several words, or the last word and the end,
// fall due still tells every word, in order, on its next pass.
TEST_F(SpeechMediumTest, ALatePassStillTellsEveryWordHeard)
{
    KSpeechPtr s = make("Zeta");
    KThingPtr hold(new WordListener());
    auto& listener = static_cast<WordListener&>(*hold);
    s->getFeedbackTargets().append(listener);
    s->getFlags().set(KAbstractMedia::WordFeedbackFlag);
    s->setText(KString("one two three four"));
    s->play();
    ASSERT_EQ(s->getState(), KAbstractMedia::Playing);
    // No pass at all until the voice has been heard to its end.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto* record = static_cast<SpeechEngineRecord*>(s->getNativeHandle());
    ASSERT_NE(record, nullptr);
    // waitMessage() lets time pass without a media pass, which runOnce() would bring. The time
    // limit keeps a voice that is never done from holding the test here.
    while (platform::getSpeakerStatus(record->voice) != platform::SpeakerStatus::Done
        && std::chrono::steady_clock::now() < until)
        platform::waitMessage(20);
    while (s->getState() == KAbstractMedia::Playing)
        app().runOnce();
    // "three" starts at 8 and counts 6 with its space, so "four" starts at 14.
    EXPECT_EQ(listener.words, (std::vector<std::pair<int32_t, int32_t>> { { 0, 4 }, { 4, 4 }, { 8, 6 }, { 14, 4 } }));
}

TEST_F(SpeechMediumTest, WithoutFlagFourNoWordEvents)
{
    KSpeechPtr s = make("Zeta");
    // The listener is attached as in the other tests and only the flag is left out, so the empty
    // list comes from the flag.
    EXPECT_TRUE(speakToTheEnd(*s, "Hello world", false).empty());
}

TEST_F(SpeechMediumTest, RateAndVolumeTables)
{
    struct Rate {
        uint16_t percent;
        uint32_t wordsPerMinute;
    };
    // Rate steps -10, -10, 0, 10: 175 x 3^(r/10) within 80..450.
    for (Rate r : { Rate { 0, 80 }, Rate { 4, 80 }, Rate { 50, 175 }, Rate { 75, 303 }, Rate { 100, 450 } }) {
        SCOPED_TRACE(r.percent);
        KSpeechPtr s = make("Zeta");
        s->setSpeed(r.percent / 100.0);
        s->load();
        auto* record = static_cast<SpeechEngineRecord*>(s->getNativeHandle());
        ASSERT_NE(record, nullptr);
        // For 75 the step is 5: 175 x 3^0.5 = 303.1, so 303. For 100 the product is 525, held to
        // 450; for 0 it is 58.3, raised to 80.
        EXPECT_EQ(platform::getSpeakerRate(record->voice), r.wordsPerMinute);
        // The same 0.5 is expected for all five speeds: getSpeed() does not give back what
        // setSpeed() was told, so the rate has to be read from the speaker.
        EXPECT_EQ(s->getSpeed(), 0.5);
    }
    KSpeechPtr s = make("Zeta");
    s->setVolume(1.5); // closed: still clamped
    EXPECT_EQ(s->getVolume(), 1.0);
    s->setVolume(-1);
    EXPECT_EQ(s->getVolume(), 0.0);
    // A level set while closed is kept and reaches the speaker on loading.
    s->setVolume(0.37);
    s->load();
    auto* record = static_cast<SpeechEngineRecord*>(s->getNativeHandle());
    EXPECT_EQ(platform::getSpeakerVolume(record->voice), 37u);
    // The same clamp applies while loaded, and the speaker gets the clamped level at once.
    s->setVolume(1.5);
    EXPECT_EQ(platform::getSpeakerVolume(record->voice), 100u);
    EXPECT_EQ(s->getVolume(), 1.0);
}

TEST_F(SpeechMediumTest, VoiceChoiceUnloadsOnlyForAnotherInstalledVoice)
{
    KSpeechPtr s = make("Zeta");
    s->setText(KString("one two three four five six"));
    s->play();
    ASSERT_EQ(s->getState(), KAbstractMedia::Playing);
    s->setVoice(KString("Zeta"));
    EXPECT_EQ(s->getState(), KAbstractMedia::Playing);
    // A name that leads to no installed voice is ignored: the voice stays and the speech plays on.
    s->setVoice(KString("Nobody"));
    EXPECT_EQ(s->getState(), KAbstractMedia::Playing);
    EXPECT_EQ(textOf(s->getVoice()), "Zeta");
    // "Fred" is not in the list but leads to the installed "Mike". That is another voice, so the
    // speech is unloaded and its native handle is gone.
    s->setVoice(KString("Fred"));
    EXPECT_EQ(textOf(s->getVoice()), "Mike");
    EXPECT_EQ(s->getState(), KAbstractMedia::Closed);
    EXPECT_EQ(s->getNativeHandle(), nullptr);
}

TEST_F(SpeechMediumTest, PauseHoldsAndStopWorksWhenPaused)
{
    KSpeechPtr s = make("Zeta");
    s->setText(KString("one two three four five six"));
    s->play();
    s->pause();
    EXPECT_EQ(s->getState(), KAbstractMedia::Paused);
    auto* record = static_cast<SpeechEngineRecord*>(s->getNativeHandle());
    EXPECT_EQ(record->state, 4u);
    // A paused voice still counts as speaking here, unlike on speech API 4, where
    // speech4IsSpeaking() is false while paused.
    EXPECT_TRUE(speech5IsSpeaking(record));
    EXPECT_FALSE(s->isDonePlaying());
    s->stop();
    EXPECT_EQ(s->getState(), KAbstractMedia::Loaded);
    // Stopping does not unload, so the record fetched before it can still be read.
    EXPECT_EQ(record->state, 1u);
    EXPECT_EQ(platform::getSpeakerStatus(record->voice), platform::SpeakerStatus::Done);
    // With no utterance under way, the word start is -1.
    EXPECT_EQ(s->getWordStart(), -1);
}

TEST_F(SpeechMediumTest, AVoiceNoEngineHasNeverLoads)
{
    KSpeechPtr s(new KSpeech());
    EXPECT_EQ(textOf(s->getVoice()), "Alpha");
    // The speech took its default voice while the support was open. With the engines closed,
    // play() cannot load it, and it counts as done, so a wait for its end would not hang.
    KSpeechSupport::getSpeechSupport().close();
    s->setText(KString("hello"));
    s->play();
    EXPECT_EQ(s->getState(), KAbstractMedia::Closed);
    EXPECT_TRUE(s->isDonePlaying());

    SpeechEngineRecord record;
    EXPECT_FALSE(speech5CreateVoice(nullptr, KString("Zeta")));
    EXPECT_FALSE(speech5CreateVoice(&record, KString("Nobody")));
    EXPECT_FALSE(record.voiceReady);
    EXPECT_EQ(record.voice, nullptr);
    EXPECT_FALSE(speech5SetVolume(nullptr, 50));
    // A record without a voice accepts a volume, whereas a null record is refused. The getters
    // differ again: null answers a word start of 0.
    EXPECT_TRUE(speech5SetVolume(&record, 50));
    EXPECT_EQ(speech5GetWordStart(nullptr), 0);
    EXPECT_EQ(speech5GetSpeed(&record), 50);
}

TEST_F(SpeechMediumTest, SpeakingAnEmptyTextStopsAndEmptiesIt)
{
    KSpeechPtr s = make("Zeta");
    s->speak(KString("Alpha"), KString("one two three four"));
    EXPECT_EQ(s->getState(), KAbstractMedia::Playing);
    EXPECT_EQ(textOf(s->getVoice()), "Alpha");
    // An empty text stops the utterance and is stored, but the voice named with it is not taken:
    // "Alpha" stays.
    s->speak(KString("Zeta"), KString(""));
    EXPECT_EQ(s->getState(), KAbstractMedia::Loaded);
    EXPECT_TRUE(s->getText().isEmpty());
    EXPECT_EQ(textOf(s->getVoice()), "Alpha");
    // With its text gone the speech has nothing to start, so it stays Loaded.
    s->play();
    EXPECT_EQ(s->getState(), KAbstractMedia::Loaded);
}

}
