/*
 * Checks how a text line and its style runs behave together when text is set, appended or cut,
 * when runs are split or recoloured, and when the line is copied, stored and read back. Most tests
 * build a line whose runs have chosen lengths, call one operation, then compare the text, the run
 * lengths and often the colours that tell the runs apart. Run lengths need not add up to the
 * length of the text, and several tests rely on that to reach the edge cases. Failures inside the
 * line are seen through a recorder that is created before the calls it is to observe.
 */
#include "TextTestSupport.h"

#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

using namespace texttest;

namespace {

// GoogleTest builds a new fixture for each test, so each one gets its own scratch file. SetUp runs
// again each time as well, so registering the classes must bear being repeated within one process.
class TextLineTest : public testing::Test {
protected:
    void SetUp() override { registerTextClasses(); }
    ScratchFile scratch;
};

// A line of the text in runs of the given lengths, each of its own colour
// (red component = the run's number), so that runs can be told apart.
KTextLinePtr lineOf(const char* text, std::initializer_list<int32_t> lengths)
{
    KTextLinePtr line(new KTextLine(text));
    // A line built from text already has one run over all of it; without this the wanted runs
    // would come after that one.
    line->removeAllStyleRuns();
    uint16_t n = 0;
    for (int32_t length : lengths) {
        // The counter is raised before use, so the first run has red 1. Red n thus means the run
        // at index n - 1 as first built.
        KTextStyleRunPtr run(new KTextStyleRun(KTextStyle(font("Arial", 12.0), KColor(++n, 0, 0)), length));
        line->appendStyleRun(*run);
    }
    return line;
}

// Gives the red parts in run order. After a split the same number shows up twice, and after a cut
// the numbers left tell which runs survived.
std::vector<uint16_t> runReds(const KTextLine& line)
{
    std::vector<uint16_t> out;
    for (int32_t i = 0; i < line.getStyleRuns().getSize(); ++i) {
        uint16_t r, g, b;
        line.getStyleRun(i).getColor().getRGB(r, g, b);
        out.push_back(r);
    }
    return out;
}

using Lengths = std::vector<int32_t>;

TEST_F(TextLineTest, TextSettersKeepOneDefaultRunOverTheText)
{
    KTextLine empty;
    EXPECT_EQ(empty.getStyleRuns().getSize(), 0);
    EXPECT_EQ(empty.getAlignment(), 0);

    KTextLine line("hello");
    EXPECT_EQ(runLengths(line), Lengths { 5 });
    KTextStyle red(font("DejaVu Sans", 9.0), KColor(kColorRed));
    line.setDefaultStyle(red);
    line.setText("abc");
    EXPECT_EQ(runLengths(line), Lengths { 3 });
    // The run made by setText takes the default style set just before, so the order of these two
    // calls matters.
    EXPECT_EQ(line.getStyleRun(0).getColor(), KColor(kColorRed));
    line.setText(KString(""));
    // Empty text still leaves one run, of length 0. That differs from clear() below, which leaves
    // no run at all.
    EXPECT_EQ(runLengths(line), Lengths { 0 });
    line.setTextKeepingRuns(KString("xy"));
    // The empty run stays in place and the two new characters get a run of their own behind it,
    // hence two entries.
    EXPECT_EQ(runLengths(line), (Lengths { 0, 2 }));
    line.appendText(KString("zz"), font("Arial", 20.0), KColor(kColorBlue));
    EXPECT_EQ(textOf(line), "xyzz");
    EXPECT_EQ(runLengths(line), (Lengths { 0, 2, 2 }));
    EXPECT_EQ(line.getStyleRun(2).getFont().getSize(2), 20.0);
    line.clear();
    EXPECT_EQ(textOf(line), "");
    EXPECT_EQ(line.getStyleRuns().getSize(), 0);
}

TEST_F(TextLineTest, RunsAtPositionsAndTheCaretAtTheEnd)
{
    // The runs cover positions 0 to 1, nothing, and 2 to 4. Position 2 must therefore skip the
    // empty run at index 1 and find index 2.
    KTextLinePtr line = lineOf("abcdef", { 2, 0, 3 });
    struct Case {
        int32_t position;
        bool found;
        int32_t index;
    } cases[] = {
        { 0, true, 0 },
        { 1, true, 0 },
        { 2, true, 2 },
        { 4, true, 2 },
        // Runs fall short of the text: position 5 is in none; 6 is the end.
        { 5, false, 0 },
        { 6, false, 0 },
        { 7, false, 0 },
        { -1, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Starts at a value no case expects, which proves that the index is written, as 0, even
        // when no run is found.
        int32_t index = 99;
        EXPECT_EQ(line->findStyleRunAtPosition(c.position, index), c.found);
        EXPECT_EQ(index, c.index);
    }
    ErrorRecorder errors;
    EXPECT_EQ(line->getStyleRunAtPosition(4), 2);
    EXPECT_TRUE(errors.empty());
    // The caret after the last character is no error.
    EXPECT_EQ(line->getStyleRunAtPosition(6), 0);
    KTextLine empty;
    EXPECT_EQ(empty.getStyleRunAtPosition(0), 0);
    // Position 3 is just past the last of three characters, so it counts as the caret; position 4
    // further down does not.
    EXPECT_EQ(KTextLine("abc").getStyleRunAtPosition(3), 0);
    EXPECT_TRUE(errors.empty());
    // Inside the text or beyond it, no run is an index out of range.
    EXPECT_EQ(line->getStyleRunAtPosition(5), 0);
    EXPECT_EQ(KTextLine("abc").getStyleRunAtPosition(4), 0);
    // Parentheses matter here: they ask for two equal reports, one for each failing call above,
    // where braces would list the elements.
    const std::vector<ErrorRecorder::Report> want(
        2, ErrorRecorder::Report { 7, "KTextStyleRun& KTextLine::getStyleRunAtPosition(long Pos) const" });
    EXPECT_EQ(errors.reports(), want);
}

TEST_F(TextLineTest, StartsSplitsAndMerges)
{
    KTextLinePtr line = lineOf("abcdef", { 2, 1, 3 });
    ErrorRecorder errors;
    EXPECT_EQ(line->getStartPositionOfStyleRun(0), 0);
    EXPECT_EQ(line->getStartPositionOfStyleRun(2), 3);
    // A negative index quietly gives 0, while index 3, equal to the number of runs, is reported
    // and gives 0 too. The result alone does not tell these apart.
    EXPECT_EQ(line->getStartPositionOfStyleRun(-4), 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(line->getStartPositionOfStyleRun(3), 0);
    line->splitStyleRun(3, 1);
    // Here a negative index is reported, unlike in getStartPositionOfStyleRun.
    line->splitStyleRun(-1, 1);
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> { { 7, "long KTextLine::getStartPositionOfStyleRun(long Index)" },
            { 7, "void KTextLine::splitStyleRun(long Index, long Position)" },
            { 7, "void KTextLine::splitStyleRun(long Index, long Position)" } }));
    EXPECT_EQ(runLengths(*line), (Lengths { 2, 1, 3 }));

    // The split position counts from the start of the run, not of the line: run 2 has length 3 and
    // splits at 1 into 1 and 2.
    line->splitStyleRun(2, 1);
    EXPECT_EQ(runLengths(*line), (Lengths { 2, 1, 1, 2 }));
    EXPECT_EQ(runReds(*line), (std::vector<uint16_t> { 1, 2, 3, 3 }));
    // The new run is a copy, not the same run.
    line->getStyleRun(3).setColor(KColor(kColorGreen));
    EXPECT_EQ(runReds(*line)[2], 3);

    // Runs are never merged: a good range shows the notice, a bad one is
    // an index out of range; neither changes the runs.
    errors.clear();
    MessageBoxAnswerer boxes;
    line->mergeStyleRuns(0, 2);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Not Yet Implemented!");
    EXPECT_EQ(boxes.boxes()[0].text, "void KTextLine::mergeStyleRuns(long Index, long NumberOfStyleRuns)");
    line->mergeStyleRuns(1, 3);
    line->mergeStyleRuns(-1, 1);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 7, 7 }));
    // Still the one box from the first call: a refused range reports an error and shows no notice.
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(runLengths(*line), (Lengths { 2, 1, 1, 2 }));
}

TEST_F(TextLineTest, ColouringARangeSplitsRunsToCoverItExactly)
{
    // No run built by lineOf has this colour, so a run that equals it was coloured by the call
    // under test.
    const KColor mark(0xAA00, 0xBB00, 0xCC00);
    struct Case {
        const char* what;
        // Case must stay an aggregate. Brace initialisation then keeps the arrays behind these
        // lists alive as long as cases; with a constructor taking the list they would be gone
        // before the loop reads them.
        std::initializer_list<int32_t> runs;
        int32_t position, count;
        Lengths lengths;
        // One flag for each run expected after the call. In "across runs", positions 1 to 4 are
        // coloured: the first and last runs split into 1 and 1, the middle one is taken whole,
        // giving five runs.
        std::vector<bool> marked;
    } cases[] = {
        { "inside one run", { 6 }, 2, 2, { 2, 2, 2 }, { false, true, false } },
        { "clamped to the end", { 6 }, 4, 5, { 4, 2 }, { false, true } },
        { "the whole run", { 6 }, 0, 6, { 6 }, { true } },
        { "at the end of the text", { 6 }, 6, 1, { 6 }, { false } },
        { "count 0", { 6 }, 1, 0, { 6 }, { false } },
        { "negative position", { 6 }, -1, 3, { 6 }, { false } },
        { "across runs", { 2, 2, 2 }, 1, 4, { 1, 1, 2, 1, 1 }, { false, true, true, true, false } },
        { "whole runs", { 2, 2, 2 }, 2, 2, { 2, 2, 2 }, { false, true, false } },
        { "to a run's end", { 3, 3 }, 1, 2, { 1, 2, 3 }, { false, true, false } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTextLinePtr line = lineOf("abcdef", c.runs);
        line->setColorOfRange(c.position, c.count, mark);
        EXPECT_EQ(runLengths(*line), c.lengths);
        std::vector<bool> marked;
        for (int32_t i = 0; i < line->getStyleRuns().getSize(); ++i)
            marked.push_back(line->getStyleRun(i).getColor() == mark);
        EXPECT_EQ(marked, c.marked);
        // Fonts are left alone.
        for (int32_t i = 0; i < line->getStyleRuns().getSize(); ++i)
            EXPECT_EQ(line->getStyleRun(i).getFont().getSize(2), 12.0);
    }
    // Runs that fall short of the text colour nothing past their end.
    KTextLinePtr shortRuns = lineOf("abcdef", { 2 });
    ErrorRecorder errors;
    // Positions 3 and 4 lie inside the text but behind the only run, which covers 0 and 1. No run
    // is added to fill the gap.
    shortRuns->setColorOfRange(3, 2, mark);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(runLengths(*shortRuns), Lengths { 2 });
}

TEST_F(TextLineTest, CuttingFromEitherEnd)
{
    // Runs wholly inside the cut go and the one it ends in is shortened. For "start 3" on runs of
    // 2 and 2, the first run goes and the second keeps 1, so its red 2 remains. Cutting everything
    // leaves no runs, and a count of zero or less changes nothing.
    struct Case {
        const char* what;
        std::initializer_list<int32_t> runs;
        bool fromStart;
        int16_t count;
        const char* text;
        Lengths lengths;
        std::vector<uint16_t> reds;
    } cases[] = {
        { "end 2", { 2, 2 }, false, 2, "ab", { 2 }, { 1 } },
        { "end 3", { 2, 2 }, false, 3, "a", { 1 }, { 1 } },
        { "end 1", { 2, 2 }, false, 1, "abc", { 2, 1 }, { 1, 2 } },
        { "end all", { 2, 2 }, false, 4, "", {}, {} },
        { "end more than all", { 2, 2 }, false, 9, "", {}, {} },
        { "start 2", { 2, 2 }, true, 2, "cd", { 2 }, { 2 } },
        { "start 1", { 2, 2 }, true, 1, "bcd", { 1, 2 }, { 1, 2 } },
        { "start 3", { 2, 2 }, true, 3, "d", { 1 }, { 2 } },
        { "start all", { 2, 2 }, true, 4, "", {}, {} },
        { "start 0", { 2, 2 }, true, 0, "abcd", { 2, 2 }, { 1, 2 } },
        { "end -1", { 2, 2 }, false, -1, "abcd", { 2, 2 }, { 1, 2 } },
        { "start -3", { 2, 2 }, true, -3, "abcd", { 2, 2 }, { 1, 2 } },
        // A zero-length run just after the cut stays.
        { "start up to an empty run", { 2, 0, 2 }, true, 2, "cd", { 0, 2 }, { 2, 3 } },
        { "start past an empty run", { 2, 0, 2 }, true, 3, "d", { 1 }, { 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTextLinePtr line = lineOf("abcd", c.runs);
        if (c.fromStart)
            line->removeFromStart(c.count);
        else
            line->removeFromEnd(c.count);
        EXPECT_EQ(textOf(*line), c.text);
        EXPECT_EQ(runLengths(*line), c.lengths);
        EXPECT_EQ(runReds(*line), c.reds);
    }
}

TEST_F(TextLineTest, CopiesOwnTheirRunsAndAssignmentSharesThem)
{
    KTextLinePtr source = lineOf("abcd", { 1, 3 });
    source->setAlignment(2);
    source->setDefaultStyle(style("DejaVu Sans", 30.0));

    KTextLinePtr copied(new KTextLine(*source));
    // The cast is unchecked, so it relies on deepCopy giving back an object of the line's own
    // class.
    KTextLinePtr deep(static_cast<KTextLine*>(source->deepCopy()));
    KTextLinePtr assigned(new KTextLine());
    *assigned = *source;
    for (KTextLine* l : { copied.getObjectPointer(), deep.getObjectPointer(), assigned.getObjectPointer() }) {
        EXPECT_EQ(textOf(*l), "abcd");
        EXPECT_EQ(l->getAlignment(), 2);
        EXPECT_EQ(l->getDefaultStyle().getFont().getSize(2), 30.0);
        EXPECT_EQ(runLengths(*l), (Lengths { 1, 3 }));
    }
    // Changing a run in place, after the copies were made, is what shows who shares it: the
    // assigned line sees the new colour, the other two do not.
    source->getStyleRun(1).setColor(KColor(kColorGreen));
    EXPECT_EQ(assigned->getStyleRun(1).getColor(), KColor(kColorGreen));
    EXPECT_NE(copied->getStyleRun(1).getColor(), KColor(kColorGreen));
    EXPECT_NE(deep->getStyleRun(1).getColor(), KColor(kColorGreen));
    // A line assigned to itself keeps its runs.
    *assigned = *assigned;
    EXPECT_EQ(runLengths(*assigned), (Lengths { 1, 3 }));
}

TEST_F(TextLineTest, AppendingALineAndSettingEveryRun)
{
    KTextLinePtr line = lineOf("ab", { 2 });
    // Three characters are to be covered by runs of 1, 4 and 2: the first is taken whole, the
    // second is cut to 2, and the third is dropped.
    line->appendLine(*lineOf("cde", { 1, 4, 2 }));
    EXPECT_EQ(textOf(*line), "abcde");
    // Copies stop once the other text is covered, the last one shortened.
    EXPECT_EQ(runLengths(*line), (Lengths { 2, 1, 2 }));
    line->appendLine(*lineOf("fg", { 1 }));
    // The appended run covers just one of the two new characters. It is not stretched, so the runs
    // add up to 6 while the text has 7 characters.
    EXPECT_EQ(runLengths(*line), (Lengths { 2, 1, 2, 1 }));

    line->setDefaultStyle(style("Arial", 5.0));
    line->setFontName(KString("DejaVu Sans"));
    line->setFontSize(17.0, 2);
    KFlagSet bold;
    bold.set(kFontStyleBold);
    line->setFontStyle(bold);
    line->setColor(KColor(kColorBlue));
    for (int32_t i = 0; i < line->getStyleRuns().getSize(); ++i) {
        const KTextStyleRun& run = line->getStyleRun(i);
        EXPECT_EQ(std::string(run.getFont().getName().getText()), "DejaVu Sans");
        EXPECT_EQ(run.getFont().getSize(2), 17.0);
        EXPECT_TRUE(run.getFont().getStyle().isSet(kFontStyleBold));
        EXPECT_EQ(run.getColor(), KColor(kColorBlue));
    }
    // The setters above reach the existing runs but not the default style, which keeps its size of
    // 5.
    EXPECT_EQ(line->getDefaultStyle().getFont().getSize(2), 5.0);

    // Runs handed over are shared.
    KBag runs;
    KTextStyleRunPtr shared(new KTextStyleRun(KTextStyle(), 7));
    runs.append(shared);
    // Objects that are no runs are left out rather than read as runs.
    runs.append(*new KString("not a run"));
    line->setStyleRuns(runs);
    // Comparing addresses proves it is the very same run, where equal contents would also fit a
    // copy.
    EXPECT_EQ(&line->getStyleRun(0), shared.getObjectPointer());
    EXPECT_EQ(runLengths(*line), Lengths { 7 });

    // A bad run index is reported and answers a usable run.
    ErrorRecorder errors;
    EXPECT_EQ(line->getStyleRun(3).getLength(), 0);
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 7 });
}

TEST_F(TextLineTest, StoredFormHoldsTextAndRunsOnly)
{
    KTextLinePtr line(new KTextLine("Hi there"));
    // Colouring from position 3 splits the single run of 8 into 3 and 5, the two runs expected in
    // the stored bytes.
    line->setColorOfRange(3, 5, KColor(0xFF00, 0, 0));
    line->setAlignment(3);
    const Bytes defaultFont = fontBlock("Arial", 11.0, 2, 0);
    const Bytes want = lineBlock("Hi there",
        { runBlock(defaultStyleBlock(), 3), runBlock(styleBlock(defaultFont, colorBlock(0xFF00, 0, 0)), 5) });
    EXPECT_EQ(hex(scratch.written([&](KFile& f) { line->writeToFile(f, 4); })), hex(want));

    // Read into a line with its own runs, default style and alignment.
    KTextLinePtr back = lineOf("zzzzzzzzzz", { 4, 6 });
    back->setAlignment(2);
    back->setDefaultStyle(style("DejaVu Sans", 8.0));
    const int32_t end = scratch.read(want, [&](KFile& f) { back->readFromFile(f); });
    // The read ends exactly behind the block, so whatever follows in a file starts at the right
    // place.
    EXPECT_EQ(end, int32_t(want.size()));
    EXPECT_EQ(textOf(*back), "Hi there");
    EXPECT_EQ(runLengths(*back), (Lengths { 3, 5 }));
    EXPECT_EQ(back->getStyleRun(1).getColor(), KColor(0xFF00, 0, 0));
    EXPECT_EQ(back->getStyleRun(0).getColor(), KColor(kColorBlack));
    // Still the reader's own 2, not the 3 of the line that was written, as the alignment is not
    // part of the stored form.
    EXPECT_EQ(back->getAlignment(), 2);
    EXPECT_EQ(back->getDefaultStyle().getFont().getSize(2), 8.0);
}

TEST_F(TextLineTest, DamagedOrForeignStoredLinesChangeNothing)
{
    // Serves as the base for the damaged cases and also as the sound block that follows a foreign
    // one.
    const Bytes good = lineBlock("abc", { runBlock(defaultStyleBlock(), 3) });
    // The text in this block is sound and only the bag holds a wrong object. The line must still
    // refuse the text, so neither part may be taken over before both have proved good.
    const Bytes foreignElement = block("KTextLine",
        { section(1, cat({ stringBlock("abc"), bagBlock({ { "KString", stringBlock("not a run") } }) })) });
    struct Case {
        const char* what;
        Bytes bytes;
        bool inStep; // what follows the block can still be read
    } cases[] = {
        { "first tag 2", block("KTextLine", { section(2, cat({ stringBlock("abc"), bagBlock({}) })) }),
            true },
        { "a string in the run bag", foreignElement, true },
        { "cut short", Bytes(good.begin(), good.end() - 5), false },
        { "a section longer than its block",
            [&] {
                Bytes b = good;
                // The offset depends on the bytes that lineBlock puts in front. If that layout
                // changes, the offset must follow, or the case damages something else.
                b[20] = 0x7F;
                return b;
            }(),
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTextLinePtr line = lineOf("keep", { 4 });
        KTextLinePtr after(new KTextLine());
        ErrorRecorder errors;
        // A damaged block is the last of its file; a foreign one is followed
        // by a good one, read in step.
        scratch.read(c.inStep ? cat({ c.bytes, good }) : c.bytes, [&](KFile& f) {
            line->readFromFile(f);
            after->readFromFile(f);
        });
        EXPECT_EQ(textOf(*line), "keep");
        EXPECT_EQ(runLengths(*line), Lengths { 4 });
        // Reading "abc" shows that the refused block was passed over to its end; after a damaged
        // block the second line stays as empty as it was built.
        EXPECT_EQ(textOf(*after), c.inStep ? "abc" : "");
    }
}

}
