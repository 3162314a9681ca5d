/*
 * Runs the sound recorder from a menu item and reports where the kept file went. installMenu
 * builds the menu once and hangs it in the menu bar; choosing the item later reaches doMenuItem,
 * which sets up a fresh dialog, runs it modally and reads the result from the dialog's variables.
 */
#include "app/dialogs/RecordSoundMenuItem.h"

#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "multimedia/KSoundRecordDialog.h"
#include "ui/KMenu.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuManager.h"
#include "ui/KWindow.h"

RecordSoundMenuItem::RecordSoundMenuItem()
{
    setTitle(KString("Record Sound..."));
}

bool RecordSoundMenuItem::doMenuItem(KMenuEvent&)
{
    KSoundRecordDialogPtr dialog(*new KSoundRecordDialog());
    if (KFileSystem::hasFileSystem())
        dialog->setDirectory(KFileSystem::getFileSystem().getMusicDirectory());
    dialog->setSoundName(KMultiMediaLibrary::translate(KString("Sound")));
    dialog->setWarningTitle(KApplication::translate("Warning!"));
    dialog->setOverwriteMessage(
        KApplication::translate("This sound already exists. Are you sure you want to overwrite it?"));
    dialog->setUseFileDialog(0);
    if (dialog->runModal(OpenAndShow) != KDialog::OKResult)
        return true;
    KVariablePtr result;
    // The dialog hands its file back as a named variable; when that is absent or empty there is
    // nothing to report.
    if (!dialog->getVariable(KString("Recorded Sound"), result) || !result->getObject())
        return true;
    // The command will add the kept file to the project; until then the
    // user is told where it went.
    auto* file = dynamic_cast<KFileReference*>(result->getObject());
    // The cast gives null for an object of another type, so the message appears only for a file
    // reference whose file exists.
    if (file && file->doesExist()) {
        KString text = KMultiMediaLibrary::translate(KString("The sound was kept as "));
        text.append(file->getPath().getAsNativeString(0));
        knsAlert(KMultiMediaLibrary::translate(KString("Record Sound")), text);
    }
    return true;
}

void RecordSoundMenuItem::installMenu(KWindow& window)
{
    if (!KMenuManager::hasMenuManager())
        return;
    KMenuManager& manager = KMenuManager::getMenuManager();
    KMenuPtr sound(*new KMenu());
    KMenuItemPtr item(*new RecordSoundMenuItem());
    sound->appendItem(*item);
    KMenuBarPtr bar;
    // A bar that is already installed is extended; a new one is made and installed only when there
    // is none.
    if (!manager.getMenuBar(bar)) {
        bar.setObject(*new KMenuBar());
        manager.installMenuBar(*bar);
    }
    bar->append(*sound, KString("Sound"));
    manager.showMenuBar(true);
    window.showMenuBar(true);
}
