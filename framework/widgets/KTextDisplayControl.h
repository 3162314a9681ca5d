#pragma once

#include "controls/KControl.h"
#include "core/KString.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextBlockObject.h"
#include "kernel/KTimer.h"

#include <cstdint>

class KMouseEvent;

// Read-only lines of styled, word-wrapped text in an etched frame over a
// background colour or picture. Static, it reads like a log: a text taller
// than the control shows its last lines. Scrolling, a timer moves the text
// up one pixel a tick, starting again from its top once it has passed, and
// the top and bottom of the text area fade into the background. It ignores
// the mouse and never takes the keyboard focus.
class KTextDisplayControl : public KControl {
    K_DECLARE_CLASS(KTextDisplayControl)
public:
    // The most lines appendLine keeps beyond the newest one.
    static constexpr int32_t LogLimit = 100;

    KTextDisplayControl();
    ~KTextDisplayControl() override;

    // --- text ---
    // The lines' texts joined by single blanks.
    KString getText() const;
    void setText(const KString& Text);
    void setText(const KString& Text, int16_t Size, int32_t Platform);
    void clearText();
    void appendLine(const KString& Text);
    // Replaces line Index (-1: the last one, or appends to an empty text);
    // any other index is refused with a box.
    void setLineText(const KString& Text, int32_t Index);
    void setTextBlock(KTextBlock& Block);
    KTextBlock& getTextBlock() const { return textBlockObject->getTextBlock(); }
    int32_t getLineCount() const { return getTextBlock().getLines().getSize(); }

    // --- look; shown at the next redraw ---
    void setFramed(bool B) { framed = B; }
    void resetFramed() { framed = false; }
    bool isFramed() const { return framed; }
    void setBackgroundColor(const KColor& Color) { backgroundColor = Color; }
    const KColor& getBackgroundColor() const { return backgroundColor; }
    // Null: no picture.
    void setBackgroundImage(KImage* Image);
    void setScrolling(bool On);
    void stopScrolling() { setScrolling(false); }
    bool isScrolling() const { return scrolling; }
    void setScrollPeriod(int32_t Milliseconds);
    int32_t getScrollPeriod() const { return scrollPeriod; }
    int32_t getScrollOffset() const { return scrollOffset; }
    KTimer& getScrollTimer() const { return scrollTimer.getObject(); }

    // --- overrides ---
    void handleTimer(KTimer& timer) override;
    void draw() override;
    void frameChanged() override;
    using KControl::mouseDown;
    using KControl::mouseMove;
    using KControl::mouseUp;
    int32_t mouseDown(KMouseEvent& event) override;
    int32_t mouseMove(KMouseEvent& event) override;
    int32_t mouseUp(KMouseEvent& event) override;

private:
    KTextLine* makeLine(const KString& Text, double Size, int32_t Platform) const;
    // After every text change: new layout, new scrolling pictures, a redraw.
    void textChanged(bool Layout);
    void drawStatic(KGraphicDevice& Canvas, const KGraphicRectangle& T);
    void drawScrolling(KGraphicDevice& Canvas, const KGraphicRectangle& T);
    void makeFadeOverlay(const KGraphicRectangle& T);
    void makeScrollTextImage(const KGraphicRectangle& T);

    KTextBlockObjectPtr textBlockObject;
    KImagePtr backgroundImage;
    KColor backgroundColor;
    KImagePtr offscreenImage;
    KAlphaImagePtr fadeOverlay;
    KImagePtr scrollTextImage;
    KTimerPtr scrollTimer;
    bool scrolling = false;
    bool framed = true;
    int32_t scrollOffset = 0;
    int32_t scrollPeriod = 70;
};

K_DECLARE_PTR(KTextDisplayControl, KControlPtr);
