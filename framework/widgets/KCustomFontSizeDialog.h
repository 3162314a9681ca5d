#pragma once

#include "core/KClass.h"
#include "ui/KDialog.h"
#include "widgets/KEditValueControl.h"

class KControlActionEvent;

// Asks for a font size the size menu does not offer, 6 to 256. The size
// travels in the dialog variable "CustomFontSize"; OK writes the bounded
// size there and posts a format event carrying it ("FontSize"), with the
// dialog as its target.
class KCustomFontSizeDialog : public KDialog {
    K_DECLARE_CLASS(KCustomFontSizeDialog)
public:
    static constexpr int32_t kMinimumSize = 6;
    static constexpr int32_t kMaximumSize = 256;

    // 250 x 100, centred, with its size editor.
    KCustomFontSizeDialog();
    KCustomFontSizeDialog(const KCustomFontSizeDialog&) = delete;
    KCustomFontSizeDialog& operator=(const KCustomFontSizeDialog&) = delete;
    ~KCustomFontSizeDialog() override;

    virtual void setSizeEditor(KEditValueControl& Editor);
    virtual void resetSizeEditor();
    // Error 18 when there is none.
    KEditValueControl& getSizeEditor() const;
    bool hasSizeEditor() const { return sizeEditor.hasObject(); }
    bool getSizeEditor(KEditValueControlPtr& Out) const;

    // Shows the variable's size in the editor, bounded, then opens.
    void open(OpenMode Mode) override;
    // OK: stores the editor's size and posts its format event; the
    // dialog's own button handling then closes it.
    bool doControlAction(KControlActionEvent& event) override;

private:
    KEditValueControlPtr sizeEditor;
};

K_DECLARE_PTR(KCustomFontSizeDialog, KDialogPtr);
