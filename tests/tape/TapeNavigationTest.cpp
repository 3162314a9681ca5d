#include "tape/TapeTestSupport.h"

#include <vector>

namespace {

class TapeNavigationTest : public TapeFixture {
protected:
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
};

TEST_F(TapeNavigationTest, TheLockBoundsEveryMove)
{
    using Move = void (*)(Tape&);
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
    EXPECT_EQ(tape->getPosition(), 0);
    tape->goToPosition(-5);
    EXPECT_EQ(tape->getPosition(), 0);
    tape->goToPosition(13);
    EXPECT_EQ(tape->getPosition(), 3);
}

TEST_F(TapeNavigationTest, OnlyAStorysMovesMarkItModified)
{
    for (int32_t actorTape : { 0, 1 }) {
        TapePtr tape = tapeOf({ 1, 1 });
        tape->setActorTape(actorTape);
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
    tape->goToPreviousOfKind(4);
    EXPECT_EQ(tape->getPosition(), 4);
    tape->goToPreviousOfKind(4);
    EXPECT_EQ(tape->getPosition(), 2);
    tape->goToNextOfKind(0);
    EXPECT_EQ(tape->getPosition(), 3);
    EXPECT_EQ(tape->getTypeAtPosition(0), 0);
    EXPECT_EQ(tape->getCurrentTapeObjectType(), 2);
}

TEST_F(TapeNavigationTest, PageMoves)
{
    TapePtr tape = tapeOf({ 2, 7, 2, 2, 7, 2 });
    tape->setPosition(0);
    tape->goToNextPage();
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
    EXPECT_EQ(tape->findNextPageTransition(9), 9);
}

}
