/*
 * Holds one paragraph's text next to a bag of style runs, each giving a style for a number of
 * characters. Runs store only lengths: a run starts where the lengths before it end, so lookups
 * add them up from the first run, and an edit to the text has to adjust the runs too. Colouring a
 * range splits runs at its borders, which shifts the indexes of later runs. Reading accepts only
 * runs that match the text exactly, while the setters leave that match to the caller.
 */
#include "graphics/KTextLine.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KPlaceholder.h"
#include "kernel/KNativeOS.h"

K_DEFINE_CLASS(KTextLine)

KTextLine::KTextLine() = default;

KTextLine::KTextLine(const KString& Text)
    : text(Text)
{
    // An empty text gets a run as well, of length 0, so the default style is still present in the
    // line's runs.
    appendDefaultRun(text.getLength());
}

KTextLine::KTextLine(const char* Text)
    : KTextLine(KString(Text))
{
}

KTextLine::KTextLine(const KTextLine& other)
    : KThing(other)
    , defaultStyle(other.defaultStyle)
    , text(other.text)
    , alignment(other.alignment)
{
    // Each run is copied, since splitting and colouring change run objects in place and would
    // otherwise show in both lines.
    for (int32_t i = 0; i < other.styleRuns.getSize(); ++i)
        styleRuns.append(*new KTextStyleRun(other.getStyleRun(i)));
}

KTextLine::~KTextLine() = default;

KTextLine& KTextLine::operator=(const KTextLine& other)
{
    if (this == &other)
        return *this;
    defaultStyle = other.defaultStyle;
    text = other.text;
    alignment = other.alignment;
    // Another line's bag may be this one's only holder of a run: take the
    // runs before letting go of the old ones.
    KBag shared(other.styleRuns);
    styleRuns.removeAll();
    // Unlike the copy constructor, assignment creates no new runs; use a copy where the two lines
    // are to be restyled separately.
    styleRuns.appendAll(shared);
    return *this;
}

KThing* KTextLine::deepCopy() const { return new KTextLine(*this); }

KTextStyleRun& KTextLine::getStyleRun(int32_t Index) const
{
    // The bag reports a bad index and answers a plain object.
    if (auto* run = dynamic_cast<KTextStyleRun*>(&styleRuns[Index]))
        return *run;
    return placeholderOf<KTextStyleRun>();
}

void KTextLine::appendDefaultRun(int32_t Length)
{
    styleRuns.append(*new KTextStyleRun(defaultStyle, Length));
}

void KTextLine::setFontName(const KString& Name)
{
    // Only existing runs change. The default style stays as it is, so a later setText starts again
    // from the default font; the other style setters work the same way.
    for (int32_t i = 0; i < styleRuns.getSize(); ++i)
        getStyleRun(i).getFont().setName(Name);
}

void KTextLine::setFontSize(double Size, int32_t Platform)
{
    for (int32_t i = 0; i < styleRuns.getSize(); ++i)
        getStyleRun(i).getFont().setSize(Size, Platform);
}

void KTextLine::setFontStyle(const KFlagSet& Style)
{
    for (int32_t i = 0; i < styleRuns.getSize(); ++i)
        getStyleRun(i).getFont().setStyle(Style);
}

void KTextLine::setColor(const KColor& Color)
{
    for (int32_t i = 0; i < styleRuns.getSize(); ++i)
        getStyleRun(i).setColor(Color);
}

void KTextLine::setText(const char* Text) { setText(KString(Text)); }

void KTextLine::setText(const KString& Text)
{
    styleRuns.removeAll();
    text = Text;
    appendDefaultRun(text.getLength());
}

void KTextLine::setTextKeepingRuns(const KString& Text)
{
    text = Text;
    appendDefaultRun(text.getLength());
}

void KTextLine::clear()
{
    text.makeEmpty();
    styleRuns.removeAll();
}

void KTextLine::appendText(const KString& Text, const KFont& Font, KColor Color)
{
    text.append(Text);
    // The run covers exactly the characters added, which keeps the total of the run lengths in
    // step with the text.
    styleRuns.append(*new KTextStyleRun(KTextStyle(Font, Color), Text.getLength()));
}

void KTextLine::appendLine(const KTextLine& Other)
{
    text.append(Other.text);
    const int32_t wanted = Other.text.getLength();
    int32_t sum = 0;
    for (int32_t i = 0; i < Other.styleRuns.getSize(); ++i) {
        auto* copy = new KTextStyleRun(Other.getStyleRun(i));
        sum += copy->getLength();
        // Cuts the run that reaches past Other's text, so that it cannot cover characters appended
        // later. For 5 characters with runs of 3 and 4, the sum reaches 7 and the second copy is
        // cut to 2.
        if (sum > wanted)
            copy->setLength(copy->getLength() - (sum - wanted));
        styleRuns.append(*copy);
        if (sum >= wanted)
            break;
    }
}

void KTextLine::removeFromStart(int16_t N)
{
    text.remove(0, N);
    int32_t total = 0;
    while (total < N && styleRuns.getSize() > 0) {
        KTextStyleRun& first = getStyleRun(0);
        total += first.getLength();
        // The removal ends inside this run, which keeps its tail. Runs of 3 and 5 with N 4: the
        // first is removed, the total becomes 8 and the second keeps 4. When the total equals N
        // the run goes entirely.
        if (total > N) {
            first.setLength(total - N);
            break;
        }
        styleRuns.removeAt(0);
    }
}

void KTextLine::removeFromEnd(int16_t N)
{
    int32_t total = text.getLength();
    const int32_t newEnd = total - N;
    if (N > 0)
        text.truncate(newEnd > 0 ? newEnd : 0);
    // Walks back from the end of the text, so it relies on the run lengths adding up to the text's
    // length.
    while (total > newEnd && styleRuns.getSize() > 0) {
        const int32_t last = styleRuns.getSize() - 1;
        KTextStyleRun& run = getStyleRun(last);
        total -= run.getLength();
        // After the subtraction, total is where this run starts. Runs of 3 and 5 with N 6 leave an
        // end of 2: the run starting at 3 is removed, and the one starting at 0 is cut to 2.
        if (total >= newEnd) {
            styleRuns.removeAt(last);
        } else {
            run.setLength(newEnd - total);
            break;
        }
    }
}

void KTextLine::setStyleRuns(const KArray& Runs)
{
    // Gathered before the old runs are released, so Runs may name objects that only this line
    // holds. The lengths are not compared with the text; the caller must make them add up.
    KBag shared;
    for (int32_t i = 0; i < Runs.getSize(); ++i)
        if (Runs.hasObjectAt(i) && dynamic_cast<KTextStyleRun*>(&Runs[i]))
            shared.append(Runs[i]);
    styleRuns.removeAll();
    styleRuns.appendAll(shared);
}

bool KTextLine::findStyleRunAtPosition(int32_t Position, int32_t& Index) const
{
    Index = 0;
    if (Position > text.getLength())
        return false;
    int64_t start = 0;
    for (int32_t i = 0; i < styleRuns.getSize(); ++i) {
        const int32_t length = getStyleRun(i).getLength();
        // A run of length 0 matches no position, so empty runs are passed over and the index found
        // is that of a run with characters.
        if (start <= Position && Position <= start + length - 1) {
            Index = i;
            return true;
        }
        start += length;
    }
    return false;
}

int32_t KTextLine::getStyleRunAtPosition(int32_t Position) const
{
    int32_t index = 0;
    if (findStyleRunAtPosition(Position, index))
        return index;
    // The caret after the last character is a position of every line,
    // not a broken index.
    if (Position != text.getLength())
        reportError(7, "KTextStyleRun& KTextLine::getStyleRunAtPosition(long Pos) const");
    return 0;
}

int32_t KTextLine::getStartPositionOfStyleRun(int32_t Index) const
{
    // Only the upper bound is reported; for a negative index the loop below does not run and the
    // start is 0.
    if (Index >= styleRuns.getSize()) {
        reportError(7, "long KTextLine::getStartPositionOfStyleRun(long Index)");
        return 0;
    }
    int32_t start = 0;
    for (int32_t i = 0; i < Index; ++i)
        start += getStyleRun(i).getLength();
    return start;
}

void KTextLine::splitStyleRun(int32_t Index, int32_t Position)
{
    if (Index < 0 || Index >= styleRuns.getSize()) {
        reportError(7, "void KTextLine::splitStyleRun(long Index, long Position)");
        return;
    }
    KTextStyleRun& run = getStyleRun(Index);
    auto* rest = new KTextStyleRun(run);
    // Position counts from the start of the run, not of the line: a run of 5 split at 2 becomes 2
    // and 3. It is not checked, so the caller must keep it between 0 and the run's length; either
    // limit leaves an empty run.
    rest->setLength(run.getLength() - Position);
    run.setLength(Position);
    // The second half goes directly behind the first, so the index of each later run grows by one.
    styleRuns.insertAt(*rest, Index + 1);
}

void KTextLine::mergeStyleRuns(int32_t Index, int32_t NumberOfStyleRuns)
{
    static const char* const signature = "void KTextLine::mergeStyleRuns(long Index, long NumberOfStyleRuns)";
    if (Index < 0 || int64_t(Index) + NumberOfStyleRuns >= styleRuns.getSize()) {
        reportError(7, signature);
        return;
    }
    knsNotYetImplemented(signature);
}

void KTextLine::setColorOfRange(int32_t Position, int32_t Count, const KColor& Color)
{
    const int32_t length = text.getLength();
    if (Position < 0 || Count <= 0 || Position >= length)
        return;
    // A range past the end is cut to the text here, whereas KTextBlock refuses it before calling a
    // line.
    if (int64_t(Position) + Count >= length)
        Count = length - Position;
    // Runs that fall short of the text cover no position there: nothing to
    // colour rather than a broken index.
    int32_t first = 0;
    if (!findStyleRunAtPosition(Position, first))
        return;
    int32_t before = 0;
    // If the character before the range lies in the same run, the range starts inside it and the
    // run is split. One run of 10 with Position 3 and Count 4 becomes 3 and 7, and colouring
    // starts at run 1. At a run's border no split is needed.
    if (Position > 0 && findStyleRunAtPosition(Position - 1, before) && before == first) {
        splitStyleRun(first, Position - getStartPositionOfStyleRun(first));
        first += 1;
    }
    const int32_t end = Position + Count;
    int32_t last = 0;
    // Looked up after the first split, which may have moved the indexes.
    if (!findStyleRunAtPosition(end - 1, last))
        return;
    for (int32_t i = first; i < last; ++i)
        getStyleRun(i).setColor(Color);
    const int32_t lastStart = getStartPositionOfStyleRun(last);
    // Splits only if the run goes on beyond the range. In the example the run of 7 starts at 3 and
    // the end is 7, so it is split at 4, giving 3, 4 and 3; index last still names the part to
    // colour.
    if (end >= lastStart && end <= lastStart + getStyleRun(last).getLength() - 1)
        splitStyleRun(last, end - lastStart);
    getStyleRun(last).setColor(Color);
}

void KTextLine::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KTextLine::getStaticClass());
    writer.newSection(1);
    // Text and runs are the whole record; the default style and the alignment are not written, and
    // reading leaves the line's present ones alone.
    text.writeToFile(F, 1);
    styleRuns.writeToFile(F, 1);
    writer.end();
}

void KTextLine::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KTextLine::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        // Read aside: a damaged block, or a bag holding empty slots or other
        // objects than runs, changes nothing.
        KString readText;
        KBag readRuns;
        readText.readFromFile(F);
        readRuns.readFromFile(F);
        const bool whole = F.getError() == 0;
        // The runs tile the text: none at all, or lengths that add up to it
        // exactly (summed wide, so that no stored length can wrap).
        bool good = whole && !readRuns.getIsDirect();
        int64_t covered = 0;
        for (int32_t i = 0; good && i < readRuns.getSize(); ++i) {
            auto* run = readRuns.hasObjectAt(i) ? dynamic_cast<KTextStyleRun*>(&readRuns[i]) : nullptr;
            // A negative length is refused on its own, because lengths of 7 and -2 would otherwise
            // add up to a text of 5.
            good = run && run->getLength() >= 0;
            if (good)
                covered += run->getLength();
        }
        // For a text of 5, runs of 2 and 3 pass and runs of 2 and 2 are refused. A bag without
        // runs passes with a text of any length.
        if (good && readRuns.getSize() > 0 && covered != readText.getLength())
            good = false;
        // Counts only data that was read without error but does not fit together; a failed read
        // shows in the file's own error.
        if (whole && !good)
            KReadTolerance::mismatchedBlocks += 1;
        if (good) {
            text = readText;
            styleRuns.removeAll();
            styleRuns.appendAll(readRuns);
        }
    }
    reader.skipSection();
    reader.end();
}
