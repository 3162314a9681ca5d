#pragma once

#include "controls/KPushButtonControl.h"
#include "core/KTree.h"
#include "ui/KDialog.h"
#include "widgets/KListBoxControl.h"

#include <cstdint>
#include <vector>

class KActionEvent;
class KControlActionEvent;
class KSpeechException;

// The user's list of speech exceptions, opened without waiting: the rows
// show the written forms and carry their exceptions; Add, Edit and Delete
// change only the dialog's own copy. OK writes the file and has the
// running program's handler read it again; a failed write leaves the old
// file, is told, and keeps the dialog open.
class KSpeechExceptionsDialog : public KDialog {
    K_DECLARE_CLASS(KSpeechExceptionsDialog)
public:
    KSpeechExceptionsDialog();
    ~KSpeechExceptionsDialog() override;

    // Reads the file into the list and opens; a file that cannot be read
    // is told and the list starts with what could be read.
    void open(OpenMode Mode) override;
    bool doAction(KActionEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    KListBoxControl& getExceptionList() const { return exceptionList.getObject(); }
    KPushButtonControl& getAddButton() const { return addButton.getObject(); }
    KPushButtonControl& getEditButton() const { return editButton.getObject(); }
    KPushButtonControl& getDeleteButton() const { return deleteButton.getObject(); }
    const KTree& getWorkingList() const { return workingList; }
    // The exception a row carries; null outside the rows.
    KSpeechException* getRowException(int32_t Row) const;

    // Class-wide, for the run.
    static KGraphicRectangle& rememberedFrame();

private:
    void refillList();
    // The tree again from the rows, which keep their order.
    void rebuildWorkingList();
    std::vector<KSpeechException*> rowExceptions() const;
    bool save();
    void addException();
    void editException();
    void deleteException();

    KPushButtonControlPtr addButton;
    KPushButtonControlPtr editButton;
    KPushButtonControlPtr deleteButton;
    KListBoxControlPtr exceptionList;
    KTree workingList;
};

K_DECLARE_PTR(KSpeechExceptionsDialog, KDialogPtr);
