/*
 * Edits the speech exceptions through a tree and a list box kept in step, the rows carrying the
 * tree's exceptions. Opening fills the tree from the file and the rows from the tree. Adding goes
 * the same way, tree first and rows after, while editing and deleting change the row first and
 * rebuild the tree from the rows. OK writes the rows, not the tree, and then has the handler
 * reload; Cancel writes nothing.
 */
#include "speechextras/KSpeechExceptionsDialog.h"

#include "controls/KControlActionEvent.h"
#include "core/KVariable.h"
#include "kernel/KActionEvent.h"
#include "kernel/KNativeOS.h"
#include "speechextras/KSpeechException.h"
#include "speechextras/KSpeechExceptionAddDialog.h"
#include "speechextras/KSpeechExceptionHandler.h"
#include "speechextras/KSpeechExceptionsFile.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "ui/KScreenFit.h"
#include "widgets/KListArrangementIGO.h"

K_DEFINE_CLASS(KSpeechExceptionsDialog)

namespace {

constexpr int32_t kRowSelected = 7;

// The English text is the key to the library's texts, so the library must exist before a dialog is
// made.
KString translate(const char* English) { return KSpeechExtrasLibrary::translate(KString(English)); }

void tell(const char* Text) { knsAlert(translate("Speech Exceptions"), translate(Text)); }

template <class P> bool from(const KControlActionEvent& E, const P& Control)
{
    return E.hasControl() && Control.hasObject() && &E.getControl() == Control.getObjectPointer();
}

KString variableText(const KDialog& D, const char* Name)
{
    KVariablePtr value;
    return D.getVariable(KString(Name), value) ? value->getString() : KString();
}

// Runs the one-pair dialog on the pair; true after OK, with the pair as
// the user left it.
bool editPair(const char* Title, KString& Written, KString& Spoken)
{
    KSpeechExceptionAddDialogPtr pair(new KSpeechExceptionAddDialog());
    pair->setTitle(translate(Title));
    KVariablePtr word(new KVariable(Written));
    KVariablePtr exception(new KVariable(Spoken));
    pair->setVariable(KString("Word"), *word);
    pair->setVariable(KString("Exception"), *exception);
    // Written and Spoken change just after OK, so a cancelled dialog leaves the caller's strings
    // as they were.
    if (pair->runModal(OpenAndShow) != KDialog::OKResult)
        return false;
    Written = variableText(*pair, "Word");
    Spoken = variableText(*pair, "Exception");
    return true;
}

}

KGraphicRectangle& KSpeechExceptionsDialog::rememberedFrame()
{
    // The width holds the layout made in the constructor: the buttons start at 320 and are 100
    // wide, ending at 420, with 10 left of the 430.
    static KGraphicRectangle frame(100, 100, 430, 400);
    return frame;
}

namespace {

// The run's first dialog opens centred; later ones where the last closed.
bool placedBefore = false;

}

KSpeechExceptionsDialog::KSpeechExceptionsDialog()
{
    setFrameRectangle(rememberedFrame());
    KScreenFit::placeDialog(*this, !placedBefore);
    // Set after placeDialog has been given the old value, or the first dialog would count as a
    // later one.
    placedBefore = true;
    setTitle(translate("Speech Exceptions"));
    const int32_t platformCode = knsGetPlatform();
    auto button = [&](KPushButtonControlPtr& Member, const char* Title, int16_t Y) {
        Member.setObject(*new KPushButtonControl());
        Member->setTitle(translate(Title));
        Member->setFrame(KGraphicRectangle(320, Y, 100, Member->getStandardSize(platformCode).getHeight()));
        addControl(*Member);
    };
    button(addButton, "Add...", 10);
    button(editButton, "Edit...", 40);
    button(deleteButton, "Delete", 70);
    exceptionList.setObject(*new KListBoxControl());
    exceptionList->setFrame(KGraphicRectangle(10, 10, 300, 350));
    // Rows are picked, not reordered by dragging.
    exceptionList->getListArrangement().getOptions().reset(KListArrangementIGO::ReorderOption);
    addControl(*exceptionList);
}

KSpeechExceptionsDialog::~KSpeechExceptionsDialog() = default;

void KSpeechExceptionsDialog::open(OpenMode)
{
    KSpeechExceptionsDialogPtr self(*this);
    // A missing or refused file leaves the tree untouched, so what an earlier opening left must go
    // first.
    workingList.clear();
    switch (KSpeechExceptionsFile::read(KSpeechExceptionHandler::getExceptionsPath(), workingList)) {
    case KSpeechExceptionsFile::NotAFile:
    case KSpeechExceptionsFile::NotExceptions:
        workingList.clear();
        tell("The speech exceptions file cannot be read. The list starts empty; OK replaces the file.");
        break;
    case KSpeechExceptionsFile::Damaged:
        tell("The speech exceptions file is damaged. The list holds the exceptions before the damage.");
        break;
    default:
        break;
    }
    refillList();
    KDialog::open(OpenAndShow);
}

KSpeechException* KSpeechExceptionsDialog::getRowException(int32_t Row) const
{
    KListArrangementIGOPtr rows;
    if (!exceptionList->getListArrangement(rows) || Row < 0 || Row >= rows->getIGOCount())
        return nullptr;
    const KInteractiveGraphicObject& row = rows->getIGO(Row);
    // The row's parent is the exception refillList gave it; a row with another kind of parent
    // gives null.
    return row.hasParentIGO() ? dynamic_cast<KSpeechException*>(&row.getParentIGO()) : nullptr;
}

std::vector<KSpeechException*> KSpeechExceptionsDialog::rowExceptions() const
{
    std::vector<KSpeechException*> out;
    for (int32_t i = 0; i < exceptionList->getItemCount(); ++i)
        if (KSpeechException* exception = getRowException(i))
            out.push_back(exception);
    return out;
}

void KSpeechExceptionsDialog::refillList()
{
    KListBoxControl& rows = getExceptionList();
    rows.beginUpdate();
    rows.removeAllItems();
    // One walk: asking for each position from the root is quadratic.
    for (KTreeNode* node : workingList.getNodesInOrder()) {
        // The cast holds because reading, adding and rebuilding put nothing but speech exceptions
        // in the tree.
        auto& exception = static_cast<KSpeechException&>(node->getData());
        // Passed twice: as the text to show, being a string itself, and as the object the row
        // carries.
        rows.addTextItem(exception, exception);
    }
    rows.endUpdate();
    rows.draw();
}

void KSpeechExceptionsDialog::rebuildWorkingList()
{
    const std::vector<KSpeechException*> shown = rowExceptions();
    workingList.assignBalanced(std::vector<KComparable*>(shown.begin(), shown.end()));
}

bool KSpeechExceptionsDialog::save()
{
    if (KSpeechExceptionsFile::write(KSpeechExceptionHandler::getExceptionsPath(), rowExceptions()) != 0) {
        tell("The speech exceptions could not be saved. The file is left as it was.");
        return false;
    }
    // Reloading reads the file, so it must follow the write; without a handler there is nothing to
    // refresh.
    if (KSpeechExceptionHandler::hasSpeechExceptionHandler())
        KSpeechExceptionHandler::getSpeechExceptionHandler().reloadExceptions();
    return true;
}

void KSpeechExceptionsDialog::addException()
{
    KString written("USA");
    KString spoken("United States Of America");
    if (!editPair("Add Exception", written, spoken))
        return;
    int32_t row = -1;
    if (exceptionList->findItemByText(written, row)) {
        tell("Exception already defined");
        return;
    }
    KSpeechExceptionPtr exception(new KSpeechException());
    *exception = written;
    exception->setSpokenAs(spoken);
    workingList.insert(*exception);
    workingList.balance();
    // Refilled whole, so the new row appears at its place in the tree's order.
    refillList();
}

void KSpeechExceptionsDialog::editException()
{
    const int32_t row = exceptionList->getSelectedIndex();
    KSpeechExceptionPtr exception(getRowException(row));
    if (!exception.hasObject())
        return;
    // Copies, so that a cancelled or refused edit leaves the exception unchanged.
    KString written(*exception);
    KString spoken(exception->getSpokenAs());
    if (!editPair("Edit Exception", written, spoken))
        return;
    int32_t shown = -1;
    // An unchanged written form skips the search, which would find the edited row itself. Changing
    // USA to UK is refused when a UK row exists; changing just the spoken form of USA is not.
    if (!(written == static_cast<const KString&>(*exception)) && exceptionList->findItemByText(written, shown)) {
        tell("Exception already defined");
        return;
    }
    *exception = written;
    exception->setSpokenAs(spoken);
    // The row keeps its position whatever its new text: editing A to Z in A, B, C shows Z, B, C
    // until the next refill.
    exceptionList->setItemText(row, written);
    // Its key changed: the tree is ordered by it.
    rebuildWorkingList();
}

void KSpeechExceptionsDialog::deleteException()
{
    KListBoxControl& rows = getExceptionList();
    const int32_t row = rows.getSelectedIndex();
    if (row < 0)
        return;
    rows.beginUpdate();
    rows.removeItemAt(row);
    // Must follow the removal: the tree is collected from the rows that remain.
    rebuildWorkingList();
    rows.endUpdate();
    // Deleting row 3 selects row 2; deleting row 0 selects nothing here.
    if (row > 0)
        rows.selectItem(row - 1);
    rows.draw();
}

// Edit and Delete ask the list for its selected row when pressed, so a selection needs no further
// work here.
bool KSpeechExceptionsDialog::doAction(KActionEvent& E) { return E.getType() == kRowSelected; }

bool KSpeechExceptionsDialog::doControlAction(KControlActionEvent& E)
{
    if (E.getType() != KInteractiveElement::PressEnded)
        return false;
    KSpeechExceptionsDialogPtr self(*this);
    if (hasOKButton() && E.hasControl() && &E.getControl() == &getOKButton()) {
        // True keeps the dialog open after a failed save; the false below lets the press go on to
        // close it.
        if (!save())
            return true;
        workingList.clear();
        rememberedFrame() = getFrameRectangle();
        return false;
    }
    if (hasCancelButton() && E.hasControl() && &E.getControl() == &getCancelButton()) {
        rememberedFrame() = getFrameRectangle();
        return false;
    }
    if (from(E, addButton)) {
        addException();
        return true;
    }
    if (from(E, editButton)) {
        editException();
        return true;
    }
    if (from(E, deleteButton)) {
        deleteException();
        return true;
    }
    return false;
}
