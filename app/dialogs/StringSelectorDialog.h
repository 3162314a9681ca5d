#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "core/KBag.h"
#include "core/KClass.h"
#include "ui/KDialog.h"
#include "widgets/KLabelPopUpListControl.h"

class KControlActionEvent;

// One text chosen from a labelled pop-up list. selectString runs it and
// returns once it is closed; opened without waiting instead, its OK
// leaves the text in "Selection" and "NewValue".
class StringSelectorDialog : public KDialog {
    K_DECLARE_CLASS(StringSelectorDialog)
public:
    StringSelectorDialog();
    ~StringSelectorDialog() override;

    void close() override;
    bool doControlAction(KControlActionEvent& E) override;

    // The list emptied and given the bag's strings in bag order.
    void setStrings(const KBag& Strings);
    void setLabel(const KString& Text);
    // Preselects S, waits (blocking, never spinning) until the dialog is
    // closed and leaves the list's selected text in S, whatever closed it.
    // True only after OK.
    bool selectString(KString& S);

    KLabelPopUpListControl& getList() const { return list.getObject(); }
    bool isModalRun() const { return modalRun; }
    static ApplicationDialogFrame& rememberedFrame();

private:
    KLabelPopUpListControlPtr list;
    bool modalRun = false;
    bool modalOK = false;
};

K_DECLARE_PTR(StringSelectorDialog, KDialogPtr);
