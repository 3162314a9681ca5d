#pragma once

#include "core/KArray.h"
#include "core/KBag.h"
#include "graphics/KTextLine.h"

#include <cstdint>

// Multi-paragraph styled text: an ordered bag of lines, one alignment for
// all of them and a default style.
//
// Two position systems: joined positions index the text getText gives for
// a separator of length s (line i starts at the sum of length + s over the
// lines before it); line-character positions leave the separators out.
class KTextBlock : public KThing {
    K_DECLARE_CLASS(KTextBlock)
public:
    KTextBlock();
    // One line of that text (one default run).
    KTextBlock(const KString& Text);
    // Own copies of the lines, each keeping its own alignment.
    KTextBlock(const KTextBlock& other);
    ~KTextBlock() override;

    KTextBlock& operator=(const KTextBlock& other);
    // A new block, nobody holding it yet, of deep copies of the lines, all
    // given this block's alignment.
    KThing* deepCopy() const override;

    // One class block whose section 1 holds the line bag's block and the
    // alignment (16-bit). The default style and the lines' own alignments
    // are not stored; a stored alignment outside 0 to 3 reads as 0. A first
    // section of another tag, or a bag holding anything but lines, leaves
    // the block as it was.
    void writeToFile(KFile& F, int32_t Ver) override;
    void readFromFile(KFile& F) override;

    // Applied to every line, and so to every run of every line.
    virtual void setFontName(const KString& Name);
    virtual void setFontSize(double Size, int32_t Platform);
    virtual void setFontStyle(const KFlagSet& Style);
    virtual void setColor(const KColor& Color);

    KBag& getLines() { return lines; }
    const KBag& getLines() const { return lines; }
    // Line Index of the bag, for readers of the lines.
    KTextLine& getLine(int32_t Index) const;
    // New copies of the given lines; other objects are left out.
    void setLines(const KArray& Lines);
    void removeAllLines() { lines.removeAll(); }
    // The line object itself.
    void appendLine(KTextLine& Line) { lines.append(Line); }
    void insertLineAt(KTextLine& Line, int32_t Index) { lines.insertAt(Line, Index); }
    void removeLineAt(int32_t Index) { lines.removeAt(Index); }

    void setDefaultStyle(const KTextStyle& Style) { defaultStyle = Style; }
    KTextStyle& getDefaultStyle() { return defaultStyle; }
    const KTextStyle& getDefaultStyle() const { return defaultStyle; }
    // Also sets it on every line present now.
    void setAlignment(int32_t Alignment);
    int32_t getAlignment() const { return alignment; }
    // One new line holding Text in the default font and colour.
    void setText(const KString& Text);

    // The lines' texts with Separator between consecutive lines.
    KString getText(const KString& Separator) const;
    // The line whose joined range, its separator included, holds Position.
    bool findLineAtCharPosition(int32_t Position, int32_t& Index, int16_t SeparatorLength) const;
    // That line's index. The end of the joined text (the caret after the
    // last character) gives 0 when no line holds it; any other position no
    // line holds reports error 7 and gives 0.
    int32_t getLineAtCharPosition(int32_t Position, int16_t SeparatorLength) const;
    // Colours a range of line-character positions in every line it
    // touches; a range running past the end is refused whole.
    void setColorOfRange(int32_t Position, int32_t Count, const KColor& Color);

private:
    void copyLinesOf(const KTextBlock& other);
    int64_t totalLength() const;

    KTextStyle defaultStyle;
    KBag lines;
    int32_t alignment = kTextAlignLeft;
};

K_DECLARE_PTR(KTextBlock, KThingPtr);
