/*
 * Lets the user name one tape element's bookmark while keeping names distinct. open takes hold of
 * the element and a snapshot of the tape's names, then shows the dialog. A finished press on OK
 * takes doControlAction to acceptName, which compares the typed text with the snapshot before
 * writing it. The element is held until another open replaces it or the dialog is destroyed;
 * closing does not let go of it.
 */
#include "app/dialogs/EditBookmarkDialog.h"

#include "app/editor/NavigationPalette.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/Tape.h"
#include "controls/KControlActionEvent.h"
#include "kernel/KNativeOS.h"

K_DEFINE_CLASS(EditBookmarkDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kFieldWidth = 350;

}

ApplicationDialogFrame& EditBookmarkDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

// The bag starts out empty so that getNamesInUse has an object to return before the first open.
EditBookmarkDialog::EditBookmarkDialog()
    : namesInUse(new KBag())
{
    setTitle(ApplicationDialogFrame::text("Define Bookmark"));
    nameField.setObject(*new KLabelEditTextControl());
    KLabelEditTextControl& field = *nameField;
    field.setLabel(ApplicationDialogFrame::label("Bookmark"));
    field.setLabelWidth(kLabelWidth);
    field.setFrame(
        KGraphicRectangle(kMargin, kMargin, kFieldWidth, ApplicationDialogFrame::standardHeight(field)));
    addControl(field);
    rememberedFrame().placeAtConstruction(*this);
}

EditBookmarkDialog::~EditBookmarkDialog()
{
    nameField.releaseObject();
    namesInUse.releaseObject();
    element.releaseObject();
}

void EditBookmarkDialog::open(TapeObject& Element)
{
    KDialogPtr self(*this);
    element.setObject(Element);
    // The names as they stand now: OK checks against this snapshot.
    if (TumbalWindow::existsTumbalWindow() && TumbalWindow::getTumbalWindow().hasTape())
        namesInUse = TumbalWindow::getTumbalWindow().getTape().getBookmarkNames();
    else
        namesInUse = new KBag();
    nameField->setText(Element.getBookmark());
    rememberedFrame().applyAtOpen(*this);
    KDialog::open(OpenAndShow);
}

void EditBookmarkDialog::close()
{
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}

bool EditBookmarkDialog::acceptName()
{
    const KString name = nameField->getText();
    // An unchanged name is accepted before the search, since the snapshot may hold the element's
    // own name and would refuse it. Nothing is written, so the tape is not marked as modified.
    if (name == element->getBookmark())
        return true;
    const KBag& names = *namesInUse;
    for (int32_t i = 0; i < names.getSize(); ++i)
        if (static_cast<const KString&>(names.getAt(i)) == name) {
            knsAlert(ApplicationDialogFrame::text("Edit Bookmark"),
                ApplicationDialogFrame::text("Bookmark Already In Use"));
            return false;
        }
    // The element is written before the palette refreshes, so that the refresh can find the new
    // name.
    element->setBookmark(name);
    if (TumbalWindow::existsTumbalWindow())
        TumbalWindow::getTumbalWindow().setModified();
    if (NavigationPalette::existsNavigationPalette())
        NavigationPalette::getNavigationPalette().refresh();
    return true;
}

bool EditBookmarkDialog::doControlAction(KControlActionEvent& E)
{
    if (!E.hasControl() || E.getType() != KInteractiveElement::PressEnded || !hasOKButton()
        || &E.getControl() != &getOKButton() || !element.hasObject())
        return false;
    // A refused name keeps the dialog open with what was typed.
    return !acceptName();
}
