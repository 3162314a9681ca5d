/*
 * Checks where a tape's editing position ends up after moves, searches and jumps to bookmarks. A
 * position is a gap between elements: position 3 stands behind index 2, which is then the current
 * element, and the count is the end of the tape. Tests build a tape from a list of element types,
 * set a position and sometimes a lock, make the move and compare. Two helper classes record what a
 * move causes elsewhere: Lasting counts how often it is ended, and CountingHost notes the
 * positions reported to the player's window.
 */
#include "tape/TapeTestSupport.h"

#include "app/tape/TapePlayerHost.h"
#include "app/tape/TumbalText.h"

#include <string>
#include <vector>

namespace {

class TapeNavigationTest : public TapeFixture {
protected:
    // Only the type matters to these moves, so plain base elements do and nothing has to be
    // playable.
    TapePtr tapeOf(const std::vector<int32_t>& types)
    {
        TapePtr tape(new Tape());
        for (int32_t type : types) {
            TapeObjectPtr e(new TapeObject());
            e->setType(type);
            tape->insertTapeObject(*e);
        }
        return tape;
    }
    // Texts: 30 read by speech, 31 by a recorded sound, 3 not read aloud.
    TapePtr mediaTapeOf(const std::vector<int32_t>& types)
    {
        TapePtr tape(new Tape());
        for (int32_t type : types) {
            // 30 and 31 are codes of this helper and not element types; the three text codes make
            // the same kind of element and differ in its two reading flags.
            if (type == 3 || type == 30 || type == 31) {
                TumbalTextPtr text(new TumbalText());
                text->setUseSpeech(type == 30);
                text->setUseSoundHighlight(type == 31);
                tape->insertTapeObject(*text);
                continue;
            }
            TapeObjectPtr e(new TapeObject());
            e->setType(type);
            tape->insertTapeObject(*e);
        }
        return tape;
    }
};

// An element that plays until it is ended, counting its ends.
class Lasting : public TapeObject {
public:
    explicit Lasting(const char* Bookmark)
    {
        setType(kPause);
        setBookmark(KString(Bookmark));
    }
    void end() override
    {
        ++ends;
        // The tape learns that an element is over by this call, so without it the element would
        // remain the playing one.
        getOwner().clearCurrentTapeObject();
    }
    int ends = 0;
};

// Counts what the moves ask of the window.
class CountingHost : public TapePlayerHost {
public:
    void endHighlight(bool Restore) override { ends.push_back(Restore); }
    void refreshCurrentElement(bool) override { }
    void setWaitWarning(int32_t) override { }
    void stopWaitWarning() override { }
    void updateMenus() override { }
    void endPlay() override { }
    // Reads the position from the tape at the time of the call, so the list shows that the move
    // was already made when the window was told.
    void afterMove(Tape& T) override { moved.push_back(T.getPosition()); }
    std::vector<bool> ends;
    std::vector<int32_t> moved;
};

TEST_F(TapeNavigationTest, TheLockBoundsEveryMove)
{
    using Move = void (*)(Tape&);
    // The lock at 3 is the lowest position a move may reach, and a move to below it is refused
    // rather than shortened: going to 2 from 5 stays at 5. Stepping forward from 2 arrives at 3
    // and is allowed, while from 1 it would arrive at 2 and is not. Going to the lock lands one
    // behind it, at 4.
    struct Case {
        const char* what;
        int32_t from;
        Move move;
        int32_t to;
    } cases[] = {
        { "go to 2", 5, [](Tape& t) { t.goToPosition(2); }, 5 },
        { "go to 3", 5, [](Tape& t) { t.goToPosition(3); }, 3 },
        { "step back from 4", 4, [](Tape& t) { t.stepBack(); }, 3 },
        { "step back from 3", 3, [](Tape& t) { t.stepBack(); }, 3 },
        { "step forward from 1", 1, [](Tape& t) { t.stepForward(); }, 1 },
        { "step forward from 2", 2, [](Tape& t) { t.stepForward(); }, 3 },
        { "lock or start", 6, [](Tape& t) { t.goToLockOrStart(); }, 4 },
        { "end", 3, [](Tape& t) { t.goToEnd(); }, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapePtr tape = tapeOf({ 1, 1, 1, 1, 1, 1 });
        // Set ahead of the lock because two cases begin below it, at 1 and 2.
        tape->setPosition(c.from);
        tape->setLockPosition(3);
        c.move(*tape);
        EXPECT_EQ(tape->getPosition(), c.to);
    }
}

TEST_F(TapeNavigationTest, PositionsAreKeptInsideTheTape)
{
    TapePtr tape = tapeOf({ 1, 1, 1 });
    tape->setLockPosition(0);
    tape->goToLockOrStart();
    // A lock at 0 gives the start itself, not the position one behind the lock as with a lock at
    // 3.
    EXPECT_EQ(tape->getPosition(), 0);
    tape->goToPosition(-5);
    EXPECT_EQ(tape->getPosition(), 0);
    tape->goToPosition(13);
    // Too large a target is cut to the element count.
    EXPECT_EQ(tape->getPosition(), 3);
}

TEST_F(TapeNavigationTest, OnlyAStorysMovesMarkItModified)
{
    for (int32_t actorTape : { 0, 1 }) {
        TapePtr tape = tapeOf({ 1, 1 });
        tape->setActorTape(actorTape);
        // Cleared after the tape is built, so that a flag found later comes from the move alone.
        tape->clearFlag(Tape::kModified);
        tape->goToPosition(1);
        EXPECT_EQ(tape->hasFlag(Tape::kModified), actorTape == 0);
    }
}

// Actor actions at indices 1 and 3; the search starts below the current
// element.
TEST_F(TapeNavigationTest, KindSearches)
{
    TapePtr tape = tapeOf({ 2, 11, 2, 11, 2, 2 });
    tape->setPosition(6);
    // The argument is a kind of search and not an element type: 4 finds the elements of type 11.
    // The move lands behind the hit, so index 3 gives position 4.
    tape->goToPreviousOfKind(4);
    EXPECT_EQ(tape->getPosition(), 4);
    // Index 3 is now the current element and is left out, so the hit is index 1 and the position
    // 2.
    tape->goToPreviousOfKind(4);
    EXPECT_EQ(tape->getPosition(), 2);
    tape->goToNextOfKind(0);
    EXPECT_EQ(tape->getPosition(), 3);
    // Nothing stands before position 0, which is answered with type 0.
    EXPECT_EQ(tape->getTypeAtPosition(0), 0);
    EXPECT_EQ(tape->getCurrentTapeObjectType(), 2);
}

TEST_F(TapeNavigationTest, PageMoves)
{
    TapePtr tape = tapeOf({ 2, 7, 2, 2, 7, 2 });
    tape->setPosition(0);
    tape->goToNextPage();
    // Page moves stop in front of the transition, at its own index, unlike the kind searches,
    // which stop behind their hit. With transitions at 1 and 4 the way forward is 1, 4 and then
    // the end at 6.
    EXPECT_EQ(tape->getPosition(), 1);
    tape->goToNextPage();
    EXPECT_EQ(tape->getPosition(), 4);
    tape->goToNextPage();
    EXPECT_EQ(tape->getPosition(), 6);
    tape->goToPreviousPage();
    EXPECT_EQ(tape->getPosition(), 4);
    tape->goToPreviousPage();
    EXPECT_EQ(tape->getPosition(), 1);
    tape->goToPreviousPage();
    EXPECT_EQ(tape->getPosition(), 0);
    EXPECT_EQ(tape->findPreviousPageTransition(6), 4);
    // A start beyond the count is given back unchanged.
    EXPECT_EQ(tape->findNextPageTransition(9), 9);
}


// 7 transition, 9 movie, 4 speech, 6 sound, texts read aloud (30, 31) and
// not (3); index 0 is never a previous hit, as for the page searches.
TEST_F(TapeNavigationTest, MediaSearches)
{
    // The previous search looks below the given index, while the next search includes it: with
    // media at 1 and 3, searching from 3 gives 1 and 3. Without a hit the previous search answers
    // 0 and the next search the count, so a single silent element gives 0 and 1.
    struct Case {
        const char* what;
        std::vector<int32_t> types;
        int32_t position;
        int32_t previous, next, previousFromCurrent, nextFromCurrent;
    } cases[] = {
        { "empty tape", {}, 0, 0, 0, 0, 0 },
        { "one medium at the start", { 6 }, 1, 0, 1, 0, 1 },
        { "one plain element", { 2 }, 0, 0, 1, 0, 1 },
        { "a silent text is passed over", { 2, 6, 3, 3, 2 }, 4, 1, 5, 1, 5 },
        { "texts read aloud count", { 2, 30, 2, 31, 2 }, 3, 1, 3, 1, 3 },
        { "each kind", { 2, 7, 9, 4, 6, 2 }, 3, 2, 3, 2, 3 },
        { "search at the count", { 2, 6, 2 }, 3, 1, 3, 1, 3 },
        { "nothing before", { 2, 2, 9 }, 2, 0, 2, 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapePtr tape = mediaTapeOf(c.types);
        tape->setPosition(c.position);
        // The index searches take the position's own bounds.
        EXPECT_EQ(tape->findPreviousMediaElement(c.position), c.previous);
        EXPECT_EQ(tape->findNextMediaElement(c.position), c.next);
        EXPECT_EQ(tape->findPreviousMediaElementFromCurrent(), c.previousFromCurrent);
        EXPECT_EQ(tape->findNextMediaElementFromCurrent(), c.nextFromCurrent);
    }
    // Beyond the count the next search answers its own start.
    TapePtr tape = mediaTapeOf({ 6, 6 });
    EXPECT_EQ(tape->findNextMediaElement(7), 7);
    // A negative start is taken as 0, and index 0 holds a medium, so it is the hit.
    EXPECT_EQ(tape->findNextMediaElement(-3), 0);
    EXPECT_EQ(tape->findPreviousMediaElement(-3), 0);
}

TEST_F(TapeNavigationTest, PageTransitionSearchesFromTheCurrentElement)
{
    // The next search begins one past the position, so at 1 the transition at index 1 is passed
    // over and 4 is found. That is why position 6, the end, answers 7: the search starts beyond
    // the count and gives back its start. The media search from the current element differs, as it
    // includes the index equal to the position.
    struct Case {
        int32_t position;
        int32_t previous, next;
    } cases[] = {
        { 0, 0, 1 },
        { 1, 0, 4 },
        { 2, 1, 4 },
        { 4, 1, 6 },
        { 5, 4, 6 },
        { 6, 4, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        TapePtr tape = tapeOf({ 2, 7, 2, 2, 7, 2 });
        tape->setPosition(c.position);
        EXPECT_EQ(tape->findPreviousPageTransitionFromCurrent(), c.previous);
        EXPECT_EQ(tape->findNextPageTransitionFromCurrent(), c.next);
    }
}

TEST_F(TapeNavigationTest, EveryShownMoveEndsWithTheWindowsStepForTheReachedElement)
{
    CountingHost host;
    TapePlayerHost::install(&host);
    TapePtr tape = tapeOf({ 2, 7, 2, 2 });
    tape->goToPosition(2);
    tape->stepForward();
    tape->stepBack();
    tape->goToEnd();
    tape->goToLockOrStart();
    tape->goToNextPage();
    // Refused moves reach nothing.
    tape->setLockPosition(1);
    tape->goToPosition(0);
    tape->stepBack();
    // The host is a local object, so it is taken out before it goes out of scope.
    TapePlayerHost::install(nullptr);
    EXPECT_EQ(host.moved, (std::vector<int32_t> { 2, 3, 2, 4, 0, 1 }));
}

TEST_F(TapeNavigationTest, BookmarksWhileStopped)
{
    CountingHost host;
    TapePlayerHost::install(&host);
    // Elements 1, 3 and 4 have no bookmark, yet an empty name must not match them. A name that is
    // not found, or whose position lies below the lock, leaves the position at 5: "one" would lead
    // to 1, which a lock at 2 forbids.
    struct Case {
        const char* what;
        const char* name;
        int32_t lock;
        int32_t to;
    } cases[] = {
        { "just after the element", "two", -1, 3 },
        { "the first element", "one", -1, 1 },
        { "letter case counts", "TWO", -1, 5 },
        { "unknown name", "three", -1, 5 },
        { "empty name", "", -1, 5 },
        { "below the lock", "one", 2, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapePtr tape(new Tape());
        for (const char* mark : { "one", "", "two", "", "" }) {
            TapeObjectPtr e(new TapeObject());
            e->setType(TapeObject::kStroke);
            e->setBookmark(KString(mark));
            tape->insertTapeObject(*e);
        }
        tape->setPosition(5);
        tape->setLockPosition(c.lock);
        tape->goToBookmark(KString(c.name));
        EXPECT_EQ(tape->getPosition(), c.to);
    }
    TapePlayerHost::install(nullptr);
}

// While playing, the bookmarked element is the next one started: the one
// playing is ended and dropped, and the editing position stays.
TEST_F(TapeNavigationTest, ABookmarkWhilePlayingIsWhereThePlayGoesOn)
{
    for (bool paused : { false, true }) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        TapePtr tape(new Tape());
        Lasting* first = new Lasting("");
        Lasting* marked = new Lasting("here");
        // These pointers keep the elements alive on their own account, so first and marked can be
        // used whatever the tape lets go of.
        TapeObjectPtr hold[] = { TapeObjectPtr(*first), TapeObjectPtr(*new Lasting("")), TapeObjectPtr(*marked) };
        for (TapeObjectPtr& e : hold)
            tape->insertTapeObject(*e);
        tape->setPosition(1);
        tape->start(0);
        // Delivers one player tick by hand, which starts element 0. No second tick follows before
        // the jump, so the element is still playing then.
        tape->onTimer();
        ASSERT_TRUE(tape->hasPlayingObject());
        if (paused)
            tape->pause();
        tape->goToBookmark(KString("here"));
        // Pausing has already dropped the element without ending it, so there is nothing left for
        // the jump to end.
        EXPECT_EQ(first->ends, paused ? 0 : 1);
        EXPECT_FALSE(tape->hasPlayingObject());
        EXPECT_EQ(tape->getPlayIndex(), 2);
        EXPECT_EQ(tape->getPosition(), 1);
        if (paused)
            tape->resume();
        tape->onTimer();
        ASSERT_TRUE(tape->hasPlayingObject());
        // The element at index 1 is skipped; play goes on with the marked one at index 2.
        EXPECT_EQ(&tape->getPlayingObject(), marked);
        tape->stop();
    }
}

}
