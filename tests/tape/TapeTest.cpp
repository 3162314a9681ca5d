/*
 * Checks a Tape against its stored form and its editing rules. The record tests build bytes with
 * the helpers of TapeTestSupport.h and either compare them with what the tape writes or feed them,
 * whole, cut or altered, to readFromFile. The other tests mostly edit small tapes from tapeOf,
 * whose element types equal their indices, so that kinds() shows which elements moved or went. A
 * position is a gap between elements: 0 lies before the first, getSize() after the last. Screen
 * size, read tolerance and the bookmark hook outlive a test, so tests that change them set them
 * back.
 */
#include "tape/TapeTestSupport.h"

#include "core/KClassReader.h"
#include "core/KVariable.h"
#include "platform/Screen.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <algorithm>
#include <chrono>
#include <vector>

using namespace tapebytes;

namespace {

class TapeTest : public TapeFixture {
protected:
    // A tape of N plain elements, each with its index as its kind.
    TapePtr tapeOf(int32_t n, const std::vector<const char*>& bookmarks = {})
    {
        // Insertion happens at the position and moves it on by one, so the elements end up in
        // index order and the position ends at n. Tests that need another position set it
        // afterwards.
        TapePtr tape(new Tape());
        for (int32_t i = 0; i < n; ++i) {
            TapeObjectPtr e(new TapeObject());
            e->setType(i);
            // The list may be shorter than the tape, and a null entry stands for an element
            // without a bookmark.
            if (size_t(i) < bookmarks.size() && bookmarks[size_t(i)])
                e->setBookmark(KString(bookmarks[size_t(i)]));
            tape->insertTapeObject(*e);
        }
        return tape;
    }
    static std::vector<int32_t> kinds(const Tape& tape)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < tape.getSize(); ++i)
            out.push_back(tape.getTapeObjectAt(i).getType());
        return out;
    }
};

TEST_F(TapeTest, RecordIsWrittenAsLaidOut)
{
    TapePtr tape(new Tape());
    TapeObjectPtr pause(new TapeObject());
    pause->setType(5);
    pause->setBookmark(KString("Start"));
    TapeGraphicObjectPtr area(new TapeGraphicObject());
    area->setType(2);
    area->disable();
    area->setBounds(KGraphicRectangle(1, 2, 3, 4));
    tape->insertTapeObject(*pause);
    tape->insertTapeObject(*area);
    tape->setPosition(1);
    tape->setTimerInterval(31);
    // A new tape takes these two flags from the screen height. Clearing them makes the expected
    // settings 0 whatever screen the test runs on.
    tape->clearFlag(Tape::kHideMenuBar);
    tape->clearFlag(Tape::kHideTools);

    const std::vector<Element> elements = { { "TapeObject", tapeObjectBlock(5, true, "Start") },
        { "TapeGraphicObject", graphicObjectBlock(2, false, "", 1, 2, 3, 4) } };
    // Lock -1 means that section 2 is left out, while settings 0 still give a section 3 with no
    // bit set. The write itself clears kModified and sets kWritten, which the next two checks rely
    // on.
    EXPECT_EQ(hex(written([&](KFile& f) { tape->writeToFile(f, 1); })), hex(tapeBlock(elements, 1, 31, -1, 0)));
    EXPECT_FALSE(tape->hasFlag(Tape::kModified));
    EXPECT_TRUE(tape->hasFlag(Tape::kWritten));

    // The same tape is written again with a lock, so section 2 now stands between the elements and
    // the settings. The element blocks are reused, as nothing in the elements has changed.
    tape->setLockPosition(2);
    tape->setFlag(Tape::kLooping);
    tape->setFlag(Tape::kHideTools);
    EXPECT_EQ(hex(written([&](KFile& f) { tape->writeToFile(f, 1); })),
        hex(tapeBlock(elements, 1, 31, 2, (1 << Tape::kLooping) | (1 << Tape::kHideTools))));
}

// The flags' block holds only their count: the play settings come back
// from their own section, and a record without it leaves the tape's own.
TEST_F(TapeTest, PlaySettingsAreReadBackFromTheirSection)
{
    const std::vector<Element> elements = { { "TapeObject", tapeObjectBlock(1, true, "") } };
    const uint32_t settings[] = { Tape::kLooping, Tape::kHideMenuBar, Tape::kHideTools };
    struct Case {
        const char* what;
        int32_t stored; // -1: no section
        std::vector<uint32_t> before, after;
    };
    // The flag constants are bit numbers, so a stored value is built by shifting 1 by them. A
    // stored 0 switches all three settings off, whereas -1 leaves out the section and so keeps
    // what the tape had before.
    const Case cases[] = {
        { "looping stored", 1 << Tape::kLooping, {}, { Tape::kLooping } },
        { "both hidden stored", (1 << Tape::kHideMenuBar) | (1 << Tape::kHideTools), { Tape::kLooping },
            { Tape::kHideMenuBar, Tape::kHideTools } },
        { "none stored", 0, { Tape::kLooping, Tape::kHideTools }, {} },
        // Other bits are not the section's to set.
        { "the modified bit stored", 1 << Tape::kModified, {}, {} },
        { "an older record", -1, { Tape::kHideTools }, { Tape::kHideTools } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapePtr tape(new Tape());
        // The hide flags of a new tape depend on the screen, so each case starts from all three
        // cleared and then sets its own.
        for (uint32_t flag : settings)
            tape->clearFlag(flag);
        for (uint32_t flag : c.before)
            tape->setFlag(flag);
        read(tapeBlock(elements, 1, 20, -1, c.stored), [&](KFile& f) { tape->readFromFile(f); });
        ASSERT_EQ(tape->getSize(), 1);
        for (uint32_t flag : settings)
            EXPECT_EQ(tape->hasFlag(flag), std::find(c.after.begin(), c.after.end(), flag) != c.after.end())
                << flag;
        // Reading inserts an element and may change settings, yet the tape must come out
        // unmodified, even when the stored value has the modified bit set.
        EXPECT_FALSE(tape->hasFlag(Tape::kModified));
    }
}

TEST_F(TapeTest, RecordIsReadBack)
{
    const std::vector<Element> elements = { { "TapeObject", tapeObjectBlock(1, false, "A") },
        { "TapeGraphicObject", graphicObjectBlock(10, true, "", 5, 6, 70, 80) },
        { "TapeObject", tapeObjectBlock(5, true, "") } };
    // The last two fields are the values expected after reading, not the stored ones. With three
    // elements, a stored position of 9 becomes 3, a lock of 0x7FFFFFFF becomes 3 and a lock of -9
    // becomes -1, which means no lock. The negative lock and the reversed sections are put
    // together by hand, because tapeBlock leaves out a negative lock and fixes the order. In the
    // reversed record the lock 2 arrives before any element; limiting it to the size at that
    // moment would give 0.
    struct Case {
        const char* what;
        Bytes bytes;
        int32_t position;
        int32_t lock;
    } cases[] = {
        { "without a lock", tapeBlock(elements, 2, 25), 2, -1 },
        { "with a lock", tapeBlock(elements, 3, 25, 1), 3, 1 },
        { "position past the end", tapeBlock(elements, 9, 25), 3, -1 },
        { "more sections", block("Tape", { tapeSection1(elements, 1, 25), section(2, longBE(0)),
                                              section(3, longBE(77)) }), 1, 0 },
        { "lock past the end", tapeBlock(elements, 1, 25, 0x7FFFFFFF), 1, 3 },
        { "negative lock", block("Tape", { tapeSection1(elements, 1, 25), section(2, longBE(-9)) }), 1, -1 },
        { "lock section first", block("Tape", { section(2, longBE(2)), tapeSection1(elements, 1, 25) }), 1, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapePtr tape(new Tape());
        int32_t stopped = 0;
        read(c.bytes, [&](KFile& f) { tape->readFromFile(f); }, &stopped);
        // Reading must use up exactly the record, whatever sections it has and in whatever order,
        // or the next object in a file would be read from the wrong place.
        EXPECT_EQ(stopped, int32_t(c.bytes.size()));
        ASSERT_EQ(kinds(*tape), (std::vector<int32_t> { 1, 10, 5 }));
        EXPECT_EQ(tape->getPosition(), c.position);
        EXPECT_EQ(tape->getLockPosition(), c.lock);
        EXPECT_EQ(tape->getTimerInterval(), 25);
        EXPECT_FALSE(tape->getTapeObjectAt(0).isEnabled());
        EXPECT_EQ(tape->getTapeObjectAt(1).getBounds(), KGraphicRectangle(5, 6, 70, 80));
        // An element read from a file must point back to the tape that now holds it, just as an
        // inserted one does.
        for (int32_t i = 0; i < tape->getSize(); ++i)
            EXPECT_EQ(&tape->getTapeObjectAt(i).getOwner(), &tape.getObject());
    }
}

// Elements of classes the program lacks are left out, never kept as holes
// that the player would trip over.
TEST_F(TapeTest, UnknownElementClassIsLeftOut)
{
    const Bytes stranger = block("NoSuchKind", { section(1, longBE(1)) });
    const std::vector<Element> elements = { { "TapeObject", tapeObjectBlock(1, true, "") },
        { "NoSuchKind", stranger }, { "TapeObject", tapeObjectBlock(5, true, "") } };
    // The mode is a static shared by all reading, so it is saved here and put back before the
    // checks. KeepEmpty is the setting under which holes could stay in the bag, so it is the one
    // that tests the tape's own clean-up. The stored position 3 lay after three elements and must
    // become 2, the end of the two that remain.
    const int32_t mode = KReadTolerance::mode;
    KReadTolerance::mode = KReadTolerance::KeepEmpty;
    TapePtr tape(new Tape());
    read(tapeBlock(elements, 3, 20), [&](KFile& f) { tape->readFromFile(f); });
    KReadTolerance::mode = mode;
    EXPECT_EQ(kinds(*tape), (std::vector<int32_t> { 1, 5 }));
    EXPECT_EQ(tape->getPosition(), 2);
}

TEST_F(TapeTest, DamagedRecordsReadCleanlyInPart)
{
    const std::vector<Element> elements = { { "TapeObject", tapeObjectBlock(1, true, "") },
        { "TapeObject", tapeObjectBlock(5, true, "") } };
    const Bytes whole = tapeBlock(elements, 2, 20, 1);
    ErrorRecorder errors;
    // Cuts the record at every third byte, from nothing at all up to nearly the whole. How much is
    // recovered is left open; the position must lie between 0 and the size in each case.
    for (size_t cut = 0; cut < whole.size(); cut += 3) {
        SCOPED_TRACE(cut);
        TapePtr tape(new Tape());
        read(Bytes(whole.begin(), whole.begin() + long(cut)), [&](KFile& f) { tape->readFromFile(f); });
        EXPECT_LE(tape->getPosition(), tape->getSize());
        EXPECT_GE(tape->getPosition(), 0);
    }
    // A bag claiming more items than it has slots.
    Bytes badCount = whole;
    const Bytes bag = bagBlock(elements);
    // The bag's block ends with three four-byte numbers, the first being the item count, so the
    // count starts 12 bytes before the bag's end; 16 + 8 bytes come before the bag. The numbers
    // are big-endian, so offset 3 is the lowest byte, and the count goes from 2 to 9 while the
    // array still has two slots. The tape must then come out empty, with the stored position 2
    // brought down to 0.
    const size_t itemsAt = 16 + 8 + bag.size() - 12; // the bag's item count, inside section 1
    badCount[itemsAt + 3] = 9;
    TapePtr tape(new Tape());
    read(badCount, [&](KFile& f) { tape->readFromFile(f); });
    EXPECT_EQ(tape->getSize(), 0);
    EXPECT_EQ(tape->getPosition(), 0);
}

TEST_F(TapeTest, InsertionTakesThePositionAndClearsDrawnFlagsAfterIt)
{
    TapePtr tape = tapeOf(5);
    for (int32_t i = 0; i < 5; ++i)
        tape->getTapeObjectAt(i).setDrawn(true);
    // Building the tape has already modified it. Without this reset the later check of kModified
    // would pass even if the insertion did not set it.
    tape->clearFlag(Tape::kModified);
    tape->setPosition(2);
    TapeObjectPtr e(new TapeObject());
    e->setType(9);
    e->setDrawn(true);
    tape->insertTapeObject(*e);
    EXPECT_EQ(kinds(*tape), (std::vector<int32_t> { 0, 1, 9, 2, 3, 4 }));
    EXPECT_EQ(tape->getPosition(), 3);
    EXPECT_TRUE(tape->hasFlag(Tape::kModified));
    EXPECT_EQ(&e->getOwner(), &tape.getObject());
    EXPECT_TRUE(tape->getTapeObjectAt(1).isDrawn());
    // The new element went in at index 2, so it and the three behind it must be drawn again,
    // although it came in marked as drawn. What lies before the insertion keeps its flag.
    for (int32_t i = 2; i <= 5; ++i)
        EXPECT_FALSE(tape->getTapeObjectAt(i).isDrawn()) << i;
}

TEST_F(TapeTest, BookmarksStayUniqueAndReportChanges)
{
    // Static, so that the lambda for the hook needs no capture. It is set to 0 again because a
    // static keeps its value if the test is repeated in one process.
    static int refreshes = 0;
    refreshes = 0;
    Tape::setBookmarksChangedHook([] { ++refreshes; });
    TapePtr tape = tapeOf(2, { "One", nullptr });
    EXPECT_EQ(refreshes, 1);
    TapeObjectPtr same(new TapeObject());
    same->setBookmark(KString("One"));
    // A bookmark already on the tape is emptied on the newcomer, which is still inserted, and the
    // hook stays silent because the set of names has not changed. Names differ by case, so "one"
    // is accepted next to "One" below.
    tape->insertTapeObject(*same);
    EXPECT_TRUE(same->getBookmark().isEmpty());
    EXPECT_EQ(refreshes, 1);
    TapeObjectPtr other(new TapeObject());
    other->setBookmark(KString("one"));
    tape->insertTapeObject(*other);
    EXPECT_TRUE(other->getBookmark() == "one");
    EXPECT_EQ(refreshes, 2);
    EXPECT_TRUE(tape->hasBookmark(KString("One")));
    EXPECT_FALSE(tape->hasBookmark(KString("ONE")));

    KBagPtr names(tape->getBookmarkNames());
    ASSERT_EQ(names->getSize(), 2);
    EXPECT_TRUE(static_cast<KString&>(names->getAt(0)) == "One");
    EXPECT_TRUE(static_cast<KString&>(names->getAt(1)) == "one");
    KNamedBagPtr table(tape->getBookmarkTable());
    // The table maps a name to its element's index. The tape holds "One", two elements without a
    // bookmark and then "one", hence 3.
    EXPECT_EQ(static_cast<KVariable&>(table->getNamedObject(KString("one"))).getLong(), 3);
    // The hook belongs to the class, not to this tape, and would otherwise still be called in
    // later tests.
    Tape::setBookmarksChangedHook(nullptr);
}

TEST_F(TapeTest, RemovalHonoursTheLockAndBeepsAtTheStart)
{
    // Removal takes the element just before the position and moves the position back by one: from
    // 5, element 4 goes and the position becomes 4. A position equal to the lock removes nothing,
    // since the element before it is locked; at 0 there is nothing to remove.
    struct Case {
        int32_t position;
        int32_t lock;
        std::vector<int32_t> left;
        int32_t positionAfter;
    } cases[] = {
        { 0, -1, { 0, 1, 2, 3, 4, 5 }, 0 },
        { 3, 3, { 0, 1, 2, 3, 4, 5 }, 3 },
        { 5, 3, { 0, 1, 2, 3, 5 }, 4 },
        { 6, -1, { 0, 1, 2, 3, 4 }, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        TapePtr tape = tapeOf(6);
        tape->setPosition(c.position);
        tape->setLockPosition(c.lock);
        tape->removeCurrentTapeObject();
        EXPECT_EQ(kinds(*tape), c.left);
        EXPECT_EQ(tape->getPosition(), c.positionAfter);
    }
}

TEST_F(TapeTest, RangeRemovalMovesThePositionDown)
{
    // Elements 1 and 2 go. A position behind them drops by two, from 4 to 2; one between them
    // falls to the start of the gap, from 2 to 1; one at the start stays.
    const std::pair<int32_t, int32_t> cases[] = { { 4, 2 }, { 1, 1 }, { 2, 1 } };
    for (const auto& [before, after] : cases) {
        TapePtr tape = tapeOf(5);
        tape->setPosition(before);
        tape->removeRange(1, 2);
        EXPECT_EQ(kinds(*tape), (std::vector<int32_t> { 0, 3, 4 }));
        EXPECT_EQ(tape->getPosition(), after) << before;
    }
    TapePtr tape = tapeOf(2);
    ErrorRecorder errors;
    // A range running past the end is refused as a whole: code 7 is reported, and even element 1,
    // which does exist, stays.
    tape->removeRange(1, 5);
    EXPECT_TRUE(errors.hasCode(7));
    EXPECT_EQ(tape->getSize(), 2);
}

TEST_F(TapeTest, InsertingATapeTakesItsElementsOver)
{
    TapePtr tape = tapeOf(3, { "A", nullptr, nullptr });
    tape->setPosition(1);
    TapePtr other = tapeOf(2, { "A", "B" });
    tape->insertTape(*other);
    // The two elements go in at position 1 in their own order, and the position moves behind them
    // to 3. The second "A" loses its bookmark as in a single insertion, while "B" is kept. The
    // elements themselves move, so the source ends up empty and their owner is the receiving tape.
    EXPECT_EQ(kinds(*tape), (std::vector<int32_t> { 0, 0, 1, 1, 2 }));
    EXPECT_EQ(tape->getPosition(), 3);
    EXPECT_TRUE(tape->getTapeObjectAt(1).getBookmark().isEmpty());
    EXPECT_TRUE(tape->getTapeObjectAt(2).getBookmark() == "B");
    EXPECT_EQ(&tape->getTapeObjectAt(1).getOwner(), &tape.getObject());
    EXPECT_EQ(other->getSize(), 0);

    MessageBoxAnswerer boxes;
    TapePtr actorTape = tapeOf(1);
    actorTape->setActorTape(1);
    TapePtr more = tapeOf(2);
    // An actor tape refuses the insertion with a message box and stays as it was. The answerer has
    // to exist before this call to catch the box.
    actorTape->insertTape(*more);
    EXPECT_EQ(actorTape->getSize(), 1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Only for stories, not for Actors!");
}

// Each copy keeps its enabled flag, so that a published copy plays only
// what the author left switched on; elements of kinds without a class (a
// file's bare base elements) are kept as they are, so that a publish, a
// paste or an undo is the story itself.
TEST_F(TapeTest, CopyKeepsFlagsAndSettingsAndEveryElement)
{
    // This adds to the shared class registry; the next fixture's SetUp empties it again.
    KClass::registerClass("TumbalPause", TapeObject::getStaticClass(), &TapeObject::create, 1, nullptr);
    TapePtr tape(new Tape());
    for (int32_t type : { 5, 8, 0, 5, 13 }) {
        TapeObjectPtr e(new TapeObject());
        e->setType(type);
        // The size is still 0 for the first element alone, so just that one is disabled and the
        // copy can be checked for both states.
        if (tape->getSize() == 0)
            e->disable();
        tape->insertTapeObject(*e);
    }
    tape->setLockPosition(1);
    tape->setTimerInterval(40);
    tape->setFlag(Tape::kLooping);
    // After five insertions the position is 5. Moving it to 4 shows that the copy takes over the
    // position instead of ending up behind its last element.
    tape->setPosition(4);

    TapePtr copy(new Tape(*tape));
    EXPECT_EQ(kinds(*copy), (std::vector<int32_t> { 5, 8, 0, 5, 13 }));
    EXPECT_FALSE(copy->getTapeObjectAt(0).isEnabled());
    EXPECT_TRUE(copy->getTapeObjectAt(1).isEnabled());
    EXPECT_EQ(&copy->getTapeObjectAt(0).getOwner(), &copy.getObject());
    EXPECT_NE(&copy->getTapeObjectAt(1), &tape->getTapeObjectAt(1));
    EXPECT_EQ(copy->getPosition(), 4);
    EXPECT_EQ(copy->getLockPosition(), 1);
    EXPECT_EQ(copy->getTimerInterval(), 40);
    EXPECT_TRUE(copy->hasFlag(Tape::kLooping));
    EXPECT_FALSE(copy->hasTimer());
    EXPECT_EQ(tape->getSize(), 5);
}

// A stored flag set may claim any number of bits; copying such a tape must
// not walk them all.
TEST_F(TapeTest, CopyOfATapeWithAHugeStoredFlagSetIsQuick)
{
    // Written out here because tapeSection1 always stores a set of 32 bits. The set's block holds
    // just the number, so a record of a few bytes can claim 2147483647 flags.
    const Bytes record = block("Tape",
        { section(1, cat({ bagBlock({}), longBE(0), longBE(20), setBlock(INT32_MAX), shortBE(0) })) });
    TapePtr tape(new Tape());
    read(record, [&](KFile& f) { tape->readFromFile(f); });
    // Set after reading, so that the quick copy must still carry over a flag that is really on.
    tape->setFlag(Tape::kLooping);
    const auto started = std::chrono::steady_clock::now();
    TapePtr copy(new Tape(*tape));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_TRUE(copy->hasFlag(Tape::kLooping));
}

TEST_F(TapeTest, ScreenHeightDecidesWhatPlayingHides)
{
    struct Case {
        // The menu bar is hidden up to a height of 480 and shown from 481; the tools are still
        // hidden at 600 and shown at 768. The constructor decides this, so the size is set before
        // each tape is made.
        int32_t height;
        bool menuBar;
        bool tools;
    } cases[] = { { 480, true, true }, { 481, false, true }, { 600, false, true }, { 768, false, false } };
    for (const Case& c : cases) {
        platform::setScreenSizeForTest(1024, c.height);
        TapePtr tape(new Tape());
        EXPECT_EQ(tape->hasFlag(Tape::kHideMenuBar), c.menuBar) << c.height;
        EXPECT_EQ(tape->hasFlag(Tape::kHideTools), c.tools) << c.height;
    }
    platform::setScreenSizeForTest(0, 0);
}

TEST_F(TapeTest, DrawnFlagsAreClearedFromAPosition)
{
    TapePtr tape = tapeOf(4);
    auto mark = [&] {
        for (int32_t i = 0; i < tape->getSize(); ++i)
            tape->getTapeObjectAt(i).setDrawn(true);
    };
    auto drawn = [&] {
        std::vector<bool> out;
        for (int32_t i = 0; i < tape->getSize(); ++i)
            out.push_back(tape->getTapeObjectAt(i).isDrawn());
        return out;
    };
    mark();
    // Clearing starts with the element just before the given position: 3 clears index 2 and up.
    // With four elements, 5 would start at index 4 and clears nothing, while 0 clears them all.
    tape->clearDrawnFlagsFrom(3);
    EXPECT_EQ(drawn(), (std::vector<bool> { true, true, false, false }));
    mark();
    tape->clearDrawnFlagsFrom(5);
    EXPECT_EQ(drawn(), (std::vector<bool> { true, true, true, true }));
    mark();
    tape->clearDrawnFlagsFrom(0);
    EXPECT_EQ(drawn(), (std::vector<bool> { false, false, false, false }));

    tape->getTapeObjectAt(2).setType(TapeObject::kWipeOut);
    mark();
    // Clearing stops before the next wipe-out, here at index 2, and returns the last element
    // cleared. From position 3 the wipe-out is itself the first element cleared, so it does not
    // stop the run, which goes on to the end.
    TapeObject* last = tape->clearDrawnFlagsUntilNextPage(1, false);
    EXPECT_EQ(drawn(), (std::vector<bool> { false, false, true, true }));
    EXPECT_EQ(last, &tape->getTapeObjectAt(1));
    mark();
    tape->clearDrawnFlagsUntilNextPage(3, false);
    EXPECT_EQ(drawn(), (std::vector<bool> { true, true, false, false }));
}

}
