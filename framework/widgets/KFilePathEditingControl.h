#pragma once

#include "controls/KControl.h"
#include "controls/KEditTextControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KBag.h"
#include "core/KFileReference.h"
#include "core/KString.h"

#include <cstdint>

// A file as text in one row: a label, the path in an edit field and a
// "Browse..." button that opens the open-file dialog, limited to the
// kinds given or else to the kind of the current file's extension.
class KFilePathEditingControl : public KControl {
    K_DECLARE_CLASS(KFilePathEditingControl)
public:
    // "File:" in 64 pixels, an empty field; 252 x 22.
    KFilePathEditingControl();
    ~KFilePathEditingControl() override;

    // The field takes the keyboard focus and shows the file's path in this
    // machine's form.
    void setFileReference(const KFileReference& File);
    // The file the field names; a text longer than the system takes gives
    // an empty path.
    KFileReference getFileReference();
    KString getText();
    // A copy of the bag of KFileType rows.
    void setFileTypes(const KBag& Types);
    const KBag& getFileTypes() const { return fileTypes; }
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
    bool doControlAction(KControlActionEvent& event) override;

private:
    KStaticTextNativeControlPtr label;
    KEditTextControlPtr edit;
    KString labelText;
    KString text;
    KPushButtonControlPtr browseButton;
    uint16_t labelWidth = 64;
    KBag fileTypes;
};

K_DECLARE_PTR(KFilePathEditingControl, KControlPtr);
