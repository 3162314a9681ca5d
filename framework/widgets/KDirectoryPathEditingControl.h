#pragma once

#include "controls/KControl.h"
#include "controls/KEditTextControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KDirectory.h"
#include "core/KString.h"

#include <cstdint>

// A folder as text in one row: a label, the path in an edit field and a
// "Browse..." button that opens the folder chooser. The field's text is
// the only state; it is read afresh whenever the folder is asked for.
class KDirectoryPathEditingControl : public KControl {
    K_DECLARE_CLASS(KDirectoryPathEditingControl)
public:
    // "Directory:" in 64 pixels, an empty field; 252 x 22.
    KDirectoryPathEditingControl();
    ~KDirectoryPathEditingControl() override;

    // The field takes the keyboard focus and shows the folder's path in
    // this machine's form.
    void setDirectory(const KDirectory& Directory);
    // The folder the field names, its separator added once; an empty
    // field, or a text longer than the system takes, gives an empty path.
    KDirectory getDirectory();
    // The field's text as typed.
    KString getText();
    void setLabel(const KString& Text);
    const KString& getLabel() const { return labelText; }
    void setLabelWidth(uint16_t Width);
    uint16_t getLabelWidth() const { return labelWidth; }

    KStaticTextNativeControl& getLabelControl() const { return label.getObject(); }
    KEditTextControl& getEditControl() const { return edit.getObject(); }
    KPushButtonControl& getBrowseButton() const { return browseButton.getObject(); }

    void enable(bool B = true) override;
    void disable() override;
    bool handleKeyEvent(KKeyEvent& event) override;
    bool handleFocusIn(KKeyEvent& event) override;
    bool handleFocusOut(KKeyEvent& event) override;
    void frameChanged() override;
    void draw() override;
    // Browsing takes the button's action; a kind-5 action of the editor
    // itself goes on to the owner, its other kinds end here.
    bool doControlAction(KControlActionEvent& event) override;

private:
    KStaticTextNativeControlPtr label;
    KEditTextControlPtr edit;
    KString labelText;
    KString text;
    KPushButtonControlPtr browseButton;
    uint16_t labelWidth = 64;
};

K_DECLARE_PTR(KDirectoryPathEditingControl, KControlPtr);
