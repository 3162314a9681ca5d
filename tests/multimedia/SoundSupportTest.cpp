/*
 * Checks how the sound support opens its engines and how the media manager opens and closes that
 * support as a whole. The engines wanted and the engines open are separate bit sets: a wanted
 * engine that is refused is missing from the open set. The first tests work on the sound support
 * directly, the later ones go through the manager, which refuses a second opening with error 4.
 * Closing through the manager also stops and unloads the media still in its list.
 */
#include <gtest/gtest.h>

#include "SoundFixture.h"
#include "core/KFileType.h"
#include "multimedia/win32/CSoundDevice.h"
#include "core/KError.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

namespace {

class SoundSupportTest : public ::testing::Test, public SoundFixture {
public:
    SoundSupportTest() : SoundFixture(0) { }
    KSoundSupport& support() { return KSoundSupport::getSoundSupport(); }
};

TEST_F(SoundSupportTest, OpensTheEnginesOfItsSet)
{
    struct Case {
        const char* name;
        uint32_t engines;
        bool refuseSession;
        uint32_t open;
        bool thread;
    };
    // With all four bits wanted, 15, the open set is 14 = 8 + 4 + 2, so bit 1 is not reported as
    // open. Refusing Media Foundation takes away bit 8 and leaves 6. The DirectSound thread exists
    // in the rows whose open set has bit 2: 14 and 6, but not 4 or 0.
    const Case cases[] = {
        {"all", 15, false, 14, true},
        {"withoutTheSession", 15, true, 6, true},
        {"movieToolboxOnly", 4, false, 4, false},
        {"none", 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in every round, also to false, so that the refusal of the second row does not carry
        // over into the third.
        setMediaEngineRefused(KMediaEngine::MediaFoundation, c.refuseSession);
        support().setEngines(c.engines);
        support().open();
        EXPECT_EQ(support().getOpenEngines(), c.open);
        EXPECT_EQ(support().getDirectSoundState()->thread != nullptr, c.thread);
        EXPECT_EQ(isMediaFoundationBound(), (c.open & 8) != 0);
        support().close();
        EXPECT_EQ(support().getOpenEngines(), 0u);
        EXPECT_FALSE(isMediaFoundationBound()) << "unbinding releases the binding";
    }
}

// Openings are not counted: after two of them, a single close() ends the thread.
TEST_F(SoundSupportTest, OpenTwiceKeepsOneThreadAndCloseWithoutOpenDoesNothing)
{
    support().close();
    EXPECT_EQ(support().getOpenEngines(), 0u);
    support().setEngines(2);
    support().open();
    std::thread* first = support().getDirectSoundState()->thread;
    ASSERT_NE(first, nullptr);
    support().open();
    EXPECT_NE(support().getDirectSoundState()->thread, nullptr);
    EXPECT_TRUE(support().getDirectSoundState()->soundDevice->hasDevice());
    support().close();
    EXPECT_EQ(support().getDirectSoundState()->thread, nullptr);
}

TEST_F(SoundSupportTest, WithoutADeviceTheEngineStillCountsAsOpen)
{
    // The last argument makes setenv overwrite a driver that is already set.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    support().setEngines(2);
    support().open();
    EXPECT_EQ(support().getOpenEngines(), 2u);
    // The device is tried with the first sound made.
    KSoundPtr s(new KSound());
    // Mode 1 plays from a sound buffer, which is what needs the device.
    s->setStreamingMode(1);
    KPath p;
    p.setFromNativeString(KString(soundFile("a.wav", 0.1).c_str()));
    s->createFromFile(KFileReference(p));
    s->play();
    // The environment belongs to the whole process, so the working driver is put back right after
    // the failed play and before the checks.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_EQ(s->getState(), KAbstractMedia::Closed);
    EXPECT_FALSE(platform::isSoundDeviceStarted());
}

// The order of the kinds is part of the contract, so the entries are compared by index. Letter
// case is not compared.
TEST_F(SoundSupportTest, FileKindsInTheirOrder)
{
    KBag kinds;
    support().getFileExtensions(kinds);
    const char* want[] = {"WAV", "AIF", "AIFF", "MP3", "MIDI", "MID", "WMA", "M4A"};
    ASSERT_EQ(kinds.getSize(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_STRCASEEQ(static_cast<KFileType&>(kinds[i]).getExtension().getText(), want[i]) << "stored in lower case";
    KBag record;
    support().getRecordFileExtensions(record);
    ASSERT_EQ(record.getSize(), 1);
    KBag devices;
    support().getInputDevices(devices);
    // The device list comes in groups of three entries. A machine without an input device gives 0,
    // which passes too.
    EXPECT_EQ(devices.getSize() % 3, 0);
}

class MediaSupportSwitchingTest : public SoundSupportTest {};

TEST_F(MediaSupportSwitchingTest, StartOpensOnceAndRefusesAgain)
{
    ErrorRecorder errors;
    // Flag 2 asks for the sound support. The open set then reads 2 | 8 = 10, where 8 marks the
    // supports as open whatever was wanted.
    manager().startMediaSupport(2);
    EXPECT_EQ(manager().getOpenMediaSupport(), 2u | 8u);
    EXPECT_EQ(support().getEngines(), 15u);
    EXPECT_EQ(support().getOpenEngines(), 14u);
    // Starting is made of two steps, choosing the supports and opening them. Each refuses on its
    // own, so two reports arrive, in that order.
    manager().startMediaSupport(2);
    EXPECT_EQ(errors.reports(),
              (std::vector<ErrorRecorder::Report>{{4, "KMediaManager::setActiveMediaSupport(KMediaSupportFlagSet F)"},
                                                  {4, "void KMediaManager::openMediaSupport()"}}));
    manager().closeMediaSupport();
    EXPECT_EQ(manager().getOpenMediaSupport(), 0u);
    EXPECT_EQ(support().getOpenEngines(), 0u);
    manager().openMediaSupport();
    EXPECT_EQ(support().getOpenEngines(), 14u) << "opened again";
    manager().closeMediaSupport();
}

// Error 4 is shown and the program goes on, whatever the table's severity.
TEST_F(MediaSupportSwitchingTest, ReopeningIsRefusedWithoutEndingTheProgram)
{
    const int32_t mode = getErrorMode();
    initErrorTable();
    MessageBoxAnswerer boxes;
    manager().startMediaSupport(2);
    manager().openMediaSupport();
    manager().setActiveMediaSupport(1);
    // Restored before the ASSERT below, which leaves the test at once when it fails and would
    // otherwise leave the changed mode to later tests.
    setErrorMode(mode);
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].caption, "void KMediaManager::openMediaSupport()");
    EXPECT_EQ(boxes.boxes()[1].caption, "KMediaManager::setActiveMediaSupport(KMediaSupportFlagSet F)");
    EXPECT_EQ(manager().getActiveMediaSupport(), 2u);
    manager().closeMediaSupport();
}

// Opening with an empty set still sets the mark 8. That mark is what makes the later choice of 7
// fail, so the active set stays 0.
TEST_F(MediaSupportSwitchingTest, NothingWantedStillMarksTheSupportsOpen)
{
    ErrorRecorder errors;
    manager().setActiveMediaSupport(0);
    manager().openMediaSupport();
    EXPECT_EQ(manager().getOpenMediaSupport(), 8u);
    EXPECT_TRUE(errors.empty());
    manager().setActiveMediaSupport(7);
    EXPECT_TRUE(errors.hasCode(4));
    EXPECT_EQ(manager().getActiveMediaSupport(), 0u);
    manager().closeMediaSupport();
}

TEST_F(MediaSupportSwitchingTest, CloseStopsAndUnloadsEveryMediumFirst)
{
    manager().startMediaSupport(2);
    KSoundPtr playing(sound(soundFile("a.wav", 2.0)));
    // One sound plays from a buffer and the other in the default mode, so closing is tried on both
    // paths, and on a playing as well as a paused medium.
    playing->setStreamingMode(1);
    playing->play();
    KSoundPtr paused(sound(soundFile("b.wav", 2.0)));
    paused->play();
    paused->pause();
    ASSERT_EQ(manager().getMedia().getSize(), 2);
    manager().closeMediaSupport();
    EXPECT_EQ(manager().getMedia().getSize(), 0);
    EXPECT_EQ(playing->getState(), KAbstractMedia::Closed);
    EXPECT_EQ(paused->getState(), KAbstractMedia::Closed);
}

}
