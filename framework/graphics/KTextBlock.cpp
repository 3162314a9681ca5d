/*
 * Keeps styled paragraphs as a bag of KTextLine objects and turns block-wide requests into calls
 * on each line. The block holds no joined text: getText builds it afresh, and position lookup and
 * range colouring walk the lines from the first, adding up lengths, so a position or index worked
 * out earlier is stale once a line changes. Copying, setLines and reading gather the new lines in
 * a local bag before the old ones are let go, which lets the source overlap this block and lets a
 * refused read leave it intact.
 */
#include "graphics/KTextBlock.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KPlaceholder.h"

K_DEFINE_CLASS(KTextBlock)

KTextLine& KTextBlock::getLine(int32_t Index) const
{
    // The bag reports a bad index and answers a plain object.
    if (auto* line = dynamic_cast<KTextLine*>(&lines[Index]))
        return *line;
    return placeholderOf<KTextLine>();
}

KTextBlock::KTextBlock() = default;

KTextBlock::KTextBlock(const KString& Text) { lines.append(*new KTextLine(Text)); }

KTextBlock::KTextBlock(const KTextBlock& other)
    : KThing(other)
    , defaultStyle(other.defaultStyle)
    , alignment(other.alignment)
{
    copyLinesOf(other);
}

KTextBlock::~KTextBlock() = default;

KTextBlock& KTextBlock::operator=(const KTextBlock& other)
{
    if (this == &other)
        return *this;
    copyLinesOf(other);
    alignment = other.alignment;
    defaultStyle = other.defaultStyle;
    return *this;
}

void KTextBlock::copyLinesOf(const KTextBlock& other)
{
    // Copies first: the other block may be held only by one of our lines.
    KBag copies;
    // KTextLine's copy constructor also makes new runs, so colouring or splitting runs in one
    // block does not reach the other.
    for (int32_t i = 0; i < other.lines.getSize(); ++i)
        copies.append(*new KTextLine(other.getLine(i)));
    lines.removeAll();
    lines.appendAll(copies);
}

KThing* KTextBlock::deepCopy() const
{
    auto* copy = new KTextBlock();
    for (int32_t i = 0; i < lines.getSize(); ++i)
        copy->lines.append(*getLine(i).deepCopy());
    // Comes after the lines are in place, because setAlignment writes only to lines present at the
    // call.
    copy->setAlignment(alignment);
    copy->defaultStyle = defaultStyle;
    return copy;
}

void KTextBlock::setFontName(const KString& Name)
{
    for (int32_t i = 0; i < lines.getSize(); ++i)
        getLine(i).setFontName(Name);
}

void KTextBlock::setFontSize(double Size, int32_t Platform)
{
    for (int32_t i = 0; i < lines.getSize(); ++i)
        getLine(i).setFontSize(Size, Platform);
}

void KTextBlock::setFontStyle(const KFlagSet& Style)
{
    for (int32_t i = 0; i < lines.getSize(); ++i)
        getLine(i).setFontStyle(Style);
}

void KTextBlock::setColor(const KColor& Color)
{
    for (int32_t i = 0; i < lines.getSize(); ++i)
        getLine(i).setColor(Color);
}

void KTextBlock::setLines(const KArray& Lines)
{
    KBag copies;
    // Empty slots are tested before indexing, so that they are skipped without the bag being asked
    // for an object it does not have.
    for (int32_t i = 0; i < Lines.getSize(); ++i)
        if (const auto* line = Lines.hasObjectAt(i) ? dynamic_cast<const KTextLine*>(&Lines[i]) : nullptr)
            copies.append(*new KTextLine(*line));
    lines.removeAll();
    lines.appendAll(copies);
}

void KTextBlock::setAlignment(int32_t Alignment)
{
    alignment = Alignment;
    for (int32_t i = 0; i < lines.getSize(); ++i)
        getLine(i).setAlignment(Alignment);
}

void KTextBlock::setText(const KString& Text)
{
    lines.removeAll();
    auto* line = new KTextLine();
    line->appendText(Text, defaultStyle.getFont(), defaultStyle.getColor());
    lines.append(*line);
}

KString KTextBlock::getText(const KString& Separator) const
{
    KString joined;
    for (int32_t i = 0; i < lines.getSize(); ++i) {
        if (i > 0)
            joined.append(Separator);
        joined.append(getLine(i).getText());
    }
    return joined;
}

bool KTextBlock::findLineAtCharPosition(int32_t Position, int32_t& Index, int16_t SeparatorLength) const
{
    int64_t start = 0;
    for (int32_t i = 0; i < lines.getSize(); ++i) {
        const int64_t span = int64_t(getLine(i).getText().getLength()) + SeparatorLength;
        if (start <= Position && Position <= start + span - 1) {
            Index = i;
            return true;
        }
        start += span;
    }
    return false;
}

int32_t KTextBlock::getLineAtCharPosition(int32_t Position, int16_t SeparatorLength) const
{
    int32_t index = 0;
    if (findLineAtCharPosition(Position, index, SeparatorLength))
        return index;
    // The end of the joined text: the lines' lengths and the separators
    // between them (with a separator after each line it is found above).
    int64_t end = totalLength();
    // For "ab" and "cde" the end is 5 without separators, a position the search above does not
    // find, so it gives 0 without an error.
    if (lines.getSize() > 1)
        end += int64_t(SeparatorLength) * (lines.getSize() - 1);
    if (Position != end)
        reportError(7, "long KTextBlock::getLineAtCharPosition(long Pos)");
    return 0;
}

int64_t KTextBlock::totalLength() const
{
    int64_t total = 0;
    for (int32_t i = 0; i < lines.getSize(); ++i)
        total += getLine(i).getText().getLength();
    return total;
}

void KTextBlock::setColorOfRange(int32_t Position, int32_t Count, const KColor& Color)
{
    // The sum is taken in 64 bits so that a large Position and Count cannot wrap round and pass
    // the test.
    if (Position < 0 || Count <= 0 || int64_t(Position) + Count > totalLength())
        return;
    for (int32_t i = 0; i < lines.getSize(); ++i) {
        KTextLine& line = getLine(i);
        const int32_t length = line.getText().getLength();
        // Position is kept relative to the current line. Lines of 3 and 5 characters with Position
        // 2 and Count 4: the first line colours 1 character at 2, leaving Count 3 and Position 0,
        // and the second colours its first 3.
        if (Position >= length) {
            Position -= length;
            continue;
        }
        if (Position + Count <= length) {
            line.setColorOfRange(Position, Count, Color);
            return;
        }
        line.setColorOfRange(Position, length - Position, Color);
        Count -= length - Position;
        Position = 0;
    }
}

void KTextBlock::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KTextBlock::getStaticClass());
    writer.newSection(1);
    // The bag goes before the alignment, and readFromFile takes them in the same order; swapping
    // them here alone would make stored blocks unreadable.
    lines.writeToFile(F, 1);
    F.writeShort(static_cast<int16_t>(alignment));
    writer.end();
}

void KTextBlock::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KTextBlock::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        // Read aside: a damaged block, or a bag holding empty slots or other
        // objects than lines, changes nothing.
        KBag readLines;
        readLines.readFromFile(F);
        int16_t readAlignment = 0;
        // The alignment takes two bytes; if they do not fit, nothing is read for it and the block
        // keeps its present lines.
        bool good = reader.fits(2);
        if (good) {
            F.readShort(readAlignment);
            good = F.getError() == 0;
        }
        // Remembers that the reading itself succeeded, so that only intact data of the wrong kind
        // is counted as a mismatch, not a read that failed.
        const bool whole = good;
        good = good && !readLines.getIsDirect();
        for (int32_t i = 0; good && i < readLines.getSize(); ++i)
            good = readLines.hasObjectAt(i) && dynamic_cast<KTextLine*>(&readLines[i]) != nullptr;
        // A bag of the wrong kind is damage: the document is partly read.
        if (whole && !good)
            KReadTolerance::mismatchedBlocks += 1;
        if (good) {
            lines.removeAll();
            lines.appendAll(readLines);
            alignment
                = readAlignment >= 0 && readAlignment <= 3 ? int32_t(readAlignment) : int32_t(kTextAlignLeft);
        }
    }
    // Reached after a refusal or a foreign tag as well, so that the reader is closed in every
    // case.
    reader.skipSection();
    reader.end();
}
