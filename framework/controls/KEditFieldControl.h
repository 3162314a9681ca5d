#pragma once

#include "controls/KControl.h"
#include "core/KFlagSet.h"
#include "core/KString.h"
#include "graphics/KColor.h"
#include "graphics/KTextBlock.h"

class KTextStyle;

// The multi-line styled text field, over the native "RichEdit20A" class and
// its messages only. The typed text lives in the native control; the text
// given by setText becomes its text whenever the window is made. Content
// changes by its own operations are told at once as kind 5, a press as kind
// 6 before it is handled, and kind 2 just before it is disabled.
class KEditFieldControl : public KControl {
    K_DECLARE_CLASS(KEditFieldControl)
public:
    // Options: 1 border, 8 horizontal and 16 vertical scroll bar.
    static constexpr uint32_t BorderOption = 1;
    static constexpr uint32_t HorizontalScrollOption = 8;
    static constexpr uint32_t VerticalScrollOption = 16;

    explicit KEditFieldControl(uint32_t Reserved = 0, uint32_t Options = 3);
    ~KEditFieldControl() override;

    // Character indices: a paragraph end is one character.
    virtual void setInsertionPoint(long Pos);
    virtual void setSelection(long Start, long End);
    virtual void getSelection(long& Start, long& End);
    virtual long getSelectionStart();
    virtual long getSelectionEnd();
    virtual void selectAll();
    void deselect() override;
    virtual void doUndo();
    virtual void doRedo();
    virtual void doCut();
    virtual void doCopy();
    virtual void doPaste();
    virtual void doDelete();
    // The selection's character format; alignment is the whole text's.
    virtual void setFontName(const KString& Name);
    virtual void setFontSize(double Size, long Platform);
    virtual void setFontStyle(const KFlagSet& Style);
    virtual void setAlignment(long Alignment);
    virtual void setTextColor(const KColor& Color);
    virtual KString getFontName();
    virtual double getFontSize();
    virtual KFlagSet getFontStyle();
    virtual long getAlignment();
    virtual KColor getTextColor();

    void setText(const KString& Text);
    KString getText();
    void insertText(const KString& Text);
    void appendText(const KString& Text);
    void clear();
    void setStyledText(const KTextBlock& Block);
    KTextBlock getStyledText();
    void setTextStyle(const KTextStyle& Style);
    void setBorder(bool On);
    void resetBorder();
    // A transparency of exactly 1.0 makes the field transparent.
    void setBackgroundColor(const KColor& Color);
    const KColor& getBackgroundColor() const { return backgroundColor; }
    long getLineCount();
    // The caret's line becomes the second one shown.
    void scrollToSelection();
    void setWordWrap(bool B);
    void resetWordWrap();
    void insertStyledText(const KTextBlock& TxtBlock);
    void appendStyledText(const KTextBlock& TxtBlock);

    const KFlagSet& getOptions() const { return options; }

    void disable() override;
    // Every key but Escape stays in the field.
    bool handleKeyEvent(KKeyEvent& event) override;
    void createNativeControl() override;
    void draw() override;
    bool processNativeEvent(KNativeEvent& event) override;
    int32_t mouseDown(KMouseEvent& event) override;

private:
    void editWith(uint32_t Message);

    KString text;
    KFlagSet options;
    uint32_t reserved;
    KColor backgroundColor;
};

K_DECLARE_PTR(KEditFieldControl, KControlPtr);
