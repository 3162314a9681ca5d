#pragma once

#include "core/KArray.h"
#include "core/KBag.h"
#include "core/KFlagSet.h"
#include "core/KString.h"
#include "graphics/KTextStyleRun.h"

#include <cstdint>

// Paragraph alignment of a text line or block.
enum KTextAlignment : int32_t {
    kTextAlignLeft = 0,
    kTextAlignRight = 1,
    kTextAlignCenter = 2,
    kTextAlignJustified = 3,
};

// One paragraph of styled text: 8-bit characters, an ordered bag of style
// runs that cover them one after another from position 0, a default style
// for new text and an alignment. Positions are 0-based character indexes.
// The constructors from text, the text setters, appendText, splitStyleRun,
// setColorOfRange and the cutting operations keep the run lengths adding
// up to the text length; setStyleRuns, appendStyleRun, removeAllStyleRuns
// and setTextKeepingRuns leave that to the caller.
class KTextLine : public KThing {
    K_DECLARE_CLASS(KTextLine)
public:
    KTextLine();
    KTextLine(const KString& Text);
    KTextLine(const char* Text);
    // Own copies of the runs.
    KTextLine(const KTextLine& other);
    ~KTextLine() override;

    // Shares the other line's run objects: a colour set on one shows in both.
    KTextLine& operator=(const KTextLine& other);
    // A new line, nobody holding it yet, made as by the copy constructor.
    KThing* deepCopy() const override;

    // One class block whose section 1 holds the text's block and the run
    // bag's block. Default style and alignment are not stored. A first
    // section of another tag, or a bag holding anything but runs, leaves the
    // line as it was.
    void writeToFile(KFile& F, int32_t Ver) override;
    void readFromFile(KFile& F) override;

    // Applied to every run in order; the default style stays.
    virtual void setFontName(const KString& Name);
    virtual void setFontSize(double Size, int32_t Platform);
    virtual void setFontStyle(const KFlagSet& Style);
    virtual void setColor(const KColor& Color);

    // One default-style run covering the whole new text.
    void setText(const char* Text);
    void setText(const KString& Text);
    // Adds a default-style run of the new length to the runs already there.
    void setTextKeepingRuns(const KString& Text);
    KString& getText() { return text; }
    const KString& getText() const { return text; }
    // No text and no runs.
    void clear();

    void setDefaultStyle(const KTextStyle& Style) { defaultStyle = Style; }
    KTextStyle& getDefaultStyle() { return defaultStyle; }
    const KTextStyle& getDefaultStyle() const { return defaultStyle; }
    void setAlignment(int32_t Alignment) { alignment = Alignment; }
    int32_t getAlignment() const { return alignment; }

    // The text and one new run of its length in that font and colour.
    void appendText(const KString& Text, const KFont& Font, KColor Color);
    // The other line's text and copies of its runs, the last one shortened
    // so that they cover no more than that text.
    void appendLine(const KTextLine& Other);
    // Cut N characters and the runs (or parts of runs) that covered them;
    // a count of 0 or less changes nothing.
    void removeFromStart(int16_t N);
    void removeFromEnd(int16_t N);

    KBag& getStyleRuns() { return styleRuns; }
    const KBag& getStyleRuns() const { return styleRuns; }
    // Shares the given run objects; other objects are left out.
    void setStyleRuns(const KArray& Runs);
    void removeAllStyleRuns() { styleRuns.removeAll(); }
    void appendStyleRun(KTextStyleRun& Run) { styleRuns.append(Run); }

    // Index is set to 0 first. A position covered by no run (the end of the
    // text, a run of length 0, positions past runs that fall short) gives
    // false.
    bool findStyleRunAtPosition(int32_t Position, int32_t& Index) const;
    // The run index covering Position. Position at the end of the text (the
    // caret after the last character) gives 0; any other position no run
    // covers reports error 7 and gives 0.
    int32_t getStyleRunAtPosition(int32_t Position) const;
    // Sum of the lengths before run Index; an Index not below the run count
    // reports error 7 and gives 0.
    int32_t getStartPositionOfStyleRun(int32_t Index) const;
    // Run Index keeps Position characters; a copy of it after it gets the
    // rest. Callers pass 0 < Position < the run's length.
    void splitStyleRun(int32_t Index, int32_t Position);
    // Not provided: a good range shows the not-yet-implemented notice.
    void mergeStyleRuns(int32_t Index, int32_t NumberOfStyleRuns);
    // Splits runs so that whole runs cover the range (clamped to the text's
    // end) and gives them Color; fonts and other runs stay.
    void setColorOfRange(int32_t Position, int32_t Count, const KColor& Color);

    // Run Index of the bag, for readers of the runs.
    KTextStyleRun& getStyleRun(int32_t Index) const;

private:
    void appendDefaultRun(int32_t Length);

    KTextStyle defaultStyle;
    KBag styleRuns;
    KString text;
    int32_t alignment = kTextAlignLeft;
};

K_DECLARE_PTR(KTextLine, KThingPtr);
