/*
 * Exercises text blocks as containers of lines: joining their text, mapping joined positions to
 * line indexes, colouring ranges that cross lines, copying, editing, and the stored form. Blocks
 * are built from plain strings and read back as plain strings, so expectations stay readable. The
 * storage tests go through the fixture's scratch file and compare bytes, or read prepared bytes
 * into blocks that already hold something else. Where errors matter, a recorder is alive around
 * the calls, and its reports are compared with the expected codes.
 */
#include "TextTestSupport.h"

#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

using namespace texttest;

namespace {

class TextBlockTest : public testing::Test {
protected:
    void SetUp() override { registerTextClasses(); }
    ScratchFile scratch;
};

// Gives one line per string, in the order listed. The local pointer lets go of its line at the end
// of each pass, so the block itself has to keep the line alive.
KTextBlockPtr blockOf(std::initializer_list<const char*> texts)
{
    KTextBlockPtr block(new KTextBlock());
    for (const char* t : texts) {
        KTextLinePtr line(new KTextLine(t));
        block->appendLine(*line);
    }
    return block;
}

std::string str(const KString& s)
{
    // The null check comes first because std::string must not be built from a null pointer.
    // Passing the length keeps characters that follow an embedded zero.
    return s.getText() ? std::string(s.getText(), size_t(s.getLength())) : "";
}

TEST_F(TextBlockTest, JoinedTextWithSeparators)
{
    KTextBlockPtr block = blockOf({ "ab", "cde" });
    EXPECT_EQ(str(block->getText(KString(""))), "abcde");
    EXPECT_EQ(str(block->getText(KString(" "))), "ab cde");
    // A separator may be longer than one character. It stands between lines, not after the last
    // one, and a block without lines gives no separator at all.
    EXPECT_EQ(str(block->getText(KString("\r\n"))), "ab\r\ncde");
    EXPECT_EQ(str(KTextBlock().getText(KString(" "))), "");
}

TEST_F(TextBlockTest, LinesAtJoinedPositions)
{
    struct Case {
        std::initializer_list<const char*> lines;
        // The length of the separator, not its text. With 1, "ab" answers for positions 0 to 2 and
        // "cde" for 3 to 6; with 0 the ranges are 0 to 1 and 2 to 4.
        int16_t separator;
        int32_t position;
        bool found;
        int32_t line;
    } cases[] = {
        { { "ab", "cde" }, 1, 0, true, 0 },
        { { "ab", "cde" }, 1, 2, true, 0 }, // the separator belongs to the line before it
        { { "ab", "cde" }, 1, 3, true, 1 },
        { { "ab", "cde" }, 1, 6, true, 1 }, // the end of the joined text
        { { "ab", "cde" }, 1, 7, false, 0 },
        { { "ab", "cde" }, 0, 1, true, 0 },
        { { "ab", "cde" }, 0, 2, true, 1 },
        { { "ab", "cde" }, 0, 4, true, 1 },
        { { "ab", "cde" }, 0, 5, false, 0 },
        { { "ab", "", "cd" }, 0, 2, true, 2 }, // an empty line holds no position
        { { "ab", "", "cd" }, 1, 3, true, 1 }, // only its separator
        { { "ab", "", "cd" }, 1, 4, true, 2 },
        { { "ab" }, 1, -1, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "separator " << c.separator << " position " << c.position);
        KTextBlockPtr block = blockOf(c.lines);
        // A value that is no line index, so a found case passes only if the lookup really writes
        // its result.
        int32_t index = -5;
        EXPECT_EQ(block->findLineAtCharPosition(c.position, index, c.separator), c.found);
        if (c.found) {
            EXPECT_EQ(index, c.line);
            // Where the position is found, the reporting lookup must give the same line and stay
            // silent. Misses are left to the next test, since some of them report.
            ErrorRecorder errors;
            EXPECT_EQ(block->getLineAtCharPosition(c.position, c.separator), c.line);
            EXPECT_TRUE(errors.empty());
        }
    }
}

TEST_F(TextBlockTest, LineLookupsAtTheCaretAfterTheTextAreNoError)
{
    ErrorRecorder errors;
    // Without separators the end of the text lies in no line.
    EXPECT_EQ(blockOf({ "ab", "cde" })->getLineAtCharPosition(5, 0), 0);
    EXPECT_EQ(blockOf({ "ab", "cde" })->getLineAtCharPosition(6, 1), 1);
    EXPECT_EQ(KTextBlock().getLineAtCharPosition(0, 1), 0);
    EXPECT_EQ(KTextBlock().getLineAtCharPosition(0, 0), 0);
    EXPECT_TRUE(errors.empty());
    // Past the end it is an index out of range.
    EXPECT_EQ(blockOf({ "ab", "cde" })->getLineAtCharPosition(7, 1), 0);
    // Without separators the text is 5 long. Position 5 was accepted above as the end, so 6 is the
    // first one out of range.
    EXPECT_EQ(blockOf({ "ab", "cde" })->getLineAtCharPosition(6, 0), 0);
    EXPECT_EQ(KTextBlock().getLineAtCharPosition(1, 0), 0);
    // Comparing the whole list fixes the number of reports as well as their code and text.
    const std::vector<ErrorRecorder::Report> want(
        3, ErrorRecorder::Report { 7, "long KTextBlock::getLineAtCharPosition(long Pos)" });
    EXPECT_EQ(errors.reports(), want);
}

TEST_F(TextBlockTest, ColouringLineCharacterRanges)
{
    const KColor mark(kColorRed);
    struct Case {
        const char* what;
        int32_t position, count;
        // Lines are divided by a bar that takes up no position. Position 1 with count 3 therefore
        // covers b, c and d. A range that passes the end, such as 2 + 4 = 6 of 5 characters, is
        // refused whole rather than shortened.
        std::string marks; // one letter per character: x coloured
    } cases[] = {
        { "across the break", 1, 3, ".x|xx." },
        { "ending at the total length", 2, 3, "..|xxx" },
        { "one past the total length", 2, 4, "..|..." },
        { "all", 0, 5, "xx|xxx" },
        { "negative position", -1, 2, "..|..." },
        { "count 0", 0, 0, "..|..." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTextBlockPtr block = blockOf({ "ab", "cde" });
        block->setColorOfRange(c.position, c.count, mark);
        std::string marks;
        for (int32_t l = 0; l < block->getLines().getSize(); ++l) {
            if (l)
                marks += '|';
            const KTextLine& line = block->getLine(l);
            for (int32_t p = 0; p < line.getText().getLength(); ++p) {
                int32_t run = 0;
                // A failed lookup has to end the test here, because the run index is used on the
                // next line.
                ASSERT_TRUE(line.findStyleRunAtPosition(p, run));
                marks += line.getStyleRun(run).getColor() == mark ? 'x' : '.';
            }
        }
        EXPECT_EQ(marks, c.marks);
    }
}

TEST_F(TextBlockTest, CopiesAlignmentsAndLineOperations)
{
    KTextBlockPtr block = blockOf({ "one", "two" });
    block->getLine(0).setAlignment(1);
    block->getLine(1).setAlignment(3);
    KTextBlock plain(*block);
    EXPECT_EQ(plain.getLine(0).getAlignment(), 1);
    EXPECT_EQ(plain.getLine(1).getAlignment(), 3);
    EXPECT_NE(&plain.getLine(0), &block->getLine(0));

    block->setAlignment(2);
    block->getLine(1).setAlignment(0);
    KTextBlockPtr deep(static_cast<KTextBlock*>(block->deepCopy()));
    EXPECT_EQ(deep->getAlignment(), 2);
    EXPECT_EQ(deep->getLine(0).getAlignment(), 2);
    EXPECT_EQ(deep->getLine(1).getAlignment(), 2);
    EXPECT_EQ(block->getLine(1).getAlignment(), 0);

    KTextBlock assigned;
    assigned = *block;
    EXPECT_EQ(assigned.getAlignment(), 2);
    EXPECT_EQ(assigned.getLine(1).getAlignment(), 0);
    // Colouring a source line after the assignment shows that the assigned block has lines of its
    // own.
    block->getLine(0).setColor(KColor(kColorGreen));
    EXPECT_NE(assigned.getLine(0).getStyleRun(0).getColor(), KColor(kColorGreen));

    // Inserting, removing, and bad indexes through the bag.
    KTextLinePtr extra(new KTextLine("mid"));
    block->insertLineAt(*extra, 1);
    EXPECT_EQ(str(block->getText(KString(","))), "one,mid,two");
    block->removeLineAt(0);
    EXPECT_EQ(str(block->getText(KString(","))), "mid,two");
    {
        ErrorRecorder errors;
        // The block holds two lines here, so 5 and 2 both lie past the last index. Both calls
        // report code 7 and leave the lines as they were.
        block->insertLineAt(*extra, 5);
        block->removeLineAt(2);
        EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 7, 7 }));
    }
    EXPECT_EQ(str(block->getText(KString(","))), "mid,two");

    // setLines copies; setText makes one line of the default style.
    KBag lines;
    lines.append(*extra);
    // Objects that are no lines are left out rather than copied as lines.
    lines.append(*new KString("not a line"));
    block->setLines(lines);
    EXPECT_EQ(str(block->getText(KString(","))), "mid");
    EXPECT_NE(&block->getLine(0), extra.getObjectPointer());
    {
        // A bad line index is reported and answers a usable line.
        ErrorRecorder errors;
        EXPECT_TRUE(block->getLine(1).getText().isEmpty());
        EXPECT_EQ(errors.codes(), std::vector<int32_t> { 7 });
    }
    // Has to come before setText, since the line made there takes its style from the block at that
    // moment.
    block->setDefaultStyle(style("DejaVu Sans", 15.0, KColor(kColorBlue)));
    block->setText(KString("fresh"));
    ASSERT_EQ(block->getLines().getSize(), 1);
    EXPECT_EQ(runLengths(block->getLine(0)), std::vector<int32_t> { 5 });
    EXPECT_EQ(block->getLine(0).getStyleRun(0).getColor(), KColor(kColorBlue));
    block->setFontSize(22.0, 2);
    EXPECT_EQ(block->getLine(0).getStyleRun(0).getFont().getSize(2), 22.0);
}

TEST_F(TextBlockTest, StoredFormHoldsLinesAndASixteenBitAlignment)
{
    KTextBlockPtr block = blockOf({ "ab", "" });
    block->setAlignment(2);
    // An empty line is stored with a run too, one of length 0.
    const Bytes want = textBlockBlock({ lineBlock("ab", { runBlock(defaultStyleBlock(), 2) }),
                                          lineBlock("", { runBlock(defaultStyleBlock(), 0) }) },
        2);
    EXPECT_EQ(hex(scratch.written([&](KFile& f) { block->writeToFile(f, 3); })), hex(want));

    struct Case {
        int16_t stored;
        int32_t read;
    } cases[] = { { 2, 2 }, { 3, 3 }, { 0, 0 }, { 7, 0 }, { -1, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The target starts with other text and another alignment, so values left over from before
        // the read would show.
        KTextBlockPtr back = blockOf({ "old" });
        back->getLine(0).setAlignment(1);
        const Bytes bytes
            = textBlockBlock({ lineBlock("xyz", { runBlock(defaultStyleBlock(), 3) }) }, c.stored);
        // The result has to equal the full byte count: reading takes up the stored block exactly,
        // even when its alignment is replaced.
        EXPECT_EQ(scratch.read(bytes, [&](KFile& f) { back->readFromFile(f); }), int32_t(bytes.size()));
        EXPECT_EQ(back->getAlignment(), c.read);
        ASSERT_EQ(back->getLines().getSize(), 1);
        EXPECT_EQ(str(back->getLine(0).getText()), "xyz");
        // Reading does not hand the block's alignment to the lines.
        EXPECT_EQ(back->getLine(0).getAlignment(), 0);
    }
}

TEST_F(TextBlockTest, DamagedOrForeignStoredBlocksChangeNothing)
{
    const Bytes good = textBlockBlock({ lineBlock("xyz", { runBlock(defaultStyleBlock(), 3) }) }, 1);
    struct Case {
        const char* what;
        Bytes bytes;
        // Whether the reader still ends up behind the rejected block, so that an object stored
        // after it can be read.
        bool inStep;
    } cases[] = {
        { "first tag 3", block("KTextBlock", { section(3, cat({ bagBlock({}), shortBE(1) })) }), true },
        { "a string among the lines",
            block("KTextBlock",
                { section(1, cat({ bagBlock({ { "KString", stringBlock("x") } }), shortBE(1) })) }),
            true },
        { "no alignment", block("KTextBlock", { section(1, bagBlock({})) }), false },
        { "cut short", Bytes(good.begin(), good.end() - 1), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTextBlockPtr target = blockOf({ "keep" });
        target->setAlignment(3);
        KTextBlockPtr after(new KTextBlock());
        ErrorRecorder errors;
        // When in step, a good block follows the bad one and must arrive in the second target as
        // "xyz". Otherwise the second read finds nothing usable and its target stays empty.
        scratch.read(c.inStep ? cat({ c.bytes, good }) : c.bytes, [&](KFile& f) {
            target->readFromFile(f);
            after->readFromFile(f);
        });
        // A failed read must leave the target whole, with its old line and its old alignment, not
        // half replaced.
        EXPECT_EQ(str(target->getText(KString("|"))), "keep");
        EXPECT_EQ(target->getAlignment(), 3);
        EXPECT_EQ(str(after->getText(KString("|"))), c.inStep ? "xyz" : "");
    }
}

}
