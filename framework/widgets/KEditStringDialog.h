#pragma once

#include "core/KString.h"
#include "core/KStringBag.h"
#include "ui/KDialog.h"
#include "widgets/KLabelEditTextControl.h"

#include <cstdint>

class KControlActionEvent;

// A small modal dialog asking for one string in a labelled field. It can
// refuse strings of one list with an alert and ask before accepting those
// of another. Used through editString, or through runModal and the
// variable "NewValue" after OK.
class KEditStringDialog : public KDialog {
    K_DECLARE_CLASS(KEditStringDialog)
public:
    KEditStringDialog();
    ~KEditStringDialog() override;

    virtual void setWarningStrings(KStringBag& Strings);
    virtual void resetWarningStrings();
    virtual void setForbiddenStrings(KStringBag& Strings);
    virtual void resetForbiddenStrings();

    void setLabel(const KString& Label);
    // The field keeps its width; the dialog is framed again.
    void setLabelWidth(int16_t Width);
    void setFieldWidth(int16_t Width);
    void setWarningMessage(const KString& Message) { warningMessage = Message; }
    void setErrorMessage(const KString& Message) { errorMessage = Message; }
    void setCaseSensitive(bool B) { caseSensitive = B; }
    bool isCaseSensitive() const { return caseSensitive; }

    // Error 18 when there is no list.
    KStringBag& getWarningStrings() const { return warningStrings.getObject(); }
    bool hasWarningStrings() const { return warningStrings.hasObject(); }
    bool getWarningStrings(KStringBagPtr& Out) const;
    KStringBag& getForbiddenStrings() const { return forbiddenStrings.getObject(); }
    bool hasForbiddenStrings() const { return forbiddenStrings.hasObject(); }
    bool getForbiddenStrings(KStringBagPtr& Out) const;

    KLabelEditTextControl& getEditControl() const { return editControl.getObject(); }
    const KString& getValue() const { return value; }

    // Shows S in the field and waits, without spinning, until the dialog
    // closes. True after an accepted OK, when S holds the accepted text;
    // otherwise S is left as it was given.
    bool editString(KString& S);

    bool doControlAction(KControlActionEvent& E) override;

private:
    void reframe();

    KStringBagPtr warningStrings;
    KStringBagPtr forbiddenStrings;
    KLabelEditTextControlPtr editControl;
    KString value;
    KString warningMessage;
    KString errorMessage;
    bool inEditString = false;
    bool caseSensitive = false;
    bool accepted = false;
};

K_DECLARE_PTR(KEditStringDialog, KDialogPtr);
