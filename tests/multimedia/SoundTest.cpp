/*
 * Plays real and damaged files through the sound class and checks which engine carries them and
 * which state they end in. In the default mode a file goes to the Media Foundation player first
 * and to a DirectShow graph if that is not available; in mode 1 it plays from a sound buffer. The
 * player works asynchronously: its session events arrive as thread messages, so the tests must
 * pump messages before a pending start, an end or a stop becomes visible. Looping file sounds also
 * need the manager's idle() to start them again. The event tests use the player directly and take
 * its messages off the queue by hand.
 */
#include <gtest/gtest.h>

#include "support/ErrorRecorder.h"
#include "SoundFixture.h"
#include "multimedia/win32/CPlayer.h"
#include "multimedia/win32/CSound.h"

namespace {

class SoundTest : public ::testing::Test, public SoundFixture {};

TEST_F(SoundTest, NewSoundIsClosedFromItsFile)
{
    KSoundPtr s(new KSound());
    EXPECT_EQ(s->getResourceId(), -1);
    EXPECT_EQ(s->getStreamingMode(), 0u);
    EXPECT_EQ(s->getVolume(), 1.0);
    EXPECT_EQ(s->getState(), KAbstractMedia::Closed);
}

// Which engine a file sound lands on, by what the engines refuse.
TEST_F(SoundTest, EngineChainOfAFileSound)
{
    // The two refusals are the input. The last two fields say which engine pointer must be set in
    // the sound's record, and at most one of them is true.
    struct Case {
        const char* name;
        bool refusePlayer;
        bool refuseGraph;
        bool player;
        bool graph;
    };
    const Case cases[] = {
        {"player", false, false, true, false},
        {"graphAfterThePlayer", true, false, false, true},
        {"none", true, true, false, false},
    };
    const std::string path = soundFile("a.wav", 0.1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setMediaEngineRefused(KMediaEngine::DirectShow, c.refuseGraph);
        // The player is the support's: its binding is refused by closing.
        KSoundSupport& support = KSoundSupport::getSoundSupport();
        support.close();
        // 7 is 15 without bit 8, the Media Foundation engine, so the player cannot be bound when
        // the support opens again. The set takes effect at open(), which is why the support is
        // closed first.
        support.setEngines(c.refusePlayer ? 7 : 15);
        support.open();
        KSoundPtr s(sound(path));
        s->load();
        // In the default mode the native handle is an engine record. In mode 1 it is a CSound, so
        // this cast depends on the streaming mode.
        auto* r = static_cast<KSoundEngineRecord*>(s->getNativeHandle());
        if (!c.player && !c.graph) {
            // Nothing opened it: closed, not silently "played".
            EXPECT_EQ(s->getState(), KAbstractMedia::Closed);
            EXPECT_EQ(r, nullptr);
            continue;
        }
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->player != nullptr, c.player);
        EXPECT_EQ(r->graph != nullptr, c.graph);
        EXPECT_NEAR(s->getDuration(), 0.1, 0.01) << "seconds on every path";
        if (r->player) {
            // The sound reports seconds and the player milliseconds: a file of 0.1 s reads about
            // 0.1 above and about 100 here.
            EXPECT_NEAR(mfPlayerGetDuration(r->player), 100.0, 10.0) << "the player's own milliseconds";
        }
        s->play();
        EXPECT_TRUE(s->isPlaying());
        EXPECT_TRUE(playsToItsEnd(*s));
        EXPECT_NE(s->getState(), KAbstractMedia::Playing);
        s->stop();
        s->unload();
    }
}

// The session becomes ready only through a later message, so play() returns while the start is
// still pending. Such a sound must not count as done, or it would be taken for ended before it was
// heard.
TEST_F(SoundTest, PlayBeforeTheSessionIsReadyStartsWhenItIs)
{
    KSoundPtr s(sound(soundFile("a.wav", 0.1)));
    s->play(); // loads and asks to start at once
    auto* r = static_cast<KSoundEngineRecord*>(s->getNativeHandle());
    ASSERT_NE(r->player, nullptr);
    EXPECT_FALSE(s->isDonePlaying()) << "a pending start counts as playing";
    EXPECT_TRUE(playsToItsEnd(*s));
}

// A 2 x 2 picture of 24 bits, as a picture program writes it.
wavebytes::Bytes smallBitmap()
{
    using namespace wavebytes;
    // The 40-byte info header: width 2, height 2, one plane, 24 bits, no compression, 16 bytes of
    // pixels. A row of 2 pixels takes 6 bytes and is padded to 8, and two rows make 16.
    Bytes info;
    add32(info, 40);
    add32(info, 2);
    add32(info, 2);
    add16(info, 1);
    add16(info, 24);
    add32(info, 0);
    add32(info, 16);
    add32(info, 2835);
    add32(info, 2835);
    add32(info, 0);
    add32(info, 0);
    Bytes b { 'B', 'M' };
    // The file header holds the total size, 14 + 40 + 16 = 70, and the offset of the pixels, 14 +
    // 40 = 54.
    add32(b, 14 + 40 + 16);
    add32(b, 0);
    add32(b, 14 + 40);
    b.insert(b.end(), info.begin(), info.end());
    for (int i = 0; i < 16; ++i)
        b.push_back(static_cast<uint8_t>(i % 4 == 3 ? 0 : 0x80));
    return b;
}

// A file that holds no sound the engines can decode is refused or ends at
// once when played: whoever waits for its end (a story, the player's
// quit) must not wait for good.
TEST_F(SoundTest, AFileWithNoDecodableSoundEndsInsteadOfPlayingForGood)
{
    using namespace wavebytes;
    // 4410 frames of 4 bytes are 0.1 s of stereo sound at 16 bits and 44100 Hz. The data itself is
    // plausible, so what is wrong with the wave files below lies in their format chunk.
    const Bytes samples(4410 * 4, 7);
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        { "a picture", smallBitmap() },
        { "no channels", riff({ chunk("fmt ", format(1, 0, 44100, 16)), chunk("data", samples) }) },
        { "no bits", riff({ chunk("fmt ", format(1, 2, 44100, 0)), chunk("data", samples) }) },
        { "an unknown format", riff({ chunk("fmt ", format(0x7A7A, 2, 44100, 16)), chunk("data", samples) }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KSoundPtr s(sound(file("hostile.wav", c.bytes)));
        s->play();
        // Either outcome passes, a refused load or an early end, as long as the sound reports that
        // it is done.
        EXPECT_TRUE(playsToItsEnd(*s));
        EXPECT_TRUE(s->isDonePlaying());
        s->stop();
        s->unload();
    }
}

// The stop arrives before the session is ready. The sound is back to Loaded at once, while the
// player gets to Stopped only when its ready message is pumped. Had the stop not cancelled the
// request, that message would start the sound after all.
TEST_F(SoundTest, StopCancelsAPendingStart)
{
    KSoundPtr s(sound(soundFile("a.wav", 0.1)));
    s->play();
    auto* r = static_cast<KSoundEngineRecord*>(s->getNativeHandle());
    ASSERT_EQ(r->player->getState(), CPlayer::StartPending);
    s->stop();
    EXPECT_EQ(s->getState(), KAbstractMedia::Loaded);
    for (int i = 0; i < 50 && r->player->getState() != CPlayer::Stopped; ++i)
        pump(20);
    EXPECT_EQ(r->player->getState(), CPlayer::Stopped) << "ready, and not started";
}

// Messages name their player by number and not by pointer. Once the player is gone the number
// finds nothing, so a late message cannot reach freed memory.
TEST_F(SoundTest, EventsForADestroyedPlayerAreDropped)
{
    KSoundPtr s(sound(soundFile("a.wav", 0.1)));
    s->play();
    auto* r = static_cast<KSoundEngineRecord*>(s->getNativeHandle());
    const uint32_t id = r->player->getId();
    // Its ready event may be queued already; the player goes before it is
    // handled.
    s->stop();
    s->unload();
    EXPECT_EQ(CPlayer::findPlayer(id), nullptr);
    pump(50);
    KNativeMessageRecord late;
    late.message = platform::WM_APP + 1;
    // wParam carries the number of the event and lParam the number of the player.
    late.wParam = 1;
    late.lParam = static_cast<intptr_t>(id);
    mfPlayerEventHandler(late); // nothing to act on, nothing to free
}

// The player keeps its session's events until their message is handled;
// the message itself owns nothing. Each case would leak, free twice or
// act on the wrong session if the message carried the event.
class PlayerEventTest : public SoundTest {
protected:
    // The caller owns the player and has to end it with destroy(). On return the session is still
    // opening; its ready event comes as a message.
    CPlayer* openPlayer(const std::string& path)
    {
        CPlayer* player = nullptr;
        EXPECT_TRUE(succeeded(CPlayer::createInstance(nullptr, nullptr, &player)));
        EXPECT_TRUE(succeeded(player->openURL(path.c_str())));
        return player;
    }
    // The next event message of the session player, taken off the queue.
    bool takeEventMessage(platform::NativeMessage& m)
    {
        // The deadline of ten seconds keeps a missing event from hanging the test, and the steady
        // clock is not moved by changes of the system time. Other messages met on the way are
        // taken off the queue and dropped.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            platform::waitMessage(100);
            while (platform::peekMessage(m, nullptr, true)) {
                if (m.message == platform::WM_APP + 1)
                    return true;
            }
        }
        return false;
    }
    // shutdown() ends the session first, then release() gives up the reference that openPlayer()
    // handed out.
    static void destroy(CPlayer* player)
    {
        player->shutdown();
        player->release();
    }
};

// Handling an event uses it up: the first call gives S_OK, and the same number again gives
// S_FALSE, as does a number that was never posted. S_FALSE is a success code, so the tests compare
// for it exactly instead of using succeeded().
TEST_F(PlayerEventTest, AnEventIsHandledOnceAndAForgedNumberFindsNothing)
{
    CPlayer* player = openPlayer(soundFile("a.wav", 0.1));
    platform::NativeMessage ready;
    ASSERT_TRUE(takeEventMessage(ready));
    EXPECT_EQ(static_cast<uint32_t>(ready.lParam), player->getId());
    EXPECT_EQ(player->handlePostedEvent(ready.wParam), S_OK);
    EXPECT_EQ(player->getState(), CPlayer::Stopped) << "ready, and not asked to start";
    EXPECT_EQ(player->handlePostedEvent(ready.wParam), S_FALSE) << "the same message again";
    EXPECT_EQ(player->handlePostedEvent(ready.wParam + 1000), S_FALSE) << "a number never posted";
    destroy(player);
}

TEST_F(PlayerEventTest, AnEventOfAClosedSessionNeverReachesTheNextOne)
{
    const std::string path = soundFile("a.wav", 0.1);
    CPlayer* player = openPlayer(path);
    platform::NativeMessage stale;
    ASSERT_TRUE(takeEventMessage(stale));
    // Opening again on the same player starts a new session. The message taken before still
    // carries the right player number, so only its event number can tell that it belongs to the
    // closed session.
    ASSERT_TRUE(succeeded(player->openURL(path.c_str())));
    ASSERT_EQ(player->getState(), CPlayer::OpenPending);
    EXPECT_EQ(player->handlePostedEvent(stale.wParam), S_FALSE);
    EXPECT_EQ(player->getState(), CPlayer::OpenPending) << "the new session is not ready yet";
    destroy(player);
}

// Taking the message and posting it back makes sure that it is queued when the player is
// destroyed; without that, the outcome would depend on timing.
TEST_F(PlayerEventTest, APlayerDestroyedWithItsEventStillQueuedLeavesNothingBehind)
{
    const std::string path = soundFile("a.wav", 0.1);
    CPlayer* player = openPlayer(path);
    platform::NativeMessage queued;
    ASSERT_TRUE(takeEventMessage(queued));
    // Put back, it is the ready event still queued when the player goes.
    ASSERT_TRUE(platform::postThreadMessage(queued.message, queued.wParam, queued.lParam));
    destroy(player);
    // The late message for the dead player is harmless.
    platform::NativeMessage late;
    ASSERT_TRUE(takeEventMessage(late));
    // The same event number shows that destroying the player left the message in the queue.
    EXPECT_EQ(late.wParam, queued.wParam);
    KNativeMessageRecord record;
    record.message = late.message;
    record.wParam = late.wParam;
    record.lParam = late.lParam;
    mfPlayerEventHandler(record);
    // This one stays queued to the end of the program, holding nothing.
    CPlayer* another = openPlayer(path);
    ASSERT_TRUE(takeEventMessage(queued));
    ASSERT_TRUE(platform::postThreadMessage(queued.message, queued.wParam, queued.lParam));
    destroy(another);
}

TEST_F(SoundTest, PausedPlayerStopsAndResumes)
{
    KSoundPtr s(sound(soundFile("a.wav", 2.0)));
    s->play();
    auto* r = static_cast<KSoundEngineRecord*>(s->getNativeHandle());
    // Pausing is tested from a player that has really started, so the messages are pumped until
    // the pending start is through. The count bounds the wait, and the ASSERT below catches a
    // start that never came.
    for (int i = 0; i < 100 && r->player->getState() != CPlayer::Started; ++i)
        pump(20);
    ASSERT_EQ(r->player->getState(), CPlayer::Started);
    s->pause();
    EXPECT_EQ(r->player->getState(), CPlayer::Paused);
    EXPECT_TRUE(s->isPaused());
    s->resume();
    EXPECT_EQ(r->player->getState(), CPlayer::Started);
    s->pause();
    s->stop();
    EXPECT_EQ(r->player->getState(), CPlayer::Stopped) << "a paused player stops too";
    EXPECT_EQ(s->getState(), KAbstractMedia::Loaded);
}

TEST_F(SoundTest, GraphSoundIsRebuiltForEachPlay)
{
    // Media Foundation is bound when the support opens, so the refusal takes effect only after the
    // support is closed and opened again. The file then falls to the graph.
    setMediaEngineRefused(KMediaEngine::MediaFoundation, true);
    KSoundSupport::getSoundSupport().close();
    KSoundSupport::getSoundSupport().open();
    KSoundPtr s(sound(soundFile("a.wav", 1.0)));
    s->play();
    auto* r = static_cast<KSoundEngineRecord*>(s->getNativeHandle());
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->graph, nullptr);
    EXPECT_FALSE(s->isDonePlaying()) << "the position reads 0 before it started";
    // The pan is limited to 1.0, so 2 reads back as 1.0.
    s->setPan(2);
    EXPECT_EQ(s->getPan(), 1.0);
    s->pause();
    s->stop();
    EXPECT_EQ(s->getState(), KAbstractMedia::Closed) << "stopping a graph sound unloads it";
    // The sound is Closed at this point, so play() has to load it again before it can start.
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NE(s->getNativeHandle(), nullptr) << "a new graph";
    s->stop();
}

TEST_F(SoundTest, StaticBufferSoundLoopsAndKeepsItsPositionWhenPaused)
{
    KSoundPtr s(new KSound());
    // Creating from a resource switches the sound to mode 1. Creating it from a file afterwards
    // keeps that mode but sets the resource id back to -1, so the file below plays from a buffer.
    s->createFromResource(12);
    EXPECT_EQ(s->getStreamingMode(), 1u);
    s->load();
    EXPECT_EQ(s->getState(), KAbstractMedia::Closed) << "the programs carry no resources";
    KPath p;
    p.setFromNativeString(KString(soundFile("a.wav", 0.1).c_str()));
    s->createFromFile(KFileReference(p));
    EXPECT_EQ(s->getStreamingMode(), 1u) << "the mode stays";
    EXPECT_EQ(s->getResourceId(), -1);
    s->getFlags().set(KAbstractMedia::LoopFlag);
    s->play();
    auto* buffer = static_cast<CSound*>(s->getNativeHandle());
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(buffer->isPlaying());
    EXPECT_FALSE(s->isDonePlaying()) << "a looping buffer never ends by itself";
    // Volumes are limited to the range 0 to 1: -1 becomes 0 and 1.5 becomes 1. DirectSound counts
    // in hundredths of a decibel, so -4000 is -40 dB.
    s->setVolume(-1);
    EXPECT_EQ(s->getVolume(), 0.0);
    EXPECT_EQ(platform::getSoundBufferVolume(buffer->getBuffer(0)), -4000) << "-40 dB at volume 0";
    s->setVolume(1.5);
    EXPECT_EQ(s->getVolume(), 1.0);
    s->pause();
    EXPECT_FALSE(buffer->isPlaying());
    EXPECT_FALSE(s->isDonePlaying()) << "paused";
    s->resume();
    EXPECT_TRUE(buffer->isPlaying());
    s->stop();
    EXPECT_EQ(s->getState(), KAbstractMedia::Loaded);
    // Unlike a pause, a stop rewinds the buffer to its start.
    EXPECT_EQ(platform::getSoundBufferPosition(buffer->getBuffer(0)), 0u);

    // Without the loop flag the manager stops it after its end.
    s->getFlags().setFlags(0);
    s->play();
    EXPECT_TRUE(playsToItsEnd(*s));
    EXPECT_EQ(s->getState(), KAbstractMedia::Loaded);
}

TEST_F(SoundTest, LoopingFileSoundIsRestartedByTheManager)
{
    KSoundPtr s(sound(soundFile("a.wav", 0.05)));
    s->getFlags().set(KAbstractMedia::LoopFlag);
    s->play();
    auto* r = static_cast<KSoundEngineRecord*>(s->getNativeHandle());
    CPlayer* first = r->player;
    // Through its first end: the manager restarts it with the same player.
    for (int i = 0; i < 200 && first->getState() != CPlayer::Stopped; ++i)
        pump(20);
    // Pumping alone brings the player to its end and leaves it Stopped; the restart happens in
    // idle().
    manager().idle();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(static_cast<KSoundEngineRecord*>(s->getNativeHandle())->player, first);
    s->stop();
}

// A file sound that has ended plays again: looping, the manager restarts
// it at every end; played again after its end, it plays to its end again.
TEST_F(SoundTest, AnEndedFileSoundPlaysAgain)
{
    for (bool looping : {true, false}) {
        SCOPED_TRACE(looping ? "looping" : "played again");
        KSoundPtr s(sound(soundFile("a.wav", 0.05)));
        if (looping)
            s->getFlags().set(KAbstractMedia::LoopFlag);
        s->play();
        auto* r = static_cast<KSoundEngineRecord*>(s->getNativeHandle());
        ASSERT_NE(r->player, nullptr);
        int ends = 0;
        // Three ends of a 0.05 s sound need far less than ten seconds. The deadline turns a sound
        // that no longer restarts into a failed count instead of an endless loop.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ends < 3 && std::chrono::steady_clock::now() < until) {
            if (!looping) {
                ASSERT_TRUE(playsToItsEnd(*s)) << "pass " << ends + 1;
                ++ends;
                // Played again after the last counted end too, so the sound is still running when
                // the loop is left, in both rounds.
                s->play();
                continue;
            }
            // The state is read between pumping and idle(), because idle() starts the player again
            // and the Stopped state would be gone. Each end is therefore counted once.
            pump(20);
            // The end was handled; the manager's pass restarts it.
            if (r->player->getState() == CPlayer::Stopped)
                ++ends;
            manager().idle();
            ASSERT_TRUE(s->isPlaying());
        }
        EXPECT_EQ(ends, 3);
        EXPECT_EQ(static_cast<KSoundEngineRecord*>(s->getNativeHandle())->player, r->player) << "one player";
        s->stop();
        s->unload();
    }
}

TEST_F(SoundTest, DamagedAndWrongFilesLeaveTheSoundClosed)
{
    wavebytes::Bytes truncated = wavebytes::pcmWave(1, 8000, 8, wavebytes::Bytes(800, 100));
    // 20 bytes are less than the RIFF header and a PCM format chunk, 12 + 24 = 36, so the file
    // breaks off before its format is complete.
    truncated.resize(20);
    const std::pair<const char*, wavebytes::Bytes> files[] = {
        {"text.mp3", wavebytes::Bytes{'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd', '\n'}},
        {"text.avi", wavebytes::Bytes(300, 'x')},
        {"cut.wav", truncated},
        {"empty.wav", {}},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // Both modes are tried, since the engines and the sound buffer read the file by different
        // paths.
        for (uint32_t mode : {0u, 1u}) {
            KSoundPtr s(sound(file(name, bytes)));
            s->setStreamingMode(mode);
            s->play();
            EXPECT_EQ(s->getState(), KAbstractMedia::Closed);
        }
    }
    KSoundPtr missing(sound((folder / "missing.wav").string()));
    missing->play();
    EXPECT_EQ(missing->getState(), KAbstractMedia::Closed);
}

TEST_F(SoundTest, CopiesTakeTheFileAndSettingsOfClosedSoundsOnly)
{
    KSoundPtr withFile(sound(soundFile("b.wav", 0.1)));
    withFile->setVolume(0.5);
    KSoundPtr copy(new KSound(*withFile));
    EXPECT_EQ(copy->getVolume(), 0.5);
    copy->load();
    EXPECT_EQ(copy->getState(), KAbstractMedia::Loaded);
    withFile->load();
    // Created only now, after the copy of the closed sound, so the error it holds can come only
    // from the assignment below.
    ErrorRecorder errors;
    KSoundPtr other(new KSound());
    *other = *withFile;
    EXPECT_TRUE(errors.hasCode(4)) << "a loaded sound is not copied";
    // The refused assignment leaves the target as it was: the default 1.0 and not the 0.5 of the
    // source.
    EXPECT_EQ(other->getVolume(), 1.0);
}

TEST_F(SoundTest, NoSoundSupportStateNoLoad)
{
    KSoundSupport::getSoundSupport().close();
    KSoundSupport::releaseSoundSupport();
    KSoundPtr s(sound(soundFile("a.wav", 0.1)));
    s->load();
    EXPECT_EQ(s->getState(), KAbstractMedia::Closed);
    // Puts a sound support back before the test ends, since the one the fixture started with has
    // been released above.
    KSoundSupport::createSoundSupport();
}

}
