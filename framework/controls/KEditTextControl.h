#pragma once

#include "controls/KControl.h"
#include "core/KString.h"

// The single-line text entry over the native "RichEdit20A" class in plain
// text mode. It keeps its text (refreshed from the native control by
// getText and before the native window goes), limits what typing can
// reach, can allow only some characters, selects everything when it gets
// the focus and can turn Return into a kind-5 action.
class KEditTextControl : public KControl {
    K_DECLARE_CLASS(KEditTextControl)
public:
    static constexpr long MaxLengthLimit = 250;

    // Empty, 250 characters at most, no Return action; 80 x 22.
    KEditTextControl();
    ~KEditTextControl() override;

    virtual void setInsertionPoint(long Pos);
    virtual void setSelection(long Start, long End);
    virtual void getSelection(long& Start, long& End);
    virtual long getSelectionStart();
    virtual long getSelectionEnd();
    virtual void selectAll();
    // The caret to the start.
    void deselect() override;
    // Not available: each shows the not-yet-implemented box.
    virtual void doUndo();
    virtual void doRedo();
    virtual void doCut();
    virtual void doCopy();
    virtual void doPaste();
    virtual void doDelete();

    // Neither limited nor filtered: only typing is.
    void setText(const KString& Text);
    KString& getText();
    // Empty: every character.
    void setAllowedCharacters(const KString& Characters) { allowedCharacters = Characters; }
    const KString& getAllowedCharacters() const { return allowedCharacters; }
    // Above 250 counts as 250; the text is cut to it.
    void setMaxLength(long Length);
    long getMaxLength() const { return maxLength; }
    void setActionOnReturn(bool On = true) { actionOnReturn = On; }
    void resetActionOnReturn() { actionOnReturn = false; }
    bool hasActionOnReturn() const { return actionOnReturn; }

    void disable() override;
    bool handleKeyEvent(KKeyEvent& event) override;
    bool handleFocusOut(KKeyEvent& event) override;
    void createNativeControl() override;
    void destroyNativeControl() override;
    bool processNativeEvent(KNativeEvent& event) override;

private:
    bool typingAllowed(unsigned char character);

    KString text;
    KString allowedCharacters;
    long maxLength = MaxLengthLimit;
    bool actionOnReturn = false;
};

K_DECLARE_PTR(KEditTextControl, KControlPtr);
