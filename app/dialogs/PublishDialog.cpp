/*
 * Lets the user choose a name, a folder and whether to take the player along, then hands the
 * current story to ProjectPublisher and reports how it went. The constructor builds and lays out
 * the controls. A press on OK goes through doControlAction to publish, which gathers its input
 * from the open project and window, runs the publisher under a progress window and turns its
 * result into alerts and a bool. The chosen folder lives in publishFolder, and the text on screen
 * is only a shortened view of it. The player choice is held outside the dialog, so it outlasts
 * each instance.
 */
#include "app/dialogs/PublishDialog.h"

#include "app/dialogs/ApplicationDialogFrame.h"
#include "app/dialogs/ProjectPublisher.h"
#include "app/document/TumbalActions.h"
#include "app/document/TumbalProject.h"
#include "app/editor/TumbalWindow.h"
#include "controls/KControlActionEvent.h"
#include "core/KFileSystem.h"
#include "core/KPath.h"
#include "graphics/KFont.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextLineObject.h"
#include "kernel/KNativeOS.h"
#include "kernel/KApplication.h"
#include "ui/KDialogHandler.h"
#include "widgets/KProgressDialog.h"

#include <cstdlib>

K_DEFINE_CLASS(PublishDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kFieldWidth = 350;
constexpr uint16_t kLabelWidth = 100;
constexpr int16_t kButtonWidth = 120;
constexpr int16_t kBoxWidth = 130;
constexpr int16_t kGap = 16;
constexpr int32_t kBelowLeftAligned = 9;
constexpr int32_t kBelowRightAligned = 11;

// No stored setting holds it: the choice lasts for the run.
bool includePlayerChoice = false;

KString folderTextOf(const KDirectory& D) { return D.getPath().getAsNativeString(0); }

// The desktop, else the home folder.
KDirectory startFolder()
{
    if (KFileSystem::hasFileSystem()) {
        const KDirectory& desktop = KFileSystem::getFileSystem().getDesktopDirectory();
        if (!desktop.getPath().getAsNativeString(0).isEmpty() && desktop.doesExist())
            return desktop;
    }
    // Only an absolute HOME is used; when it is unset or relative the root stands in. The slash
    // added at the end makes the last part count as a folder and not as a file name, so
    // "/home/user" is read as "/home/user/" and clearFileName does not drop "user".
    const char* home = std::getenv("HOME");
    KPath path;
    path.setFromNativeString(KString((std::string(home && home[0] == '/' ? home : "/") + "/").c_str()));
    path.clearFileName();
    path.clearExtension();
    return KDirectory(path);
}

// Lays the text out as a single line in the application font at size 12 and takes its width, so
// that shortenedPath can compare real widths and not character counts.
int32_t widthOf(const KString& Text)
{
    KTextLinePtr line(new KTextLine());
    line->appendText(Text, KFont(kStandardFontApplication, 12, knsGetPlatform()), KColor(0, 0, 0));
    KTextLineObjectPtr object(new KTextLineObject());
    object->setTextLine(*line);
    return object->getSize().getWidth();
}

// Start and Length must lie within Text, since the characters are taken straight from its buffer.
KString part(const KString& Text, int32_t Start, int32_t Length)
{
    KString s;
    s.setText(Text.getText() + Start, Length);
    return s;
}

}

PublishDialog::PublishDialog()
    : publishFolder(startFolder())
{
    setTitle(ApplicationDialogFrame::text("Publish"));

    nameField.setObject(*new KLabelEditTextControl());
    nameField->setLabel(ApplicationDialogFrame::label("Publish As"));
    if (TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().hasProject()) {
        TumbalProject& project = TumbalActions::getTumbalActions().getProject();
        if (project.hasFileReference())
            nameField->setText(project.getFileReference().getPath().getFileName());
    }
    nameField->setMaximumLength(kMaxNameLength);
    nameField->setLabelWidth(kLabelWidth);
    // The name field gets the only fixed position. The other controls are placed relative to it or
    // to the folder display, so each must have its frame before the next one is placed.
    nameField->setFrame(
        KGraphicRectangle(kMargin, kMargin, kFieldWidth, ApplicationDialogFrame::standardHeight(*nameField)));

    folderDisplay.setObject(*new KTextDisplayControl());
    folderDisplay->setText(folderTextOf(publishFolder));
    folderDisplay->setFrame(KGraphicRectangle(
        0, 0, kFieldWidth, static_cast<int16_t>(3 * ApplicationDialogFrame::standardHeight(*folderDisplay))));
    folderDisplay->placeRelativeTo(*nameField, kBelowLeftAligned, kGap);

    selectFolderButton.setObject(
        *ApplicationDialogFrame::newButton(ApplicationDialogFrame::opener("Select Folder"), kButtonWidth));
    selectFolderButton->placeRelativeTo(*folderDisplay, kBelowRightAligned, kGap);

    includePlayerBox.setObject(*ApplicationDialogFrame::newCheckBox("Include Player", kBoxWidth));
    includePlayerBox->placeRelativeTo(*folderDisplay, kBelowLeftAligned, kGap);
    includePlayerBox->select(includePlayerChoice);

    addControl(*selectFolderButton);
    addControl(*nameField);
    addControl(*folderDisplay);
    addControl(*includePlayerBox);
    setButtonValue(OKButton, kOKValue);
    setButtonValue(CancelButton, kCancelValue);
    // The size has to be final before the dialog is centred, so this follows the last control
    // added.
    adjustSize();
    centerOnScreen();
}

PublishDialog::~PublishDialog()
{
    nameField.releaseObject();
    includePlayerBox.releaseObject();
    selectFolderButton.releaseObject();
    folderDisplay.releaseObject();
}

bool PublishDialog::getIncludePlayerChoice() { return includePlayerChoice; }
void PublishDialog::setIncludePlayerChoice(bool Include) { includePlayerChoice = Include; }

// The box is read on every close, after Cancel as well as OK, so the next dialog opens with the
// choice as it was left.
void PublishDialog::close()
{
    if (includePlayerBox.hasObject())
        includePlayerChoice = includePlayerBox->isSelected();
    KDialog::close();
}

void PublishDialog::setPublishFolder(const KDirectory& D)
{
    publishFolder = D;
    showFolderPath(folderTextOf(publishFolder));
}

// Cuts from the middle, so that the start of the path and its last folders stay readable. Each
// round drops the one character before the midpoint: "abcdefghij" becomes "abcd" and "fghij", then
// "abc" and "fghij", then "abc" and "ghij". The rounds end once both halves together fit Limit, or
// when fewer than three characters are left.
KString PublishDialog::shortenedPath(const KString& Path, int32_t Limit)
{
    if (widthOf(Path) <= Limit)
        return Path;
    KString text(Path), left, right;
    do {
        const int32_t n = text.getLength();
        if (n < 3)
            break;
        left = part(text, 0, n / 2 - 1);
        right = part(text, n / 2, n - n / 2);
        text = left + right;
    } while (widthOf(left) + widthOf(right) > Limit);
    return left + "..." + right;
}

void PublishDialog::showFolderPath(const KString& Path)
{
    folderDisplay->setText(shortenedPath(Path, folderDisplay->getFrame().getWidth()));
}

bool PublishDialog::publish()
{
    const KString name = nameField->getText();
    // A name the checks let through but no folder can have ("..", a
    // control character) stands for no folder of the publish folder.
    if (!name.isEmpty() && !KFileSystem::isSafeName(name)) {
        knsAlert(ApplicationDialogFrame::text("Warning!"),
            ApplicationDialogFrame::text("The project name contains illegal characters."));
        return false;
    }
    // Stays empty without a project or a media folder; the publisher then skips its test for a
    // linked folder.
    KPath sourceMedia;
    if (TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().hasProject()) {
        TumbalProject& project = TumbalActions::getTumbalActions().getProject();
        if (project.hasMediaDirectory())
            sourceMedia = project.getMediaDirectory().getPath();
    }
    // Stands in when no window has a story. It is held here because story is a reference that must
    // stay valid until the publisher returns.
    TapePtr empty(new Tape());
    const Tape& story = TumbalWindow::existsTumbalWindow() && TumbalWindow::getTumbalWindow().hasTape()
        ? TumbalWindow::getTumbalWindow().getTape()
        : *empty;
    const KPath programFolder = KFileSystem::hasFileSystem()
        ? KFileSystem::getFileSystem().getApplicationDirectory().getPath()
        : KPath();

    ProjectPublisher publisher(publishFolder.getPath(), name);
    // The window's bar moves a step at a time; the loop turns when the
    // share shown changes, which is where a Cancel is seen.
    KProgressDialogPtr progress(*new KProgressDialog());
    progress->setTitle(ApplicationDialogFrame::text("Publish"));
    progress->getMessageText().setText(ApplicationDialogFrame::text("Publishing..."));
    progress->getDetailText().setText(ApplicationDialogFrame::text("Please Wait"));
    progress->open(OpenAndShow);
    KApplication* application = KApplication::getApplication();
    // Gives the new window a turn of the event loop before the work starts, as the publisher runs
    // on this same thread.
    if (application)
        application->pollEvents();
    // No share equals -1, so the first step reported always updates the bar, even at 0.
    int32_t shown = -1;
    publisher.setProgress([&](int32_t Done, int32_t Total) {
        if (!progress->isOpen())
            return false;
        // Whole percent, rounded down: 3 of 8 steps gives 37. The product is taken in 64 bits so
        // that it cannot overflow. The share can also fall, because the publisher raises its total
        // when the renames begin: 4 of 6 is 66, then 5 of 10 is 50. Hence the test below is for a
        // change, not for growth.
        const int32_t share = Total > 0 ? static_cast<int32_t>(int64_t(Done) * 100 / Total) : 0;
        if (share != shown) {
            shown = share;
            progress->getProgressBar().setValue(static_cast<float>(share));
            if (application)
                application->pollEvents();
        }
        // Asked again because the events just polled may have closed the window; false makes the
        // publisher stop and remove what it built.
        return progress->isOpen();
    });
    const ProjectPublisher::Result result
        = publisher.publish(story, sourceMedia, includePlayerBox->isSelected(), programFolder);
    // After a cancel the window is already closed.
    if (progress->isOpen())
        progress->close();
    progress.releaseObject();
    const KString caption = ApplicationDialogFrame::text("Tessuma");
    // This is the folder asked for, not the private one used while building. The slash at its end
    // is cut for the message, but a lone "/" is kept.
    KString where = publisher.getProjectFolder().getAsNativeString(0);
    if (where.getLength() > 1 && where.getText()[where.getLength() - 1] == '/')
        where.truncate(where.getLength() - 1);
    const KString published
        = ApplicationDialogFrame::text("The project was published in this folder: ") + where;
    switch (result) {
    case ProjectPublisher::Result::Published:
        knsAlert(caption, published);
        return true;
    // The folder is in place and complete but for the player, so the user gets both messages and
    // the run counts as published.
    case ProjectPublisher::Result::PlayerMissing:
        knsAlert(caption,
            ApplicationDialogFrame::text(
                "Could not copy \"Player\" Application, make sure it is in the same folder as Tessuma."));
        knsAlert(caption, published);
        return true;
    case ProjectPublisher::Result::Cancelled:
        return false;
    case ProjectPublisher::Result::NameTaken:
        knsAlert(caption,
            ApplicationDialogFrame::text("File/Folder \"") + name
                + ApplicationDialogFrame::text("\" already exists, please choose another name."));
        return false;
    // Leaves the switch for the alert at the end, where the publisher words the failure with its
    // step, path and system error.
    case ProjectPublisher::Result::Failed:
        break;
    }
    knsAlert(caption, publisher.describeFailure());
    return false;
}

bool PublishDialog::doControlAction(KControlActionEvent& E)
{
    if (!E.hasControl())
        return false;
    KControl& control = E.getControl();
    if (control.getID() == kOKValue && E.getType() == KInteractiveElement::PressEnded) {
        if (!ApplicationDialogFrame::acceptsProjectName(nameField->getText(), kMaxNameLength))
            return true;
        // The result is turned round: a publish that failed or was cancelled returns true, as a
        // refused name does above, and a finished one returns false.
        return !publish();
    }
    if (&control == selectFolderButton.getObjectPointer()) {
        if (KDialogHandler::hasDialogHandler())
            KDialogHandler::getDialogHandler().doSelectFolderDialog(publishFolder, KString());
        // publishFolder is read afresh once the folder dialog returns, so the display follows
        // whatever it holds by then.
        showFolderPath(folderTextOf(publishFolder));
        return false;
    }
    return false;
}
