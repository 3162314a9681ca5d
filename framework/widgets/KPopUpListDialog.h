#pragma once

#include "core/KArray.h"
#include "core/KString.h"
#include "ui/KDialog.h"
#include "widgets/KLabelPopUpListControl.h"

#include <cstdint>

class KControlActionEvent;

// A small modal dialog in which the user picks one of the caller's strings
// from a labelled pop-up list. Used through selectString, or through
// runModal and the variable "NewValue" after OK.
class KPopUpListDialog : public KDialog {
    K_DECLARE_CLASS(KPopUpListDialog)
public:
    KPopUpListDialog();
    ~KPopUpListDialog() override;

    void setLabel(const KString& Label);
    // The list keeps its width; the dialog is framed again.
    void setLabelWidth(int16_t Width);
    void setFieldWidth(int16_t Width);
    // The list afterwards holds exactly the strings of Strings, in order.
    void setStrings(const KArray& Strings);

    KLabelPopUpListControl& getPopUpListControl() const { return popUpListControl.getObject(); }
    const KString& getValue() const { return value; }

    // Selects S when the list holds it and waits, without spinning, until
    // the dialog closes. True after OK, when S holds the picked string;
    // after Cancel S is left as it was given.
    bool selectString(KString& S);

    bool doControlAction(KControlActionEvent& E) override;

private:
    void reframe();

    KLabelPopUpListControlPtr popUpListControl;
    KString value;
    bool inSelectString = false;
    bool accepted = false;
};

K_DECLARE_PTR(KPopUpListDialog, KDialogPtr);
