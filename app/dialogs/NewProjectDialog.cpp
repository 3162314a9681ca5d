/*
 * Builds and runs the dialog that asks for a project name and a parent folder. Opening it, modally
 * or not, first puts a name in the field that no folder in the displayed parent already has.
 * Pressing OK trims and checks the name, and only a name that passes is stored, with the folder
 * text and document size, as variables for the caller to read. The displayed folder text, not the
 * folder field, is what the name checks and the stored result are based on.
 */
#include "app/dialogs/NewProjectDialog.h"

#include "app/editor/MenuConditions.h"
#include "app/editor/TumbalApplication.h"
#include "controls/KControlActionEvent.h"
#include "core/KPath.h"
#include "core/KVariable.h"
#include "kernel/KNativeOS.h"
#include "ui/KDialogHandler.h"

#include <string>

K_DEFINE_CLASS(NewProjectDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kFieldWidth = 350;
constexpr uint16_t kLabelWidth = 150;
constexpr int16_t kButtonWidth = 170;
constexpr int16_t kGap = 16;
constexpr int32_t kBelowLeftAligned = 9;
constexpr int32_t kBelowRightAligned = 11;

// The folder a text names, also without a closing separator.
KPath folderPathOf(const KString& Text)
{
    // The separator makes the last part count as a directory. For "/work/demo" the text becomes
    // "/work/demo/", so clearing the file name below leaves "demo" in the path instead of dropping
    // it. An empty text becomes "/", and the test for empty must come first because the index of
    // the last character would otherwise be -1.
    KString text(Text);
    if (text.isEmpty() || text.getText()[text.getLength() - 1] != '/')
        text += "/";
    KPath path;
    path.setFromNativeString(text);
    path.clearFileName();
    path.clearExtension();
    return path;
}

KString folderTextOf(const KDirectory& D) { return D.getPath().getAsNativeString(0); }

}

ApplicationDialogFrame& NewProjectDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

NewProjectDialog::NewProjectDialog()
{
    // Without an application the size stays at the 800 by 600 set in the class, and the folder
    // stays default constructed.
    if (const TumbalApplication* application = MenuConditions::application()) {
        newDocWidth = application->getNewDocW();
        newDocHeight = application->getNewDocH();
        folder = application->getDocFolder();
    }
    setTitle(ApplicationDialogFrame::text("New Tessuma Project"));

    nameField.setObject(*new KLabelEditTextControl());
    nameField->setLabel(ApplicationDialogFrame::label("Project Name"));
    nameField->setText(ApplicationDialogFrame::text("Untitled"));
    nameField->setMaximumLength(kMaxNameLength);
    nameField->setLabelWidth(kLabelWidth);
    nameField->setFrame(
        KGraphicRectangle(kMargin, kMargin, kFieldWidth, ApplicationDialogFrame::standardHeight(*nameField)));

    folderDisplay.setObject(*new KTextDisplayControl());
    folderDisplay->setText(folderTextOf(folder));
    folderDisplay->setFrame(KGraphicRectangle(
        0, 0, kFieldWidth, static_cast<int16_t>(3 * ApplicationDialogFrame::standardHeight(*folderDisplay))));
    folderDisplay->placeRelativeTo(*nameField, kBelowLeftAligned, kGap);

    selectFolderButton.setObject(
        *ApplicationDialogFrame::newButton(ApplicationDialogFrame::opener("Select Folder"), kButtonWidth));
    selectFolderButton->placeRelativeTo(*folderDisplay, kBelowRightAligned, kGap);

    addControl(*nameField);
    addControl(*folderDisplay);
    addControl(*selectFolderButton);
    setButtonValue(OKButton, kOKValue);
    setButtonValue(CancelButton, kCancelValue);
    rememberedFrame().placeAtConstruction(*this);
}

NewProjectDialog::~NewProjectDialog()
{
    nameField.releaseObject();
    selectFolderButton.releaseObject();
    folderDisplay.releaseObject();
}

// Joins the two parts before testing: "/work" with "Demo" tests the directory "/work/Demo". The
// answer holds only for the moment of the call, so acceptName asks again even though the proposed
// name was free when the dialog opened.
bool NewProjectDialog::projectFolderExists(const KString& FolderText, const KString& Name)
{
    KPath path = folderPathOf(FolderText);
    if (!Name.isEmpty())
        path.appendDirectory(Name);
    KDirectory there(path);
    return there.doesExist();
}

void NewProjectDialog::setFolderText(const KString& Text) { folderDisplay->setText(Text); }

// The base is tried unchanged first, and the count starts at 2. If "Untitled" and "Untitled 2"
// both exist, the loop ends with "Untitled 3" in the field. Each round tests the text read back
// from the field.
void NewProjectDialog::proposeFreeName(const KString& Base)
{
    nameField->setText(Base);
    for (int32_t n = 2; projectFolderExists(folderDisplay->getText(), nameField->getText()); ++n)
        nameField->setText(Base + " " + std::to_string(n).c_str());
}

void NewProjectDialog::openDialog()
{
    KDialogPtr self(*this);
    // The name is chosen here and not in the constructor, so a folder given through setFolderText
    // before opening is the one searched for clashes.
    proposeFreeName(ApplicationDialogFrame::text("Untitled"));
    rememberedFrame().applyAtOpen(*this);
    open(OpenAndShow);
}

int32_t NewProjectDialog::runDialog()
{
    KDialogPtr self(*this);
    KString base = ApplicationDialogFrame::text("Untitled");
    // "DefaultName" replaces only the base. It still passes through proposeFreeName, so the field
    // can show it with a number added.
    KVariablePtr given;
    if (getVariable(KString("DefaultName"), given))
        base = given->getString();
    proposeFreeName(base);
    rememberedFrame().applyAtOpen(*this);
    return runModal(OpenAndShow);
}

void NewProjectDialog::close()
{
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}

// The trimmed name is written back before any check, so after a refusal the user sees exactly the
// text that was tested. The name's form is checked before the disk is asked, and nothing is stored
// until both checks pass.
bool NewProjectDialog::acceptName()
{
    KString name = nameField->getText();
    name.trimLeading(' ');
    name.trimTrailing(' ');
    nameField->setText(name);
    if (!ApplicationDialogFrame::acceptsProjectName(name, kMaxNameLength))
        return false;
    const KString folderText = folderDisplay->getText();
    if (projectFolderExists(folderText, name)) {
        knsAlert(ApplicationDialogFrame::text("Tessuma"), ApplicationDialogFrame::text("Project already exist"));
        return false;
    }
    // The pointer takes hold of the new variable before it is handed to setVariable, so the
    // variable has an owner throughout the call.
    auto store = [&](const char* Name, KVariable* Value) {
        KVariablePtr held(Value);
        setVariable(KString(Name), *held);
    };
    // "Directory" is the parent folder as displayed, without the project's name joined to it. The
    // receiver has to combine it with "Name" to get the project's own folder.
    store("Directory", new KVariable(folderText));
    store("Name", new KVariable(name));
    store("W", new KVariable(newDocWidth));
    store("H", new KVariable(newDocHeight));
    return true;
}

bool NewProjectDialog::doControlAction(KControlActionEvent& E)
{
    if (!E.hasControl())
        return false;
    KControl& control = E.getControl();
    // The result is true only when the name was refused; an accepted OK and all other actions give
    // false. The comparison relies on the constructor having given the OK button this value.
    if (control.getID() == kOKValue && E.getType() == KInteractiveElement::PressEnded)
        return !acceptName();
    if (&control == selectFolderButton.getObjectPointer()) {
        // The field is refreshed from the display first, because setFolderText changes only the
        // text. The folder dialog thus starts from what the user sees, and its result is then
        // written back to the display.
        folder = KDirectory(folderPathOf(folderDisplay->getText()));
        if (KDialogHandler::hasDialogHandler())
            KDialogHandler::getDialogHandler().doSelectFolderDialog(folder, KString());
        folderDisplay->setText(folderTextOf(folder));
        return false;
    }
    return false;
}
