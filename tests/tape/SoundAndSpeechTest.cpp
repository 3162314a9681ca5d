/*
 * Tests the sound and speech elements of a tape, from their stored bytes to their behaviour while
 * the tape runs. The record tests build the expected blocks by hand, compare them with what an
 * element writes, and read such blocks back. The playing tests start an element on the fixture's
 * tape and poll it: with the waiting flag set the tape keeps a playing object until the medium is
 * done, without it the tape is free at once. Sound support, speech support, the preferences and
 * the media manager are shared by the whole program, so tests that depend on them set them up
 * before making elements.
 */
#include "tape/MediaElementFixture.h"

#include "app/tape/TumbalSound.h"
#include "app/tape/WaitObject.h"
#include "app/tape/TumbalSpeech.h"
#include "core/KStringBag.h"
#include "platform/Speech.h"
#include "support/MessageBoxAnswerer.h"


using namespace tapebytes;

namespace {

class SoundAndSpeechTest : public MediaElementFixture { };

// The order of the parts is the stored order: base element of type 6, file reference, one byte for
// waiting, then the volume. The bookmark is fixed to "S", so an element compared with this block
// must carry that bookmark.
Bytes soundBlock(const Bytes& reference, bool wait, double volume, bool enabled = true)
{
    return block("TumbalSound",
        { section(1, cat({ tapeObjectBlock(6, enabled, "S"), reference, Bytes { uint8_t(wait) }, doubleBE(volume) })) });
}

// Like the sound's block, but with type 4, text and voice in place of the file reference, an empty
// bookmark and the element enabled.
Bytes speechBlock(const std::string& text, const std::string& voice, bool wait, double volume)
{
    return block("TumbalSpeech", { section(1, cat({ tapeObjectBlock(4, true, ""), stringBlock(text),
                                                  stringBlock(voice), Bytes { uint8_t(wait) }, doubleBE(volume) })) });
}

TEST_F(SoundAndSpeechTest, SoundRecordAsLaidOut)
{
    const KPath file = soundFile("Bell.WAV", 0.05);
    TumbalSoundPtr sound(soundOf(file, false));
    sound->setVolume(0.25);
    sound->setBookmark(KString("S"));
    // The reference writes its own bytes, so this test pins down where it stands in the record and
    // not how it is laid out inside.
    const Bytes reference = written([&](KFile& f) { KFileReference(file).writeToFile(f, 1); });
    const Bytes expected = soundBlock(reference, false, 0.25);
    EXPECT_EQ(hex(written([&](KFile& f) { sound->writeToFile(f, 1); })), hex(expected));

    TumbalSoundPtr back(new TumbalSound());
    // Disabled, not waiting and 0.25 all differ from a new sound's start values (enabled, waiting,
    // 1.0), so a field that was skipped in reading would show.
    read(soundBlock(reference, false, 0.25, false), [&](KFile& f) { back->readFromFile(f); });
    EXPECT_EQ(back->getType(), TapeObject::kSound);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(back->getBookmark() == "S");
    EXPECT_EQ(back->getFileReference().getPath(), file);
    EXPECT_FALSE(back->getWaitUntilFinished());
    EXPECT_EQ(back->getVolume(), 0.25);
    // Reading a record does not load the file; the medium comes with loadSound or start.
    EXPECT_FALSE(back->hasSound());
}

TEST_F(SoundAndSpeechTest, SpeechRecordAsLaidOutHandsItsSettingsToTheMedium)
{
    TumbalSpeechPtr speech(new TumbalSpeech());
    speech->setText(KString("Good morning"));
    // A voice name nobody has is still written as given, so a story keeps its voice on a computer
    // that lacks it.
    speech->setVoice(KString("Nobody"));
    const KString known = voiceAt(0);
    speech->setWaitUntilFinished(false);
    speech->setVolume(0.5);
    const Bytes expected = speechBlock("Good morning", "Nobody", false, 0.5);
    EXPECT_EQ(hex(written([&](KFile& f) { speech->writeToFile(f, 1); })), hex(expected));

    TumbalSpeechPtr back(new TumbalSpeech());
    read(speechBlock("Read back", known.getText(), true, 0.75), [&](KFile& f) { back->readFromFile(f); });
    EXPECT_EQ(back->getType(), TapeObject::kSpeech);
    EXPECT_TRUE(back->getText() == "Read back");
    EXPECT_TRUE(back->getWaitUntilFinished());
    EXPECT_EQ(back->getVolume(), 0.75);
    // The element and its medium each hold text, voice and volume. Reading must set both, or the
    // element would show one thing and speak another.
    EXPECT_TRUE(back->getSpeech().getText() == "Read back");
    EXPECT_TRUE(back->getVoice() == known);
    EXPECT_TRUE(voiceOf(*back) == known);
    EXPECT_EQ(back->getSpeech().getVolume(), 0.75);
}

// A record whose first section is not 1, or that ends early, leaves the
// start values; the reader still stops at the record's end.
TEST_F(SoundAndSpeechTest, RecordsOfOtherSectionsKeepTheStartValues)
{
    // The section carries a disabled element with bookmark "X", so the checks for start values
    // would notice if section 2 were read as section 1.
    const Bytes soundOther = block("TumbalSound", { section(2, cat({ tapeObjectBlock(6, false, "X"), longBE(7) })) });
    const Bytes speechOther = block("TumbalSpeech", { section(3, stringBlock("never")) });
    // Four bytes behind the record. The stop position must equal the record's size, or whatever
    // follows in a story would be read from the wrong place.
    const Bytes following = longBE(0x12345678);

    TumbalSoundPtr sound(new TumbalSound());
    int32_t stopped = 0;
    read(cat({ soundOther, following }), [&](KFile& f) { sound->readFromFile(f); }, &stopped);
    EXPECT_EQ(stopped, int32_t(soundOther.size()));
    EXPECT_TRUE(sound->isEnabled());
    EXPECT_TRUE(sound->getWaitUntilFinished());
    EXPECT_EQ(sound->getVolume(), 1.0);
    EXPECT_TRUE(sound->getFileReference().getPath().isEmpty());

    TumbalSpeechPtr speech(new TumbalSpeech());
    read(cat({ speechOther, following }), [&](KFile& f) { speech->readFromFile(f); }, &stopped);
    EXPECT_EQ(stopped, int32_t(speechOther.size()));
    EXPECT_TRUE(speech->getText() == "Hello, I'm talking to you!");
    EXPECT_TRUE(speech->getSpeech().getText() == "Hello, I'm talking to you!");
}

// The tape's copy: settings and file copied, the enabled flag kept, the
// bookmark and the medium the copy's own.
TEST_F(SoundAndSpeechTest, TapeCopiesKeepTheEnabledFlagAndTakeTheirOwnMedia)
{
    const KPath file = soundFile("Bell.WAV", 0.05);
    TumbalSoundPtr sound(soundOf(file, false));
    sound->setVolume(0.3);
    sound->setBookmark(KString("B"));
    sound->disable();
    // The original holds a loaded medium when it is copied, which gives the check that the copy
    // has no sound its meaning.
    sound->loadSound();
    ASSERT_TRUE(sound->hasSound());
    TumbalSpeechPtr speech(new TumbalSpeech());
    speech->setText(KString("Copied words"));
    speech->setVoice(voiceAt(1));
    speech->setVolume(0.4);
    speech->disable();
    tape->insertTapeObject(*sound);
    tape->insertTapeObject(*speech);

    // Copying the tape copies its elements, in the same order: the sound at 0, the speech at 1.
    TapePtr copy(new Tape(*tape));
    ASSERT_EQ(copy->getSize(), 2);
    auto& s = static_cast<TumbalSound&>(copy->getTapeObjectAt(0));
    auto& p = static_cast<TumbalSpeech&>(copy->getTapeObjectAt(1));
    EXPECT_FALSE(s.isEnabled());
    EXPECT_TRUE(s.getBookmark().isEmpty());
    EXPECT_FALSE(s.getWaitUntilFinished());
    EXPECT_EQ(s.getVolume(), 0.3);
    EXPECT_EQ(s.getFileReference().getPath(), file);
    // Equal paths but separate reference objects, so a change to one element's reference does not
    // reach the other.
    EXPECT_NE(&s.getFileReference(), &sound->getFileReference());
    EXPECT_FALSE(s.hasSound());
    EXPECT_FALSE(p.isEnabled());
    EXPECT_TRUE(p.getText() == "Copied words");
    EXPECT_TRUE(p.getSpeech().getText() == "Copied words");
    EXPECT_TRUE(p.getVoice() == voiceAt(1));
    EXPECT_TRUE(voiceOf(p) == voiceAt(1));
    EXPECT_NE(&p.getSpeech(), &speech->getSpeech());

    // The elements' own copy constructors are held to the same rules as the copy made through the
    // tape.
    TumbalSound constructed(*sound);
    EXPECT_FALSE(constructed.isEnabled());
    EXPECT_TRUE(constructed.getBookmark().isEmpty());
    TumbalSpeech constructedSpeech(*speech);
    EXPECT_FALSE(constructedSpeech.isEnabled());
    EXPECT_TRUE(constructedSpeech.getSpeech().getText() == "Copied words");
}

TEST_F(SoundAndSpeechTest, SoundMediaFiles)
{
    const KPath file = soundFile("Bell.WAV", 0.05);
    TumbalSoundPtr sound(soundOf(file, true));
    KStringBag names;
    sound->collectMediaFiles(names);
    ASSERT_EQ(names.getSize(), 1);
    EXPECT_TRUE(sound->referencesFile(KString("Bell.WAV")));
    EXPECT_FALSE(sound->referencesFile(KString("Other.WAV")));
    KPath other = soundFile("Other.WAV", 0.05);
    // The first argument must name the file the element uses now. The sound uses Bell.WAV, so
    // replacing Other.WAV is refused; the next call names Bell.WAV and succeeds.
    EXPECT_FALSE(sound->replaceFileReference(other, file));
    EXPECT_TRUE(sound->replaceFileReference(file, other));
    EXPECT_EQ(sound->getFileReference().getPath(), other);

    // Without a reference every operation leaves the element alone.
    sound->clearFileReference();
    KStringBag none;
    sound->collectMediaFiles(none);
    EXPECT_EQ(none.getSize(), 0);
    EXPECT_FALSE(sound->referencesFile(KString("Other.WAV")));
    EXPECT_FALSE(sound->replaceFileReference(other, file));
    KPath last;
    EXPECT_FALSE(sound->locateMediaFiles(other, last));
    // Starting without a file must neither fail nor leave a medium behind.
    sound->start();
    EXPECT_FALSE(sound->hasSound());
}

TEST_F(SoundAndSpeechTest, WaitingSoundHoldsTheTapeUntilItWasHeard)
{
    TumbalSoundPtr sound(soundOf(soundFile("Half.WAV", 0.5), true));
    sound->setVolume(0.6);
    startOnTape(*sound);
    ASSERT_TRUE(sound->hasSound());
    EXPECT_TRUE(sound->getSound().isPlaying());
    EXPECT_EQ(sound->getSound().getVolume(), 0.6);
    EXPECT_TRUE(tape->hasPlayingObject());
    const double took = pollUntilDone(*sound);
    EXPECT_FALSE(tape->hasPlayingObject());
    // The file lasts 0.5 seconds. The lower bound leaves 0.1 for coarse timing, and the upper one
    // catches a tape held long after the sound has ended.
    EXPECT_GT(took, 0.4) << "held for the sound's length";
    EXPECT_LT(took, 3.0);
    EXPECT_FALSE(sound->hasSound()) << "ended: the medium is let go";
}

// Without waiting the tape moves on at once and the sound plays on; a
// second start reuses the held medium and plays it again.
TEST_F(SoundAndSpeechTest, SoundWithoutWaitingPlaysOnBesideTheTape)
{
    TumbalSoundPtr sound(soundOf(soundFile("Short.WAV", 0.3), false));
    startOnTape(*sound);
    EXPECT_FALSE(tape->hasPlayingObject());
    ASSERT_TRUE(sound->hasSound());
    // Kept to compare addresses after the second start: the same address means the medium was
    // reused and not made anew.
    KSound* first = &sound->getSound();
    EXPECT_TRUE(first->isPlaying());
    sound->poll();
    EXPECT_TRUE(first->isPlaying()) << "polling does not stop it";
    EXPECT_TRUE(runWhile([&] { return first->isPlaying(); }));
    EXPECT_TRUE(sound->hasSound()) << "kept until the element ends";

    // The first playing has run out but the element was not ended, so it still holds the medium.
    // This start has to play it from there without loading another.
    startOnTape(*sound);
    EXPECT_EQ(&sound->getSound(), first);
    EXPECT_TRUE(first->isPlaying());
    first->pause();
    EXPECT_FALSE(first->isPlaying());
    first->resume();
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(runWhile([&] { return first->isPlaying(); }));
    // Ending the element is what lets the medium go; the sound running out by itself did not.
    sound->end();
    EXPECT_FALSE(sound->hasSound());
}

// A looping story with a sound playing on beside the tape, a waiting sound
// and a wait for the sounds, on the program's engines. The sound beside has
// ended before each round ends; its element keeps the medium, which plays
// whole again in the next round, so the wait for it ends every time.
TEST_F(SoundAndSpeechTest, ALoopingStoryPlaysItsSoundsEveryRound)
{
    KSoundSupport& support = KSoundSupport::getSoundSupport();
    // The engines are chosen while the support is closed and take effect with the open that
    // follows. The elements are made after that, so their sounds use the new choice.
    support.close();
    support.setEngines(15);
    support.open();
    TumbalSoundPtr beside(soundOf(soundFile("Beside.WAV", 0.2), false));
    TumbalSoundPtr waiting(soundOf(soundFile("Waiting.WAV", 0.3), true));
    WaitObjectPtr wait(new WaitObject());
    wait->setWaitSoundCompletion(true);
    wait->setWaitUserInput(false);
    for (TapeObject* e : std::initializer_list<TapeObject*>{beside.getObjectPointer(), waiting.getObjectPointer(),
                                                            wait.getObjectPointer()}) {
        // The position goes behind the last element before each insert, which keeps the order of
        // the list: sound beside, waiting sound, wait.
        tape->setPosition(tape->getSize());
        tape->insertTapeObject(*e);
    }
    tape->setFlag(Tape::kLooping);
    tape->start(0);
    // hasSound is asked first because the element has no medium until the tape has started it.
    auto besidePlays = [&] { return beside->hasSound() && beside->getSound().isPlaying(); };
    // Beside.WAV lasts 0.2 seconds and Waiting.WAV 0.3, so in each round there is about 0.1 second
    // in which the first is silent and the tape still runs. The second runWhile of a round ends in
    // that gap, and the first runWhile of the next round waits there until the sound starts again.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(runWhile([&] { return !besidePlays(); })) << "started";
        auto* r = static_cast<KSoundEngineRecord*>(beside->getSound().getNativeHandle());
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->player, nullptr) << "on the session player, as in the programs";
        ASSERT_TRUE(runWhile(besidePlays)) << "played to its end";
        // The sound beside has ended, yet the tape must still be running, as it loops.
        EXPECT_TRUE(tape->isPlaying());
    }
    // A looping tape does not end by itself.
    tape->stop();
}

// A missing file plays nothing and moves on whatever the waiting flag.
TEST_F(SoundAndSpeechTest, MissingSoundFileMovesOnAtOnce)
{
    KPath missing;
    missing.setFromNativeString(KString((folder / "Gone.WAV").string().c_str()));
    for (bool wait : { true, false }) {
        SCOPED_TRACE(wait);
        TumbalSoundPtr sound(soundOf(missing, wait));
        // Loading is tried by itself first, so a failure here is told apart from one in the start
        // below.
        sound->loadSound();
        EXPECT_FALSE(sound->hasSound());
        startOnTape(*sound);
        EXPECT_FALSE(tape->hasPlayingObject());
        EXPECT_FALSE(sound->hasSound());
    }
}

// A file that exists but is no sound: with waiting the element ends on its
// next poll, as the medium does not play.
TEST_F(SoundAndSpeechTest, DamagedSoundFileEndsOnThePoll)
{
    // The stream is a temporary: it is closed at the end of this statement, so the whole text is
    // in the file before the sound is started.
    std::ofstream(folder / "Bad.WAV") << "not a sound at all";
    KPath bad;
    bad.setFromNativeString(KString((folder / "Bad.WAV").string().c_str()));
    TumbalSoundPtr sound(soundOf(bad, true));
    startOnTape(*sound);
    sound->poll();
    EXPECT_FALSE(tape->hasPlayingObject());
}

// The percentage from the preferences counts only when the custom flag is set and the value is
// neither -1 nor 50; then it is divided by 100, so 49 gives 0.49. Otherwise the medium keeps its
// own speed. The neighbours 49 and 51 show that 50 alone is the exception.
TEST_F(SoundAndSpeechTest, SpeedRule)
{
    struct Case {
        bool custom;
        int16_t percent;
        double speed; // negative: the medium's own
    };
    const Case cases[] = {
        { false, -1, -1 },
        { false, 70, -1 },
        { true, -1, -1 },
        { true, 50, -1 },
        { true, 49, 0.49 },
        { true, 51, 0.51 },
        { true, 10, 0.10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.custom) + " " + std::to_string(c.percent));
        // The preferences must be set before the speech is made, since its medium takes the speed
        // on construction.
        setSpeedPreferences(c.custom, c.percent);
        TumbalSpeechPtr speech(new TumbalSpeech());
        KExtendedSpeech& medium = speech->getSpeech();
        const double own = medium.getSpeed();
        EXPECT_DOUBLE_EQ(medium.getStoredSpeed(), c.speed < 0 ? own : c.speed) << "made";
        // Moves the medium away from the rule's speed, to show that start applies the preferences
        // again: with 49 percent the stored speed goes from 0.2 back to 0.49.
        medium.setSpeed(0.2);
        speech->start();
        EXPECT_DOUBLE_EQ(medium.getStoredSpeed(), c.speed < 0 ? medium.getSpeed() : c.speed) << "started";
        medium.stop();
    }
}

TEST_F(SoundAndSpeechTest, NewSpeechSaysTheGreetingInTheLastVoice)
{
    KPreferences p;
    p.setString("LastUsedVoice", voiceAt(1));
    // Saved before the speech is made, because a new speech takes its voice from the stored
    // preferences.
    p.save("MainPreferences");
    TumbalSpeechPtr speech(new TumbalSpeech());
    EXPECT_TRUE(speech->getText() == "Hello, I'm talking to you!");
    EXPECT_TRUE(speech->getVoice() == voiceAt(1));
    EXPECT_TRUE(speech->getWaitUntilFinished());
    EXPECT_EQ(speech->getVolume(), 1.0);
    // A new speech has its medium ready and loaded with the greeting, before it is ever started.
    EXPECT_EQ(speech->getSpeech().getState(), KAbstractMedia::Loaded);
    EXPECT_TRUE(voiceOf(*speech) == voiceAt(1));
}

// Spoken for real: with waiting the tape stays until the voice has
// finished; a voice this computer lacks speaks in the default voice and
// the element keeps its own.
TEST_F(SoundAndSpeechTest, WaitingSpeechHoldsTheTapeUntilTheVoiceEnds)
{
    ASSERT_TRUE(TumbalSpeech::hasActiveEngine());
    TumbalSpeechPtr speech(new TumbalSpeech());
    speech->setText(KString("One two three."));
    speech->setVoice(KString("A voice from elsewhere"));
    speech->setVolume(0.8);
    startOnTape(*speech);
    KExtendedSpeech& medium = speech->getSpeech();
    EXPECT_TRUE(medium.isPlaying());
    // The medium falls back to the default voice while the element's own name stays, so saving the
    // story again does not lose the voice that was chosen.
    EXPECT_TRUE(voiceOf(*speech) == KSpeechSupport::getSpeechSupport().getDefaultVoice());
    EXPECT_TRUE(speech->getVoice() == "A voice from elsewhere");
    EXPECT_EQ(medium.getVolume(), 0.8);
    EXPECT_TRUE(tape->hasPlayingObject());
    const double took = pollUntilDone(*speech);
    EXPECT_FALSE(tape->hasPlayingObject());
    EXPECT_FALSE(medium.isPlaying());
    EXPECT_GT(took, 0.3) << "three words take a while to say";
}

// Two speeches in a row, the first without waiting: the first still
// speaks when the second starts; each has its own medium.
TEST_F(SoundAndSpeechTest, SpeechWithoutWaitingSpeaksOnWhileTheNextStarts)
{
    TumbalSpeechPtr first(new TumbalSpeech());
    first->setText(KString("First words are still being said."));
    first->setWaitUntilFinished(false);
    TumbalSpeechPtr second(new TumbalSpeech());
    second->setText(KString("Second."));
    startOnTape(*first);
    // Not waiting, so the tape is already free although the voice is still speaking.
    EXPECT_FALSE(tape->hasPlayingObject());
    EXPECT_TRUE(first->getSpeech().isPlaying());
    startOnTape(*second);
    EXPECT_TRUE(first->getSpeech().isPlaying());
    EXPECT_TRUE(second->getSpeech().isPlaying());
    EXPECT_NE(&first->getSpeech(), &second->getSpeech());
    // This differs from a sound, whose end lets its medium go: a speech keeps its medium and the
    // voice finishes its words.
    first->end();
    EXPECT_TRUE(first->getSpeech().isPlaying()) << "ending the element leaves the voice";
    pollUntilDone(*second);
    // The first voice must also come to its own end after its element has ended.
    EXPECT_TRUE(runWhile([&] { return first->getSpeech().isPlaying(); }));
}

// A story of many speeches holds no speaker's sound when opened; one that
// plays holds it until its voice ends.
TEST_F(SoundAndSpeechTest, SpeechesHoldTheirSoundOnlyWhileTheySpeak)
{
    ASSERT_TRUE(TumbalSpeech::hasActiveEngine());
    std::vector<Element> elements;
    for (int i = 0; i < 200; ++i)
        elements.push_back({ "TumbalSpeech", speechBlock("Say it.", "", true, 1.0) });
    TapePtr story(new Tape());
    read(tapeBlock(elements, 0, 20), [&](KFile& f) { story->readFromFile(f); });
    ASSERT_EQ(story->getSize(), 200);
    // Reading 200 speeches must not open any speaker sound, or a long story would use up the
    // system's sounds before it plays.
    EXPECT_EQ(platform::getLiveSpeakerRingCount(), 0u);

    // The story takes the place of the fixture's tape, so the element is started and polled on the
    // tape that holds it.
    tape = story;
    auto& first = static_cast<TumbalSpeech&>(story->getTapeObjectAt(0));
    startOnTape(first);
    EXPECT_TRUE(first.getSpeech().isPlaying());
    EXPECT_EQ(platform::getLiveSpeakerRingCount(), 1u);
    pollUntilDone(first);
    EXPECT_FALSE(first.getSpeech().isPlaying());
    EXPECT_EQ(platform::getLiveSpeakerRingCount(), 0u);
}

// Elements that go while silent take their speech out of the media
// manager, whether made, copied or read: nothing of a story read and let go
// stays behind.
TEST_F(SoundAndSpeechTest, SilentSpeechElementsLeaveNoMediumBehind)
{
    // A reference to the manager's live bag, so its size can be asked again after the elements are
    // gone.
    const KBag& media = KMediaManager::getMediaManager().getMedia();
    const int32_t before = media.getSize();
    {
        TumbalSpeechPtr made(new TumbalSpeech());
        TumbalSpeechPtr copy(new TumbalSpeech(*made));
        // The copy's medium is loaded as well, so a loaded but silent speech is covered beside the
        // made and the read one.
        copy->getSpeech().load();
        TapePtr story(new Tape());
        read(tapeBlock({ { "TumbalSpeech", speechBlock("Read", "", true, 1.0) } }, 0, 20),
            [&](KFile& f) { story->readFromFile(f); });
        ASSERT_EQ(story->getSize(), 1);
        // Makes sure the media were registered at all; without this the final comparison would
        // also hold if none had ever been added.
        EXPECT_GT(media.getSize(), before);
    }
    EXPECT_EQ(media.getSize(), before);
}

// Without an engine nothing is spoken and the element ends at once (with
// waiting, on its first poll); reading a story with speech tells the user
// once per run.
TEST_F(SoundAndSpeechTest, NoSpeechEngine)
{
    KSpeechSupport::getSpeechSupport().close();
    ASSERT_FALSE(TumbalSpeech::hasActiveEngine());
    MessageBoxAnswerer answerer;
    for (bool wait : { false, true }) {
        SCOPED_TRACE(wait);
        TumbalSpeechPtr speech(new TumbalSpeech());
        speech->setWaitUntilFinished(wait);
        startOnTape(*speech);
        EXPECT_FALSE(speech->getSpeech().isPlaying());
        // With waiting the tape is held after the start even though nothing speaks, and the poll
        // below frees it. Without waiting it is free at once.
        EXPECT_EQ(tape->hasPlayingObject(), wait);
        speech->poll();
        EXPECT_FALSE(tape->hasPlayingObject());
    }
    EXPECT_TRUE(answerer.boxes().empty()) << "the element itself reports nothing";

    // The report is given once per run, so an earlier test may have used it up; the reset makes
    // the count below start from nothing.
    TumbalSpeech::resetMissingEngineReport();
    const Bytes story = tapeBlock({ { "TumbalSpeech", speechBlock("a", "", true, 1.0) },
                                      { "TumbalSpeech", speechBlock("b", "", true, 1.0) } },
        0, 20);
    // Two readings of two speeches each make four elements without an engine, and still just one
    // message box.
    for (int run = 0; run < 2; ++run) {
        TapePtr read_(new Tape());
        read(story, [&](KFile& f) { read_->readFromFile(f); });
        EXPECT_EQ(read_->getSize(), 2);
    }
    ASSERT_EQ(answerer.boxes().size(), 1u);
    EXPECT_EQ(answerer.boxes()[0].text, "No Speech Synthesis is installed!");

    KSpeechSupport::getSpeechSupport().open();
    answerer.clear();
    // Reset again, so that the missing box is due to the open engine and not to the report having
    // been given already.
    TumbalSpeech::resetMissingEngineReport();
    TapePtr withEngine(new Tape());
    read(story, [&](KFile& f) { withEngine->readFromFile(f); });
    EXPECT_TRUE(answerer.boxes().empty());
}

}
