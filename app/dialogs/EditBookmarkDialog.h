#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "app/tape/TapeObject.h"
#include "core/KBag.h"
#include "core/KClass.h"
#include "ui/KDialog.h"
#include "widgets/KLabelEditTextControl.h"

class KControlActionEvent;

// Names one element's bookmark. Names are unique within a tape: OK refuses
// one that another element of the main window's tape carried when the
// dialog opened. Opened without waiting; OK writes the element.
class EditBookmarkDialog : public KDialog {
    K_DECLARE_CLASS(EditBookmarkDialog)
public:
    static constexpr uint16_t kLabelWidth = 95;

    EditBookmarkDialog();
    ~EditBookmarkDialog() override;

    using KDialog::open;
    virtual void open(TapeObject& Element);
    void close() override;
    bool doControlAction(KControlActionEvent& E) override;

    KLabelEditTextControl& getNameField() const { return nameField.getObject(); }
    const KBag& getNamesInUse() const { return namesInUse.getObject(); }
    bool hasElement() const { return element.hasObject(); }
    static ApplicationDialogFrame& rememberedFrame();

private:
    // False, after its message, when the name is taken.
    bool acceptName();

    KLabelEditTextControlPtr nameField;
    KBagPtr namesInUse;
    TapeObjectPtr element;
};

K_DECLARE_PTR(EditBookmarkDialog, KDialogPtr);
