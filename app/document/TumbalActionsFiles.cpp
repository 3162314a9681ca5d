/*
 * Handles two commands that end in a file: recording a sound into the project's media folder, and
 * saving the current page as a bitmap. Each checks that what it needs is there, lets a dialog
 * settle the name, and returns quietly when the check fails or the user cancels. The sound command
 * hands its file back through its argument; the picture command draws the scene into an image of
 * its own and writes that.
 */
#include "app/document/TumbalActions.h"
#include "app/setup/ProgramLocalizer.h"

#include "animation/KSprite.h"
#include "animation/KSpriteSystem.h"
#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "core/KVariable.h"
#include "graphics/KImage.h"
#include "kernel/KApplication.h"
#include "multimedia/KSoundRecordDialog.h"
#include "ui/KDialogHandler.h"

bool TumbalActions::recordSound(KFileReference& Out)
{
    if (!project.hasObject() || !project->hasMediaDirectory())
        return false;
    KSoundRecordDialogPtr dialog(*new KSoundRecordDialog());
    dialog->setDirectory(project->getMediaDirectory());
    dialog->setSoundName(KApplication::translate("Sound"));
    dialog->setWarningTitle(KApplication::translate("Warning!"));
    dialog->setOverwriteMessage(
        KApplication::translate("This sound already exists. Are you sure you want to overwrite it?"));
    // The recording goes into the folder under a name the user confirms.
    dialog->setUseFileDialog(0);
    if (dialog->runModal(OpenAndShow) != KDialog::OKResult)
        return false;
    KVariablePtr result;
    if (!dialog->getVariable(KString("Recorded Sound"), result) || !result->getObject())
        return false;
    auto* file = dynamic_cast<KFileReference*>(result->getObject());
    // A result of another class casts to null and ends here too, so Out is untouched unless the
    // recording is really on disk.
    if (!file || !file->doesExist())
        return false;
    Out = *file;
    return true;
}

void TumbalActions::savePictureAs()
{
    if (!page || !KFileSystem::hasFileSystem() || !KDialogHandler::hasDialogHandler())
        return;
    KDirectory& pictures = KFileSystem::getFileSystem().getPicturesDirectory();
    const KString extension("BMP");
    KPath proposed(pictures.getPath());
    // Stops at the first free number: with Picture-1 and Picture-2 present, the dialog opens with
    // Picture-3.
    for (int32_t n = 1;; ++n) {
        KString name = KApplication::translate("Picture-");
        KString number;
        number.setLong(n);
        name.append(number);
        proposed.setFileName(name);
        proposed.setExtension(extension);
        if (!KFileReference(proposed).doesExist())
            break;
    }
    KFileReference file(proposed);
    file.setFileTypeID(KFileTypeHandler::getFileTypeID(extension));
    KDialogHandler& handler = KDialogHandler::getDialogHandler();
    handler.setDirectory(pictures);
    KString title = KApplication::translate("Save Picture As");
    title.append(interfaceMark(':'));
    if (!handler.doSaveFileDialog(file, KImage::getWritableFileTypes(), title))
        return;

    const KGraphicRectangle& scene = page->getSceneRectangle();
    KImagePtr picture(new KImage());
    picture->create(KGraphicSize(scene.getWidth(), scene.getHeight()));
    // Remembered so that a pen that was already hidden stays hidden afterwards.
    const bool cursorShown = penPreview && penPreview->isVisible();
    if (cursorShown)
        penPreview->setVisible(0);
    // The redraw follows the hiding, otherwise the pen could still be in the scene drawn below.
    page->redrawAll();
    KGraphicDevice& device = picture->getGraphicDevice();
    page->drawScene(device, KGraphicRectangle(0, 0, scene.getWidth(), scene.getHeight()));
    if (cursorShown) {
        penPreview->setVisible(1);
        page->redrawAll();
    }
    picture->writeToImageFile(file);
}
