/*
 * Exercises a sound medium that tells its feedback targets which word is being heard, along with
 * the markers that place those words in time. Stored blocks are compared with hand-built bytes and
 * read back, also when cut short or damaged. Playback tests get a medium from the fixture, which
 * attaches a listener that records each event, then drive it until it leaves the playing state or
 * step it by hand. Stepped tests install a fake clock before playing and set the sound's position
 * themselves, so clock and position must be moved together where elapsed times matter. The last
 * tests draw markers on an off-screen surface and check pixels and hit rectangles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "HighlightBytes.h"
#include "core/KClassReader.h"
#include "core/KFile.h"
#include "core/KVariable.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/DeviceSurface.h"
#include "kernel/KNativeOS.h"
#include "kernel/KTimerManager.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "multimedia/SoundFixture.h"
#include "platform/Clock.h"
#include "speechextras/KSoundHiliteMarker.h"
#include "speechextras/KSoundHiliteMedia.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "support/ErrorRecorder.h"
#include "support/StoredBytes.h"

using namespace highlightbytes;
using namespace storedbytes;

namespace {

// Media workers read the clock as they post their events.
std::atomic<uint32_t> fakeNow { 0 };
// Installed through platform::setTickSource. Time then moves only when a test writes fakeNow, and
// the value carries over from one test to the next, so a test that depends on absolute ticks sets
// it first.
uint32_t fakeTicks() { return fakeNow; }

// One recorded event. The end of playback arrives as wordStart -1, wordLength -1 and elapsed 0. An
// event without a word leaves start and length at 0, which is also a valid word start, so hasWord
// has to be consulted to tell the two apart.
struct Heard {
    int32_t wordStart;
    int32_t wordLength;
    int32_t elapsed;
    bool hasWord;
    // Milliseconds the device had taken of the sound when it was told.
    int32_t played;
};

// A medium whose sound stands where the test puts it.
class SteeredMedium : public KSoundHiliteMedia {
public:
    // Milliseconds, written by the test. Nothing advances it, so each step must set it before
    // update() or a timer pass.
    int32_t played = 0;

protected:
    int32_t getPlayedTime() const override { return played; }
};

// A feedback target that keeps what it was told.
class Listener : public KThing {
public:
    // Turns a media event into a Heard and returns true. Any other kind of event is refused with
    // false and leaves no record.
    bool handleEvent(KEvent& e) override
    {
        auto* event = dynamic_cast<KMediaFeedbackEvent*>(&e);
        if (!event)
            return false;
        const bool word = event->hasParameter(KString(kWordStartParameter));
        const bool sounding = medium && medium->hasSound();
        // Word parameters are read only if the start parameter is present. The played time is
        // sampled here, while the event is being handled, and truncated to whole milliseconds, so
        // 100.9 ms counts as 100. It is -1 when the medium is unset or has no sound, which makes a
        // "heard before told" check fail rather than pass by accident.
        heard.push_back({ word ? event->getParameter(KString(kWordStartParameter)).getLong() : 0,
            word ? event->getParameter(KString(kWordLengthParameter)).getLong() : 0,
            event->getParameter(KString(kElapsedTimeParameter)).getLong(), word,
            sounding ? static_cast<int32_t>(medium->getSound().getPlayedSeconds() * 1000.0) : -1 });
        // Runs for every event in every test that uses the listener: none of them may carry a
        // media type.
        EXPECT_FALSE(event->hasParameter(KString(kMediaTypeParameter)));
        if (onEvent)
            onEvent(heard.back());
        return true;
    }
    std::vector<Heard> heard;
    // Called after the event has been recorded and while it is still being handled, so a test can
    // change the medium from within, as the looping test does with its flag.
    std::function<void(const Heard&)> onEvent;
    // Not owned. It is set by the fixture's medium() and is used only to ask for the sound's
    // position.
    const KSoundHiliteMedia* medium = nullptr;
};

// Returns a new marker that the caller must hand to a smart pointer or a bag. The text goes in
// before the word length because setting text can change the length: a marker of length 0 given
// "word" reports 4. Setting the length last makes the argument win.
KSoundHiliteMarker* marker(int32_t time, int32_t start, int32_t length, const char* text = "")
{
    auto* m = new KSoundHiliteMarker();
    m->setText(KString(text));
    m->setTime(time);
    m->setWordStart(start);
    m->setWordLength(length);
    return m;
}

// Maps a null character pointer to an empty std::string, since building a std::string from null is
// undefined.
std::string textOf(const KString& s) { return s.getText() ? s.getText() : ""; }

// Holds what the playback and storage tests share: files in the fixture's folder, a ready-made
// medium with its listener, and the loop that drives a playing medium. The listener belongs to the
// fixture and not to the medium, so the record can still be read after the sound has ended.
class SoundHiliteTest : public SoundFixture, public ::testing::Test {
protected:
    SoundHiliteTest()
    {
        // Both calls come before any test body, because the tests read stored objects and ask for
        // the timer manager without setting either up themselves.
        KSpeechExtrasLibrary::registerClasses();
        KTimerManager::createTimerManager();
    }
    ~SoundHiliteTest() override
    {
        // The tick source outlives the fixture, so the fake clock is removed here even if a failed
        // assertion left a test early. Otherwise a later real-time test would run on a clock that
        // stands still.
        platform::setTickSource(nullptr);
        listener.releaseObject();
    }

    Bytes fileBytes(const std::string& name)
    {
        std::ifstream in(folder / name, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void writeBytes(const std::string& name, const Bytes& b)
    {
        // Opening truncates, so loops can reuse one name for each case. The stream closes on
        // return, which puts the bytes in the file before a KFile opens it.
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // A highlight file as the player reads it: its duration, then the medium.
    KSoundHiliteMediaPtr readHighlightFile(const std::string& name, int32_t& Duration)
    {
        KFile in(pathOf(name));
        in.open();
        // The duration stands outside the medium's block and has to be consumed first, or the
        // block would be read four bytes too early.
        in.readLong(Duration);
        KSoundHiliteMediaPtr r(new KSoundHiliteMedia());
        r->readFromFile(in);
        in.close();
        return r;
    }
    KPath pathOf(const std::string& name)
    {
        KPath p;
        p.setFromNativeString(KString((folder / name).string().c_str()));
        return p;
    }
    // A medium over a sound of the given length with markers at the times,
    // word i starting at 4 i.
    KSoundHiliteMediaPtr medium(double seconds, const std::vector<int32_t>& times, const char* text = "one two three",
        KSoundHiliteMedia* made = nullptr)
    {
        // Takes over the object passed as made, so callers write new SteeredMedium() in the
        // argument and keep no pointer of their own.
        KSoundHiliteMediaPtr m(made ? made : new KSoundHiliteMedia());
        m->setSoundFile(KFileReference(pathOf("word.wav")));
        // The sound is written after its path has been set but before anything loads it. A second
        // call in the same test writes word.wav again.
        soundFile("word.wav", seconds);
        m->setText(KString(text));
        KBagPtr given(new KBag());
        for (size_t i = 0; i < times.size(); ++i)
            given->append(*marker(times[i], int32_t(i) * 4, 3));
        m->setMarkers(*given);
        // A fresh listener for each medium, so a test that builds two, one after the other, starts
        // the second with an empty record.
        listener.setObject(new Listener());
        heard().medium = m.getObjectPointer();
        m->getFeedbackTargets().append(*listener);
        return m;
    }
    // An unchecked cast: valid only if medium() was given a SteeredMedium. With the default
    // medium, writing played would be undefined behaviour.
    SteeredMedium& steered(KSoundHiliteMediaPtr& m) { return static_cast<SteeredMedium&>(m.getObject()); }
    Listener& heard() { return static_cast<Listener&>(listener.getObject()); }
    // The run loop's passes: the session's events, the timers, the media;
    // before each one the thread is kept busy elsewhere for holdBackMs, as a
    // loaded machine or a slow drawing does, the first pass too.
    bool runToTheEnd(KSoundHiliteMedia& m, double limitSeconds = 10, int32_t holdBackMs = 0)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        auto last = std::chrono::steady_clock::now();
        // Starts afresh for each run, since tickAllowance() must reflect this run and no earlier
        // one.
        longestPass = 0;
        while (m.getState() == KAbstractMedia::Playing) {
            const auto now = std::chrono::steady_clock::now();
            // Gives up with false while the medium is still playing, so a sound that never ends
            // fails the test instead of hanging it.
            if (now > until)
                return false;
            // Measures from the start of the previous pass to the start of this one, so the
            // deliberate sleep counts too. The first measurement is close to 0.
            longestPass = std::max<int32_t>(longestPass,
                static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count()));
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(holdBackMs));
            pump(KAbstractMedia::kDefaultUpdateInterval);
            KTimerManager::getTimerManager().idle();
            manager().idle();
        }
        return true;
    }
    // A loaded machine can hold a pass back beyond the update interval:
    // a word is due within a pass of the loop as it really ran, and the
    // device takes the sound a callback's frames at a time.
    int32_t tickAllowance() const
    {
        // With a longest pass of 80 ms, and a default interval below that, a word may come up to
        // 80 + 12 + 5 = 97 ms after its time. The final 5 ms is slack.
        return std::max<int32_t>(KAbstractMedia::kDefaultUpdateInterval, longestPass) + kDeviceChunkMs + 5;
    }
    // Length of 512 frames at 44100 per second, rounded up: 512000 / 44100 gives 11 in integer
    // division, plus 1 makes 12 ms.
    static constexpr int32_t kDeviceChunkMs = 512 * 1000 / 44100 + 1;

    // Each word told once, in order, after the device had taken the sound
    // up to the word's time and within a pass of the loop after that; then
    // the end.
    void expectEachWordOnceInOrderOnceHeard(const std::vector<int32_t>& times, const std::vector<int32_t>& starts)
    {
        const std::vector<Heard>& h = heard().heard;
        std::vector<int32_t> told;
        for (const Heard& e : h)
            told.push_back(e.wordStart);
        std::vector<int32_t> expected = starts;
        // The end event closes the sequence. Comparing whole lists catches missing, repeated and
        // swapped words at once, and as the assertion leaves this helper on a mismatch, the
        // indexing below stays within bounds.
        expected.push_back(-1);
        ASSERT_EQ(told, expected) << "longest pass " << longestPass << " ms";
        for (size_t i = 0; i < starts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(h[i].wordLength, 3);
            // Strictly greater: a word is due once its time has been passed, not when it is
            // reached. A marker at 100 ms is told at 101 at the earliest.
            EXPECT_GT(h[i].elapsed, times[i]);
            EXPECT_GT(h[i].played, times[i]) << "told before it was heard";
            EXPECT_LE(h[i].elapsed, times[i] + tickAllowance()) << "longest pass " << longestPass << " ms";
        }
        EXPECT_EQ(h.back().wordLength, -1);
        EXPECT_EQ(h.back().elapsed, 0);
    }

    // Held here as well as in the medium's target list. medium() replaces it and the destructor
    // releases it.
    KThingPtr listener;
    // Milliseconds, written by runToTheEnd() and read by tickAllowance(). It is 0 until a run has
    // been made.
    int32_t longestPass = 0;
};

// Compares a written marker with the expected block byte for byte, then reads crafted blocks into
// a marker that already has values, so a field the reader leaves alone can be told from one it
// sets.
TEST_F(SoundHiliteTest, MarkerBlockIsTheLayoutsBytesAndReadsThemBack)
{
    EXPECT_EQ(KSoundHiliteMarker::getStaticClass()->getID(), static_cast<int32_t>(0xA6575000));
    EXPECT_EQ(KSoundHiliteMedia::getStaticClass()->getID(), static_cast<int32_t>(0x3D90F000));
    KSoundHiliteMarkerPtr m(marker(1500, 4, 0));
    // The marker was made with length 0, and giving it text sets the length to 4. The explicit 5
    // that follows must then be kept, as the written bytes show.
    m->setText(KString("word"));
    EXPECT_EQ(m->getWordLength(), 4);
    m->setWordLength(5);
    m->setSelected(true);
    {
        KFile out(pathOf("m.bin"));
        out.create();
        out.open();
        m->writeToFile(out, 7);
        out.close();
    }
    EXPECT_EQ(hex(fileBytes("m.bin")), hex(markerBlock(1500, 4, 5, "word", true)));

    struct Case {
        const char* name;
        Bytes bytes;
        int32_t time;
        std::string text;
        bool selected;
    };
    // The fields are time 7, start 1, length 2, the text and a selected byte of 2. Only 1 means
    // selected, so 2 must read as false. The second section is unknown to the reader and has to be
    // stepped over.
    const Bytes extra = block("KSoundHiliteMarker",
        { section(1, cat({ longBE(7), longBE(1), longBE(2), stringBlock("hi"), Bytes { 2 } })),
            section(2, longBE(99)) });
    const Case cases[] = {
        { "plain", markerBlock(250, 1, 2, "go", false), 250, "go", false },
        { "another tag keeps the fields", markerBlock(250, 1, 2, "go", true, 2), 9, "old", true },
        { "later sections skipped, selected only when 1", extra, 7, "hi", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number after the block shows where reading stopped. It comes back intact only if the
        // reader ends exactly at the block's end, including when it skips a section or the whole
        // content.
        writeBytes("r.bin", cat({ c.bytes, longBE(0x12345678) }));
        KSoundHiliteMarkerPtr r(marker(9, 0, 0, "old"));
        // Preset to true so that a false result can only come from the file.
        r->setSelected(true);
        KFile in(pathOf("r.bin"));
        in.open();
        r->readFromFile(in);
        EXPECT_EQ(r->getTime(), c.time);
        EXPECT_EQ(textOf(r->getText()), c.text);
        EXPECT_EQ(r->isSelected(), c.selected);
        int32_t after = 0;
        in.readLong(after);
        EXPECT_EQ(after, 0x12345678);
        in.close();
    }
}

// Checks the order within the medium's block (markers, sound reference, text), then the values
// after a round trip, and finally reads the block cut at every possible length.
TEST_F(SoundHiliteTest, MediumBlockHoldsMarkersFileAndTextAndSurvivesTruncation)
{
    KSoundHiliteMediaPtr m = medium(0.2, { 100, 200 }, "ab cd");
    // Volume is not part of the stored block: the medium read back has 1.0, not this 0.5.
    m->setVolume(0.5);
    {
        KFile out(pathOf("h.shi"));
        out.create();
        out.open();
        out.writeLong(900); // the editor's duration first
        m->writeToFile(out, 3);
        out.close();
    }
    // The reference's own block is the core's layout; its place here is ours.
    const Bytes reference = referenceBytes(m->getSoundFile(), folder / "ref.bin");
    const Bytes expected = cat({ longBE(900),
        block("KSoundHiliteMedia",
            { section(1,
                cat({ markerBag({ markerBlock(100, 0, 3, "", false), markerBlock(200, 4, 3, "", false) }), reference,
                    stringBlock("ab cd") })) }) });
    EXPECT_EQ(hex(fileBytes("h.shi")), hex(expected));

    int32_t duration = 0;
    KSoundHiliteMediaPtr r = readHighlightFile("h.shi", duration);
    EXPECT_EQ(duration, 900);
    ASSERT_EQ(r->getMarkers().getSize(), 2);
    EXPECT_EQ(static_cast<KSoundHiliteMarker&>(r->getMarkers()[1]).getTime(), 200);
    EXPECT_EQ(textOf(r->getText()), "ab cd");
    EXPECT_TRUE(r->getSoundFile().getPath() == m->getSoundFile().getPath());
    EXPECT_EQ(r->getVolume(), 1.0);
    EXPECT_EQ(r->getState(), KAbstractMedia::Closed);

    // Another tag keeps the medium; every cut stops cleanly.
    const Bytes other = block("KSoundHiliteMedia", { section(2, stringBlock("x")) });
    writeBytes("o.bin", other);
    KFile o(pathOf("o.bin"));
    o.open();
    r->readFromFile(o);
    o.close();
    EXPECT_EQ(textOf(r->getText()), "ab cd");
    // Drops the four bytes of the duration, because readFromFile() starts at the medium's own
    // block.
    const Bytes whole(expected.begin() + 4, expected.end());
    // Covers lengths from 0 up to one byte short of the whole block. How many markers survive a
    // cut is left open, but each one that does must be a real marker object and not a null or
    // half-made entry.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        writeBytes("t.bin", Bytes(whole.begin(), whole.begin() + long(cut)));
        KFile t(pathOf("t.bin"));
        t.open();
        KSoundHiliteMediaPtr c(new KSoundHiliteMedia());
        c->readFromFile(t);
        t.close();
        for (int32_t i = 0; i < c->getMarkers().getSize(); ++i)
            EXPECT_NE(dynamic_cast<KSoundHiliteMarker*>(&c->getMarkers()[i]), nullptr) << cut;
    }
}

// A stored markers bag that is direct or holds an empty slot is damage,
// never fatal: the good markers stay.
TEST_F(SoundHiliteTest, DirectMarkerBagsOrEmptySlotsReadAsDamage)
{
    const Bytes reference = referenceBytes(KFileReference(pathOf("word.wav")), folder / "ref.bin");
    // An object's slot in an array is its class id followed by its block. An id of 0 stands for an
    // empty slot.
    const Bytes good = cat({ longBE(idOf("KSoundHiliteMarker")), markerBlock(100, 0, 3, "", false) });
    // Builds a bag by hand: an array block with the slot count, the direct flag and the slots,
    // followed by the bag's own fields. This allows combinations that a bag of markers would not
    // normally write.
    auto bagOf = [](bool direct, const std::vector<Bytes>& slots) {
        const int32_t n = int32_t(slots.size());
        const Bytes array = block("KArray", { section(1, cat({ longBE(n), Bytes { uint8_t(direct) }, cat(slots) })) });
        return block("KBag", { section(1, cat({ array, longBE(n), longBE(1), longBE(0) })) });
    };
    struct Case {
        const char* label;
        Bytes bag;
        int32_t kept;
    };
    // A direct array holds plain values instead of objects, so nothing in it can be kept. With an
    // empty slot between two good markers, the two remain and the gap is closed.
    const Case cases[] = {
        { "direct", bagOf(true, { longBE(100), longBE(200) }), 0 },
        { "empty slot", bagOf(false, { good, longBE(0), good }), 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ErrorRecorder errors;
        writeBytes("h.shi",
            cat({ longBE(900), block("KSoundHiliteMedia", { section(1, cat({ c.bag, reference, stringBlock("ab") })) }) }));
        // The counter is shared by all reads, so it is cleared for each case. Above 0 afterwards
        // means that this read noticed the damage.
        KReadTolerance::resetCounters();
        int32_t duration = 0;
        KSoundHiliteMediaPtr r = readHighlightFile("h.shi", duration);
        EXPECT_EQ(r->getMarkers().getSize(), c.kept);
        EXPECT_GT(KReadTolerance::mismatchedBlocks, 0);
        // The text is stored after the bag and the reference, so reading it correctly shows that
        // the reader found its place again after the damaged part.
        EXPECT_EQ(textOf(r->getText()), "ab");
        EXPECT_TRUE(errors.empty());
    }
    // Handed a direct array, the medium takes no markers.
    ErrorRecorder errors;
    KBagPtr values(new KBag());
    values->setIsDirect(true);
    // The stored "pointer" is the plain number 5. Treating it as a marker would access memory at
    // address 5, so setMarkers() has to check for a direct array before it touches any element.
    values->appendDirectData(reinterpret_cast<void*>(intptr_t(5)));
    KSoundHiliteMediaPtr m(new KSoundHiliteMedia());
    m->setMarkers(*values);
    EXPECT_EQ(m->getMarkers().getSize(), 0);
    EXPECT_TRUE(errors.empty());
}

// The source is given a volume, a loop flag, a listener and a loaded sound, so each of these would
// show if it were copied. The markers are duplicated, not shared: changing one in the copy leaves
// the source alone.
TEST_F(SoundHiliteTest, CopyTakesMarkersTextAndFileOnly)
{
    KSoundHiliteMediaPtr m = medium(0.2, { 100 });
    m->setVolume(0.3);
    m->getFlags().set(KAbstractMedia::LoopFlag);
    m->load();
    KSoundHiliteMediaPtr c(new KSoundHiliteMedia(*m));
    ASSERT_EQ(c->getMarkers().getSize(), 1);
    EXPECT_NE(&c->getMarkers()[0], &m->getMarkers()[0]);
    EXPECT_EQ(textOf(c->getText()), "one two three");
    EXPECT_TRUE(c->hasSoundFile());
    EXPECT_EQ(c->getVolume(), 1.0);
    EXPECT_FALSE(c->getFlags().isSet(KAbstractMedia::LoopFlag));
    EXPECT_EQ(c->getFeedbackTargets().getSize(), 0);
    EXPECT_EQ(c->getState(), KAbstractMedia::Closed);
    c->clearSoundFile();
    EXPECT_FALSE(c->hasSoundFile());
    m->unload();
}

TEST_F(SoundHiliteTest, APlayedWavTellsEachWordWithinATickThenTheEnd)
{
    KSoundHiliteMediaPtr m = medium(0.6, { 100, 200, 200, 300 });
    // The third marker repeats the second's word start: one event for both.
    static_cast<KSoundHiliteMarker&>(m->getMarkers()[2]).setWordStart(4);
    m->play();
    ASSERT_EQ(m->getState(), KAbstractMedia::Playing);
    ASSERT_TRUE(runToTheEnd(*m));
    // Four markers give three words: the two at 200 ms both start at 4 and are told once. The
    // medium ends up Loaded, not Closed, so the sound is kept for another play.
    expectEachWordOnceInOrderOnceHeard({ 100, 200, 300 }, { 0, 4, 12 });
    EXPECT_EQ(m->getState(), KAbstractMedia::Loaded);
}

// A pass held back over more than two words' spacing still tells each word
// passed since the last pass, in order, and none before it was heard.
TEST_F(SoundHiliteTest, ALatePassTellsEveryWordPassedSinceTheLastInOrder)
{
    const std::vector<int32_t> times { 40, 70, 100, 130, 160, 190, 220 };
    {
        platform::setTickSource(&fakeTicks);
        KSoundHiliteMediaPtr s = medium(0.5, times, "one two three", new SteeredMedium());
        s->play();
        // By 131 ms the markers at 40, 70, 100 and 130 have been passed, so this one update tells
        // four words, each with elapsed 131. The next, at 250, tells the remaining three.
        steered(s).played = 131;
        s->update();
        steered(s).played = 250;
        s->update();
        s->stop();
        std::vector<int32_t> told, elapsed;
        for (const Heard& e : heard().heard) {
            told.push_back(e.wordStart);
            elapsed.push_back(e.elapsed);
        }
        EXPECT_EQ(told, (std::vector<int32_t> { 0, 4, 8, 12, 16, 20, 24, -1 }));
        EXPECT_EQ(elapsed, (std::vector<int32_t> { 131, 131, 131, 131, 250, 250, 250, 0 }));
        // Back to the default clock before the second half, which plays in real time.
        platform::setTickSource(nullptr);
    }
    KSoundHiliteMediaPtr m = medium(0.5, times);
    m->play();
    ASSERT_EQ(m->getState(), KAbstractMedia::Playing);
    // Each pass is held back 75 ms while the words are 30 ms apart, so a pass regularly has two or
    // more words to tell.
    ASSERT_TRUE(runToTheEnd(*m, 10, 75));
    expectEachWordOnceInOrderOnceHeard(times, { 0, 4, 8, 12, 16, 20, 24 });
}

TEST_F(SoundHiliteTest, LoopingTellsTheWordsAgainAfterTheStop)
{
    // Wide gaps between the words and the end, so that a loaded machine's
    // late pass still sees each word before the next.
    KSoundHiliteMediaPtr m = medium(0.6, { 50, 300 });
    m->getFlags().set(KAbstractMedia::LoopFlag);
    int stops = 0;
    heard().onEvent = [&](const Heard& e) {
        // Clearing the flag at the second stop still leaves a third round, as the expected list
        // shows: by the time a stop is told, the next round is already settled.
        if (e.wordStart == -1 && ++stops == 2)
            m->getFlags().reset(KAbstractMedia::LoopFlag);
    };
    m->play();
    const bool ended = runToTheEnd(*m);
    std::vector<int32_t> starts;
    for (const Heard& e : heard().heard)
        starts.push_back(e.wordStart);
    ASSERT_TRUE(ended) << ::testing::PrintToString(starts);
    EXPECT_EQ(starts, (std::vector<int32_t> { 0, 4, -1, 0, 4, -1, 0, 4, -1 }));
}

TEST_F(SoundHiliteTest, StopwatchEdgesPauseHoldsItAndTheHourEndsTheWords)
{
    platform::setTickSource(&fakeTicks);
    fakeNow = 5000;
    KSoundHiliteMediaPtr m = medium(3, { 1000, 2000, 3000 }, "one two three", new SteeredMedium());
    SteeredMedium& sound = steered(m);
    m->play();
    ASSERT_EQ(m->getState(), KAbstractMedia::Playing);
    uint32_t paused = 0;
    // Moves clock and sound together to ms after the start, then makes one pass. Time spent paused
    // is added to the clock only, since the sound does not advance during a pause.
    auto at = [&](uint32_t ms) {
        fakeNow = 5000 + paused + ms;
        sound.played = int32_t(ms);
        m->update();
    };
    // Exactly on the marker's time nothing is told yet. One millisecond later the word is due.
    at(1000);
    EXPECT_TRUE(heard().heard.empty());
    at(1001);
    ASSERT_EQ(heard().heard.size(), 1u);
    EXPECT_EQ(heard().heard[0].elapsed, 1001);

    // Paused, the position holds with the sound; stop works even so.
    m->pause();
    EXPECT_TRUE(m->getSound().isPaused());
    paused = 5000;
    // The clock jumps five seconds during the pause, yet the elapsed time stays at 1001.
    fakeNow += paused;
    EXPECT_EQ(m->getElapsed(), 1001);
    m->resume();
    EXPECT_TRUE(m->getSound().isPlaying());
    at(2500);
    ASSERT_EQ(heard().heard.size(), 2u);
    EXPECT_EQ(heard().heard[1].wordStart, 4);
    EXPECT_EQ(heard().heard[1].elapsed, 2500);

    at(3100); // the last word, current until the end
    // A second pass at the same position must not tell the last word again.
    m->update();
    ASSERT_EQ(heard().heard.size(), 3u);

    // Past the hour the timer manager stops the stopwatch: elapsed 0, no
    // further word.
    fakeNow += KSoundHiliteMedia::kStopwatchPeriod;
    KTimerManager::getTimerManager().idle();
    EXPECT_EQ(m->getElapsed(), 0);
    m->update();
    EXPECT_EQ(heard().heard.size(), 3u);

    // Pausing first checks that stop() also works from the paused state, after the stopwatch has
    // run out, and still sends the end event.
    m->pause();
    m->stop();
    EXPECT_EQ(m->getState(), KAbstractMedia::Loaded);
    EXPECT_FALSE(m->getSound().isPlaying());
    ASSERT_EQ(heard().heard.size(), 4u);
    EXPECT_EQ(heard().heard[3].wordStart, -1);
}

// The manager's next pass comes when the sound passes the next marker
// (due one millisecond after its time), at most one default pass away.
TEST_F(SoundHiliteTest, TheNextPassComesWhenTheNextMarkerIsPassed)
{
    platform::setTickSource(&fakeTicks);
    fakeNow = 5000;
    KSoundHiliteMediaPtr m = medium(3, { 10, 1000, 2000 }, "one two three", new SteeredMedium());
    m->play();
    ASSERT_EQ(m->getState(), KAbstractMedia::Playing);
    EXPECT_EQ(m->getUpdateInterval(), 1) << "the first pass at once";
    struct Case {
        uint32_t elapsed;
        int32_t interval;
        size_t told;
    };
    // The interval is the next marker's time plus 1 minus the elapsed time, capped at the default.
    // At 985 the marker at 1000 gives 1001 - 985 = 16; at 11 it would give 990, so the cap of 20
    // applies. The told column is a running total.
    const Case cases[] = {
        { 0, 11, 0 },
        { 11, 20, 1 },
        { 985, 16, 1 },
        { 1000, 1, 1 },
        { 1001, 20, 2 },
        { 1995, 6, 2 },
        { 2001, KAbstractMedia::kDefaultUpdateInterval, 3 }, // no marker left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed);
        fakeNow = 5000 + c.elapsed;
        steered(m).played = int32_t(c.elapsed);
        m->update();
        EXPECT_EQ(m->getUpdateInterval(), c.interval);
        EXPECT_EQ(heard().heard.size(), c.told);
    }
    // Past the hour the stopwatch stops and nothing is due any more.
    fakeNow = 4000;
    m->stop();
    m->play();
    fakeNow = 4000 + KSoundHiliteMedia::kStopwatchPeriod + 1;
    KTimerManager::getTimerManager().idle();
    m->update();
    EXPECT_EQ(m->getUpdateInterval(), KAbstractMedia::kDefaultUpdateInterval);
    m->stop();
}

// These events come from the timer manager's pass, not from update(). Without the flag the pass is
// silent. With it, the listener gets the elapsed time and no word, here 60 + 60 = 120 ms after the
// start.
TEST_F(SoundHiliteTest, TickSendsElapsedOnlyWithFlag4)
{
    platform::setTickSource(&fakeTicks);
    fakeNow = 100;
    KSoundHiliteMediaPtr m = medium(3, {}, "one two three", new SteeredMedium());
    m->play();
    fakeNow += 60;
    KTimerManager::getTimerManager().idle();
    EXPECT_TRUE(heard().heard.empty());
    m->getFlags().set(KAbstractMedia::WordFeedbackFlag);
    fakeNow += 60;
    steered(m).played = 120;
    KTimerManager::getTimerManager().idle();
    ASSERT_EQ(heard().heard.size(), 1u);
    EXPECT_FALSE(heard().heard[0].hasWord);
    EXPECT_EQ(heard().heard[0].elapsed, 120);
    m->stop();
    ASSERT_EQ(heard().heard.size(), 2u); // a medium without markers tells only its stop
}

TEST_F(SoundHiliteTest, NoTextOrNoSoundNeverPlays)
{
    KSoundHiliteMediaPtr m = medium(0.2, { 10 }, "");
    m->play();
    EXPECT_EQ(m->getState(), KAbstractMedia::Loaded);
    m->unload();
    EXPECT_FALSE(m->hasSound());
    m->setText(KString("a"));
    // A missing file leaves the medium Closed, whereas the first play got as far as Loaded.
    // Neither attempt sends an event, and stopping a medium that never played sends no end event
    // either.
    m->setSoundFile(KFileReference(pathOf("missing.wav")));
    m->play();
    EXPECT_EQ(m->getState(), KAbstractMedia::Closed);
    m->stop();
    EXPECT_TRUE(heard().heard.empty());
}

// A white canvas of the strip, the marker drawn on it.
class MarkerPixels : public ::testing::Test {
protected:
    void SetUp() override { KSpeechExtrasLibrary::registerClasses(); }
    platform::ColorRef at(int16_t x, int16_t y) { return surface.at(x, y); }
    DeviceSurface surface { 200, 40 };
    // Points into surface, so it is declared after it and is valid only as long as the fixture.
    KGraphicDevice* device = &surface.device;
    static constexpr platform::ColorRef kWhite = 0x00FFFFFF;
    static constexpr platform::ColorRef kBlack = 0;
    static constexpr platform::ColorRef kGrey = 0x00808080;
};

TEST_F(MarkerPixels, LineAndLabelOfPlainAndSelectedMarkers)
{
    const KGraphicRectangle strip(10, 0, 100, 40);
    // Time 500 of 1000 on a strip 100 wide starting at 10 puts the marker at x = 10 + 50 = 60. The
    // line is three pixels wide, 59 to 61, and the hit rectangle covers the same columns over the
    // strip's full height.
    KSoundHiliteMarkerPtr m(marker(500, 0, 0, "w"));
    m->draw(*device, strip, 1000);
    for (int16_t x : { 59, 60, 61 })
        EXPECT_TRUE(at(x, 2) == kGrey) << x;
    EXPECT_TRUE(at(58, 2) == kWhite);
    EXPECT_TRUE(at(64, 4) == kBlack); // the label's frame, 6 left of x + 10
    EXPECT_TRUE(at(66, 5) == kWhite); // filled white inside
    const KGraphicRectangle hit = m->getHitRectangle(strip, 1000);
    EXPECT_TRUE(hit == KGraphicRectangle(59, 0, 3, 40));

    m->setSelected(true);
    // Drawn over the plain marker without clearing, so the selected colours must replace the grey
    // line and the white label.
    m->draw(*device, strip, 1000);
    EXPECT_TRUE(at(60, 2) == kBlack);
    EXPECT_TRUE(at(66, 5) == kBlack); // filled black

    KSoundHiliteMarkerPtr first(marker(0, 0, 0, "a"));
    // At time 0 the centre is the strip's left edge, x = 10, so the hit rectangle begins at 9, one
    // pixel outside the strip.
    EXPECT_TRUE(first->getHitRectangle(strip, 1000) == KGraphicRectangle(9, 0, 3, 40));
}

// A marker's place is its share of the duration, which has no meaning for zero or less. Drawing
// must then leave the surface untouched, and the hit rectangle is the default one.
TEST_F(MarkerPixels, ADurationOfZeroOrLessDrawsNothing)
{
    const KGraphicRectangle strip(10, 0, 100, 40);
    KSoundHiliteMarkerPtr m(marker(500, 0, 0, "w"));
    for (int32_t duration : { 0, -5 }) {
        m->draw(*device, strip, duration);
        EXPECT_TRUE(m->getHitRectangle(strip, duration) == KGraphicRectangle());
    }
    // Sampling every third pixel is enough to catch a stray line, because a marker's line is three
    // pixels wide and cannot fall between two samples.
    for (int16_t x = 0; x < 200; x += 3)
        for (int16_t y = 0; y < 40; y += 3)
            ASSERT_TRUE(at(x, y) == kWhite) << x << "," << y;
}

}
