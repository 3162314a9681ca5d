/*
 * Checks the clipboard's commands on the shown tape: what they leave on the tape, on the clipboard
 * and in the undo record. Short command sequences and index ranges run from tables, with pauses
 * standing in as numbered elements so that a whole tape compares as one line of text. The single
 * tests cover independent copies, redrawing, placement, missing tapes, short memory and deletion
 * through the actions. One undo record is kept at a time: undo reverses it, and a further undo
 * carries the command out again.
 */
#include "editor/ClipboardFixture.h"

#include "app/tape/TapeGraphicObject.h"
#include "graphics/KTextBlock.h"

using namespace cliptest;

namespace {

// The steps of a sequence: cut, copy, paste, clear, undo, clearUndo, and
// "goN" for moving the tape to position N.
struct Sequence {
    const char* name;
    std::vector<int32_t> tape;
    // The number of elements in front of the starting position. At 2 in "1 2 3" the current
    // element is 2.
    int32_t position;
    int32_t lock; // -1 for none
    const char* steps;
    const char* expectedTape;
    int32_t expectedPosition;
    const char* expectedClipboard;
    // Stays true after an undo, because the same record can then be redone.
    bool canUndo;
    // True when the next undo would carry the command out again.
    bool isRedo;
    // The command named by the record, the same before and after an undo, and empty when there is
    // no record.
    const char* label;
};

void PrintTo(const Sequence& C, std::ostream* Out) { *Out << C.name; }

class ClipboardSequenceTest : public ClipboardFixture, public testing::WithParamInterface<Sequence> {
protected:
    void run(const std::string& Steps)
    {
        // Steps are separated by spaces and run in order. An unknown word fails the test instead
        // of being skipped, so a misspelt step cannot pass unnoticed.
        std::istringstream in(Steps);
        for (std::string step; in >> step;) {
            if (step == "cut")
                clipboard().cut();
            else if (step == "copy")
                clipboard().copy();
            else if (step == "paste")
                clipboard().pasteDefault();
            else if (step == "clear")
                clipboard().clearCurrentElement();
            else if (step == "undo")
                clipboard().undo();
            else if (step == "clearUndo")
                clipboard().clearUndo();
            else if (step.rfind("go", 0) == 0)
                shown().goToPosition(std::stoi(step.substr(2)));
            else
                FAIL() << "unknown step " << step;
        }
    }
};

TEST_P(ClipboardSequenceTest, LeavesTapeClipboardAndUndoRecord)
{
    const Sequence& c = GetParam();
    std::vector<TapeObjectPtr> elements;
    for (int32_t id : c.tape)
        elements.push_back(pause(id));
    fill(shown(), elements, c.position);
    // A table value of -1 leaves the new tape's lock untouched, whereas 0 would be set as a real
    // lock position.
    if (c.lock >= 0)
        shown().setLockPosition(c.lock);
    // Set up before the steps run, so that an alert raised by one of them is recorded and fails
    // the check further down.
    MessageBoxAnswerer boxes;
    run(c.steps);
    EXPECT_EQ(describe(shown()), c.expectedTape);
    EXPECT_EQ(shown().getPosition(), c.expectedPosition);
    EXPECT_EQ(describe(clipboard().getTape()), c.expectedClipboard);
    EXPECT_EQ(clipboard().canUndo(), c.canUndo);
    EXPECT_EQ(clipboard().isRedo(), c.isRedo);
    KString label;
    clipboard().getUndoLabel(label);
    EXPECT_EQ(str(label), c.label);
    EXPECT_TRUE(boxes.boxes().empty());
    // Every element of the window's tape is its own and knows its tape.
    for (int32_t i = 0; i < shown().getSize(); ++i) {
        // Compared by address: the owner has to be this very tape. Elements put back by undo or
        // redo must meet this too, not only freshly pasted ones.
        EXPECT_EQ(&shown().getTapeObjectAt(i).getOwner(), &shown());
        // Every pair is compared, so an element shared between the two tapes is found wherever it
        // lies.
        for (int32_t k = 0; k < clipboard().getTape().getSize(); ++k)
            EXPECT_NE(&shown().getTapeObjectAt(i), &clipboard().getTape().getTapeObjectAt(k));
    }
}

// "CutThenPasteElsewhere" takes 1 from the front, leaving "2 3", moves to the end at 2 and pastes,
// giving "2 3 1" with the position at 3. "PasteUndoAfterMovingBack" shows that undo works where
// the paste happened: the tape is moved to 1, yet the fourth element goes and the position ends at
// 3. In "RefusedCutKeepsTheEarlierRecord" the second cut is refused by the lock but has already
// put 2 on the clipboard, and undo still brings back the 3 of the first cut.
const Sequence kSequences[] = {
    { "CopyLeavesTheTape", { 1, 2, 3 }, 2, -1, "copy", "1 2 3", 2, "2", false, false, "" },
    { "CopyPasteTwice", { 1, 2, 3 }, 2, -1, "copy paste paste", "1 2 2 2 3", 4, "2", true, false, "Paste" },
    { "CopyAtStartCopiesNothing", { 1, 2 }, 0, -1, "copy", "1 2", 0, "", false, false, "" },
    { "Cut", { 1, 2, 3 }, 2, -1, "cut", "1 3", 1, "2", true, false, "Cut" },
    { "CutUndo", { 1, 2, 3 }, 2, -1, "cut undo", "1 2 3", 2, "2", true, true, "Cut" },
    { "CutUndoRedo", { 1, 2, 3 }, 2, -1, "cut undo undo", "1 3", 1, "2", true, false, "Cut" },
    { "CutUndoRedoUndo", { 1, 2, 3 }, 2, -1, "cut undo undo undo", "1 2 3", 2, "2", true, true, "Cut" },
    { "CutThenPasteElsewhere", { 1, 2, 3 }, 1, -1, "cut go2 paste", "2 3 1", 3, "1", true, false, "Paste" },
    { "PasteUndo", { 1, 2, 3 }, 1, -1, "copy go3 paste undo", "1 2 3", 3, "1", true, true, "Paste" },
    { "PasteUndoAfterMovingBack", { 1, 2, 3 }, 1, -1, "copy go3 paste go1 undo", "1 2 3", 3, "1", true, true,
        "Paste" },
    { "PasteUndoRedo", { 1, 2, 3 }, 1, -1, "copy go3 paste undo undo", "1 2 3 1", 4, "1", true, false, "Paste" },
    { "Clear", { 1, 2, 3 }, 3, -1, "clear", "1 2", 2, "", true, false, "Clear" },
    { "ClearKeepsTheClipboard", { 1, 2, 3 }, 1, -1, "copy go3 clear paste", "1 2 1", 3, "1", true, false,
        "Paste" },
    { "ClearUndo", { 1, 2, 3 }, 3, -1, "clear undo", "1 2 3", 3, "", true, true, "Clear" },
    { "ClearUndoRedo", { 1, 2, 3 }, 2, -1, "clear undo undo", "1 3", 1, "", true, false, "Clear" },
    { "ClearUndoForgetsTheRecord", { 1, 2, 3 }, 2, -1, "cut clearUndo undo", "1 3", 1, "2", false, false, "" },
    { "EmptyPasteKeepsTheRecord", { 1, 2, 3 }, 3, -1, "clear paste undo", "1 2 3", 3, "", true, true, "Clear" },
    // The tape refuses to take out what lies below the lock (or nothing at
    // the start): nothing is recorded, so undo adds no second copy.
    { "CutBelowTheLock", { 1, 2, 3 }, 2, 2, "cut", "1 2 3", 2, "2", false, false, "" },
    { "CutBelowTheLockUndo", { 1, 2, 3 }, 2, 2, "cut undo", "1 2 3", 2, "2", false, false, "" },
    { "ClearBelowTheLockUndo", { 1, 2, 3 }, 2, 2, "clear undo", "1 2 3", 2, "", false, false, "" },
    { "RefusedCutKeepsTheEarlierRecord", { 1, 2, 3 }, 3, 2, "cut go2 cut undo", "1 2 3", 3, "2", true, true,
        "Cut" },
    { "RefusedClearKeepsTheEarlierRecord", { 1, 2, 3 }, 3, 2, "clear go2 clear undo", "1 2 3", 3, "", true, true,
        "Clear" },
    { "CutAtTheStart", { 1, 2 }, 0, -1, "cut undo", "1 2", 0, "", false, false, "" },
};

INSTANTIATE_TEST_SUITE_P(Sequences, ClipboardSequenceTest, testing::ValuesIn(kSequences),
    [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

class ClipboardTest : public ClipboardFixture { };

TEST_F(ClipboardTest, PastedCopiesAreIndependentOfEachOtherAndOfTheClipboard)
{
    // Three equal strokes follow: the original at index 0 and a pasted one at 1 and at 2.
    fill(shown(), { stroke(10, 10) }, 1);
    clipboard().copy();
    clipboard().pasteDefault();
    clipboard().pasteDefault();
    ASSERT_EQ(shown().getSize(), 3);
    TapeObject& first = shown().getTapeObjectAt(1);
    TapeObject& second = shown().getTapeObjectAt(2);
    EXPECT_NE(&first, &second);
    // Only one copy is moved. If any of the others shared its points, their bounds would move
    // along.
    first.moveBy(100, 0);
    EXPECT_EQ(second.getBounds().getX(), shown().getTapeObjectAt(0).getBounds().getX());
    EXPECT_EQ(clipboard().getTape().getTapeObjectAt(0).getBounds().getX(),
        shown().getTapeObjectAt(0).getBounds().getX());
    // One redraw for each of the two pastes; the copy changes nothing on the page and asks for
    // none.
    EXPECT_EQ(window->refreshes, 2);
}

// A text keeps its words in a separate block object. Copying the element but sharing the block
// would let a change in one text show up in the others.
TEST_F(ClipboardTest, PastedTextsHaveTheirOwnWords)
{
    TapeObjectPtr words = text();
    static_cast<TumbalText&>(*words).setTextBlock(new KTextBlock(KString("Hello")));
    fill(shown(), { words }, 1);
    clipboard().copy();
    clipboard().pasteDefault();
    clipboard().pasteDefault();
    ASSERT_EQ(shown().getSize(), 3);
    auto wordsOf = [](const TapeObject& E) {
        return str(static_cast<const TumbalText&>(E).getTextBlock().getText(KString("/")));
    };
    // The first copy is changed in place, through its own block, rather than given a new one,
    // since only this would reveal a shared block.
    static_cast<TumbalText&>(shown().getTapeObjectAt(1)).getTextBlock().setText(KString("Changed"));
    EXPECT_EQ(wordsOf(shown().getTapeObjectAt(0)), "Hello");
    EXPECT_EQ(wordsOf(shown().getTapeObjectAt(1)), "Changed");
    EXPECT_EQ(wordsOf(shown().getTapeObjectAt(2)), "Hello");
    EXPECT_EQ(wordsOf(clipboard().getTape().getTapeObjectAt(0)), "Hello");
}

TEST_F(ClipboardTest, WithoutItsTapesEveryCommandLeavesTheStory)
{
    fill(shown(), { pause(1), pause(2) }, 2);
    clipboard().copy();
    // Takes away both the tape of copied elements and the tape behind undo, so each command below
    // meets the clipboard without either.
    clipboard().releaseTape();
    clipboard().releaseUndoTape();
    // The commands have to return quietly: neither a changed story nor a reported error is
    // accepted.
    ErrorRecorder errors;
    clipboard().copy();
    clipboard().cut();
    clipboard().clearCurrentElement();
    clipboard().pasteDefault();
    clipboard().copyRange(0, 1, false);
    clipboard().cutRange(0, 1);
    clipboard().clearRange(0, 1);
    clipboard().undo();
    clipboard().copyClipboardToUndoTape();
    EXPECT_FALSE(clipboard().canPaste());
    KGraphicRectangle bounds;
    clipboard().getBoundsOfClipboardTape(bounds);
    // With no tape to measure, the bounds come back empty.
    EXPECT_TRUE(bounds.isEmpty());
    KImagePtr picture(new KImage());
    EXPECT_FALSE(clipboard().drawClipboardTape(*picture));
    EXPECT_EQ(describe(shown()), "1 2");
    EXPECT_TRUE(errors.empty());
    TapePtr again(new Tape());
    // New tapes bring the clipboard back into use. The story's position is still 2, so the copy
    // takes element 2.
    clipboard().setTape(*again);
    clipboard().setUndoTape(*new Tape());
    clipboard().copy();
    EXPECT_EQ(describe(clipboard().getTape()), "2");
}

TEST_F(ClipboardTest, ThePageFollowsCutUndoAndRedo)
{
    fill(shown(), { stroke(100, 100, 6, 0xFF0000) }, 1);
    shown().redrawCurrentPage();
    // The stroke starts at this point, so the pixel is red while the stroke is on the tape and
    // black once it is gone.
    ASSERT_EQ(pixel(100, 100), 0xFF0000u);
    struct Step {
        void (TumbalClipboard::*command)();
        uint32_t page;
    };
    // Each step starts from the state the last one left: the cut removes the stroke, undo restores
    // it, the second undo removes it again, the paste brings a copy from the clipboard and the
    // clear removes that. The pixel is read with no redraw from the test, so the commands must ask
    // for it themselves.
    const Step steps[] = {
        { &TumbalClipboard::cut, 0x000000 },
        { &TumbalClipboard::undo, 0xFF0000 },
        { &TumbalClipboard::undo, 0x000000 },
        { &TumbalClipboard::pasteDefault, 0xFF0000 },
        { &TumbalClipboard::clearCurrentElement, 0x000000 },
    };
    for (const Step& step : steps) {
        (clipboard().*step.command)();
        EXPECT_EQ(pixel(100, 100), step.page) << describe(shown());
    }
}

TEST_F(ClipboardTest, PasteMovesAndScalesTheCopiesOnly)
{
    fill(shown(), { stroke(100, 100) }, 1);
    clipboard().copy();
    const KGraphicRectangle before = clipboard().getTape().getBounds();
    // The first two values shift the copy, here 30 right and 20 up; the last two scale it, and 1.0
    // keeps the size.
    clipboard().paste(30, -20, 1.0, 1.0);
    const KGraphicRectangle moved = shown().getTapeObjectAt(1).getBounds();
    EXPECT_EQ(moved.getX(), before.getX() + 30);
    EXPECT_EQ(moved.getY(), before.getY() - 20);
    clipboard().pasteScaled(0, 0, 2.0);
    const KGraphicRectangle scaled = shown().getTapeObjectAt(2).getBounds();
    // With a factor of 2.0 the width has to pass one and a half times the old one; exact doubling
    // is not demanded.
    EXPECT_GT(scaled.getWidth(), before.getWidth() + before.getWidth() / 2);
    // Shifting and scaling are applied to the pasted element. If they touched the clipboard's
    // tape, each paste would add to the one before.
    const KGraphicRectangle after = clipboard().getTape().getBounds();
    EXPECT_EQ(after.getX(), before.getX());
    EXPECT_EQ(after.getWidth(), before.getWidth());
}

TEST_F(ClipboardTest, UndoLabelsAndQueries)
{
    KString label;
    clipboard().getUndoLabel(label);
    EXPECT_EQ(str(label), "");
    EXPECT_FALSE(clipboard().canCopy());
    EXPECT_FALSE(clipboard().canPaste());
    // A waiting picture is enough for a paste, even with nothing on the clipboard's tape.
    clipboard().setPictureAvailable(true);
    EXPECT_TRUE(clipboard().canPaste());
    clipboard().clearPictureAvailable();
    fill(shown(), { pause(1) }, 1);
    EXPECT_TRUE(clipboard().canCopy());
    clipboard().cut();
    clipboard().getUndoLabel(label);
    EXPECT_EQ(str(label), "Cut");
    EXPECT_TRUE(clipboard().canPaste());
    // The cut took the only element, so no current element is left to copy, although the clipboard
    // can now be pasted.
    EXPECT_FALSE(clipboard().canCopy());
    clipboard().clearUndo();
    clipboard().getUndoLabel(label);
    EXPECT_EQ(str(label), "");
    EXPECT_EQ(clipboard().getUndoKind(), TumbalClipboard::kNothing);
}

// The latest copy wins over an earlier picture. If the flag stayed up, the next paste would look
// for the picture first.
TEST_F(ClipboardTest, CopyAfterAPictureArrivedClearsThePictureFlag)
{
    fill(shown(), { pause(7) }, 1);
    clipboard().setPictureAvailable(true);
    clipboard().copy();
    EXPECT_FALSE(clipboard().isPictureAvailable());
    clipboard().pasteDefault();
    EXPECT_EQ(describe(shown()), "7 7");
}

TEST_F(ClipboardTest, CopyRecordsTheCurrentProjectAsTheSource)
{
    fill(shown(), { pause(7) }, 1);
    clipboard().copy();
    ASSERT_TRUE(clipboard().hasSourceProject());
    // The same object and not an equal one: a paste needs the source project to tell whether files
    // have to be brought over.
    EXPECT_EQ(&clipboard().getSourceProject(), &*here);
}

TEST_F(ClipboardTest, TheSingletonIsMadeOnceAndMissedWithError18)
{
    TumbalClipboard* first = &clipboard();
    // A second call must keep the existing clipboard, or its contents and undo record would be
    // lost.
    TumbalClipboard::createTumbalClipboard();
    EXPECT_EQ(&clipboard(), first);
    EXPECT_STREQ(clipboard().getClass()->getName(), "TumbalClipboard");
    TumbalClipboard::destroyTumbalClipboard();
    EXPECT_FALSE(TumbalClipboard::hasTumbalClipboard());
    {
        // The recorder lives only in this block, around the one call that is meant to report an
        // error.
        ErrorRecorder errors;
        TumbalClipboard::getTumbalClipboard();
        ASSERT_EQ(errors.codes().size(), 1u);
        EXPECT_EQ(errors.codes()[0], 18);
    }
    // Made again so that the fixture's tear-down finds a clipboard to destroy.
    TumbalClipboard::createTumbalClipboard();
}

struct Range {
    const char* name;
    const char* command; // copy, cut, clear
    // Index of the first element, counted from 0. It may lie below 0.
    int32_t from;
    // Index of the last element, which is itself included. It may lie beyond the tape.
    int32_t to;
    // Used by the copy command alone; the other two have no such choice.
    bool strokesOnly;
    const char* expectedTape;
    const char* expectedClipboard;
    const char* afterUndo;
};

void PrintTo(const Range& C, std::ostream* Out) { *Out << C.name; }

class ClipboardRangeTest : public ClipboardFixture, public testing::WithParamInterface<Range> { };

TEST_P(ClipboardRangeTest, TakesTheRange)
{
    const Range& c = GetParam();
    // The strokes at 1 and 3 between pauses make both the order and the filtering by kind visible
    // in the result.
    fill(shown(), { pause(1), stroke(5, 5), pause(3), stroke(7, 7), pause(5) }, 5);
    ErrorRecorder errors;
    const std::string command = c.command;
    if (command == "copy")
        clipboard().copyRange(c.from, c.to, c.strokesOnly);
    else if (command == "cut")
        clipboard().cutRange(c.from, c.to);
    else
        clipboard().clearRange(c.from, c.to);
    EXPECT_EQ(describe(shown()), c.expectedTape);
    EXPECT_EQ(describe(clipboard().getTape()), c.expectedClipboard);
    // Runs after a copy too, where there is nothing to undo and the tape must stay as it is.
    clipboard().undo();
    EXPECT_EQ(describe(shown()), c.afterUndo);
}

// Copy and cut trim the range to the tape: 3 to 9 on five elements means 3 and 4, and -3 to 1
// means 0 and 1. Clear does not trim: 2 to 9 removes nothing at all, while 2 to 4 removes three
// elements. Clear also leaves the clipboard empty here, because it records what it removes for
// undo alone.
const Range kRanges[] = {
    { "Copy", "copy", 1, 3, false, "1 [2] 3 [2] 5", "[2] 3 [2]", "1 [2] 3 [2] 5" },
    { "CopyStrokesOnly", "copy", 0, 4, true, "1 [2] 3 [2] 5", "[2] [2]", "1 [2] 3 [2] 5" },
    { "CopyPastTheEnd", "copy", 3, 9, false, "1 [2] 3 [2] 5", "[2] 5", "1 [2] 3 [2] 5" },
    { "Cut", "cut", 1, 2, false, "1 [2] 5", "[2] 3", "1 [2] 3 [2] 5" },
    { "CutFromBelowZero", "cut", -3, 1, false, "3 [2] 5", "1 [2]", "1 [2] 3 [2] 5" },
    // What lies beyond the tape was not copied and is not removed.
    { "CutPastTheEnd", "cut", 3, 9, false, "1 [2] 3", "[2] 5", "1 [2] 3 [2] 5" },
    { "Clear", "clear", 2, 4, false, "1 [2]", "", "1 [2] 3 [2] 5" },
    { "ClearOutsideTheTape", "clear", 2, 9, false, "1 [2] 3 [2] 5", "", "1 [2] 3 [2] 5" },
};

INSTANTIATE_TEST_SUITE_P(Ranges, ClipboardRangeTest, testing::ValuesIn(kRanges),
    [](const testing::TestParamInfo<Range>& info) { return std::string(info.param.name); });

TEST_F(ClipboardTest, RangeBelowTheLockIsNotRemoved)
{
    fill(shown(), { pause(1), pause(2), pause(3) }, 3);
    // The range 0 to 2 starts below the lock, and the whole removal is refused, including element
    // 3, which lies above it. The copying half of the cut has been done by then, so the clipboard
    // holds all three.
    shown().setLockPosition(2);
    clipboard().cutRange(0, 2);
    EXPECT_EQ(describe(shown()), "1 2 3");
    EXPECT_EQ(describe(clipboard().getTape()), "1 2 3");
    EXPECT_FALSE(clipboard().canUndo());
}

TEST_F(ClipboardTest, ShortMemoryStopsCopyingAndPastingWhatWasDoneStays)
{
    fill(shown(), { pause(1), pause(2), pause(3) }, 3);
    // Static so that the lambdas can count without capturing anything. It also keeps its value
    // between runs, hence the reset before each use.
    static int calls = 0;
    calls = 0;
    // Short from the second check on.
    TumbalClipboard::setMemoryCheck([] { return ++calls >= 2; });
    // The check is asked after an element has gone over, not before. Element 1 is copied and the
    // first check passes; element 2 is copied and the second check stops the loop, leaving "1 2".
    clipboard().copyRange(0, 2, false);
    EXPECT_EQ(describe(clipboard().getTape()), "1 2");
    calls = 0;
    // Short from the first check on, so one of the clipboard's two elements is pasted and the rest
    // are held back.
    TumbalClipboard::setMemoryCheck([] { return ++calls >= 1; });
    clipboard().pasteDefault();
    EXPECT_EQ(describe(shown()), "1 2 3 1");
    // Its undo takes out only what went in.
    clipboard().undo();
    EXPECT_EQ(describe(shown()), "1 2 3");
    // A cut takes out only what it could copy.
    calls = 0;
    TumbalClipboard::setMemoryCheck([] { return ++calls >= 2; });
    // Only 1 and 2 reached the clipboard, so only they leave the tape. Removing the whole range
    // would lose element 3 with no copy to bring it back.
    clipboard().cutRange(0, 2);
    EXPECT_EQ(describe(clipboard().getTape()), "1 2");
    EXPECT_EQ(describe(shown()), "3");
    // Memory is no longer short, so the undo can put both elements back.
    TumbalClipboard::setMemoryCheck([] { return false; });
    clipboard().undo();
    EXPECT_EQ(describe(shown()), "1 2 3");
}

TEST_F(ClipboardTest, DeleteRemovesThroughTheClipboardWithUndo)
{
    // Both actions must go through the clipboard's clear, which is what gives them an undo record
    // and the label "Clear".
    for (auto command : { &TumbalActions::deleteElement, &TumbalActions::eraseCurrentElement }) {
        fill(shown(), { pause(1), pause(2) }, 2);
        // The record and the count left by the first action are wiped, or the second could pass on
        // them.
        clipboard().clearUndo();
        window->refreshes = 0;
        (TumbalActions::getTumbalActions().*command)();
        EXPECT_EQ(describe(shown()), "1");
        EXPECT_EQ(shown().getPosition(), 1);
        KString label;
        clipboard().getUndoLabel(label);
        EXPECT_EQ(str(label), "Clear");
        EXPECT_GE(window->refreshes, 1);
        clipboard().undo();
        EXPECT_EQ(describe(shown()), "1 2");
    }
}

TEST_F(ClipboardTest, DeleteDoesNothingWhilePlaying)
{
    fill(shown(), { pause(1), pause(2) }, 2);
    shown().start(0);
    ASSERT_TRUE(shown().isPlaying());
    TumbalActions::getTumbalActions().deleteElement();
    // Stopped before the checks, so they look at a tape at rest. The missing undo record shows
    // that the deletion was refused, not carried out and reversed.
    shown().stop();
    EXPECT_EQ(describe(shown()), "1 2");
    EXPECT_FALSE(clipboard().canUndo());
}

TEST_F(ClipboardTest, DrawsTheClipboardAtTheImageOrigin)
{
    KImagePtr none(new KImage());
    // With nothing on the clipboard, both ways of drawing decline and say so by returning false.
    EXPECT_FALSE(clipboard().drawClipboardTape(*none));
    EXPECT_FALSE(clipboard().renderStrokesToImage(*none));
    fill(shown(), { stroke(200, 150, 6, 0xFF0000) }, 1);
    clipboard().copy();
    KGraphicRectangle bounds;
    clipboard().getBoundsOfClipboardTape(bounds);
    ASSERT_FALSE(bounds.isEmpty());
    // The clipboard holds nothing but a stroke, so drawing everything and drawing strokes alone
    // must give the same size and the same pixel.
    for (bool strokesOnly : { false, true }) {
        SCOPED_TRACE(strokesOnly);
        KImagePtr picture(new KImage());
        if (strokesOnly)
            ASSERT_TRUE(clipboard().renderStrokesToImage(*picture));
        else
            ASSERT_TRUE(clipboard().drawClipboardTape(*picture));
        EXPECT_EQ(picture->getSize().getWidth(), bounds.getWidth());
        EXPECT_EQ(picture->getSize().getHeight(), bounds.getHeight());
        // The line's start, less the bounds' corner.
        const int16_t x = int16_t(200 - bounds.getX());
        const int16_t y = int16_t(150 - bounds.getY());
        EXPECT_EQ(rgbOf(picture->getGraphicDevice().getPixel(x, y)), 0xFF0000u);
    }
    // The clipboard's own stroke is where it was.
    KGraphicRectangle again;
    // Drawing at the image's origin must not leave the clipboard's elements moved there, or the
    // next paste would land in another place.
    clipboard().getBoundsOfClipboardTape(again);
    EXPECT_EQ(again.getX(), bounds.getX());
    EXPECT_EQ(again.getY(), bounds.getY());
}

}
