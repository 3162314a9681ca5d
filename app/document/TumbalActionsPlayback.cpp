#include "app/document/TumbalActions.h"

#include "app/document/PageIndicator.h"

#include "core/KFileReference.h"
#include "core/KPath.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"

#include <algorithm>

// Playing and ending play. The window's part goes through the playing
// tape's host, so that both programs run the same commands.

void TumbalActions::play(bool FromCurrent, bool FullScreen, bool QuitAtEnd)
{
    quitAfterPlay = QuitAtEnd;
    // Nothing to play is a play that ends at once: "/Q" must still quit.
    if (!project.hasObject() || !project->hasTape() || project->getTape().getSize() == 0) {
        quitIfAsked();
        return;
    }
    Tape& tape = project->getTape();
    TapePlayerHost* host = TapePlayerHost::get();
    if (!host)
        host = this;
    if (!host->mayStartPlaying() || tape.isPlaying())
        return;
    // A paused tape would ignore the start and leave the window playing
    // nothing: it is stopped first, so that it starts where asked.
    if (tape.getState() == Tape::kPaused)
        tape.stop();
    host->closeEditors();
    host->layOutForPlaying(FullScreen, tape.hasFlag(Tape::kHideMenuBar), tape.hasFlag(Tape::kHideTools));
    tape.start(FromCurrent ? std::max(tape.getPosition() - 1, 0) : 0);
    if (!tape.isPlaying()) {
        host->layOutForEditing();
        quitIfAsked();
        return;
    }
    host->enterPlayMode();
    host->updateControls();
}

void TumbalActions::endPlay()
{
    TapePlayerHost* host = TapePlayerHost::get();
    if (!host)
        host = this;
    if (project.hasObject() && project->hasTape())
        project->getTape().stop();
    waitWarning = 0;
    host->stopWaitWarning();
    host->layOutForEditing();
    host->refreshCurrentElement(true);
    host->leavePlayMode();
    host->updateControls();
    quitIfAsked();
}

void TumbalActions::quitIfAsked()
{
    if (!quitAfterPlay)
        return;
    if (quitHook)
        quitHook();
    else if (KApplication::hasApplication())
        KApplication::getApplication()->requestQuit();
}

void TumbalActions::setWaitWarning(int32_t Kind)
{
    waitWarning = Kind;
    if (indicator)
        indicator->setWaitWarning(Kind);
}

void TumbalActions::stopWaitWarning()
{
    waitWarning = 0;
    if (indicator)
        indicator->stop();
}

bool TumbalActions::findFileInMediaFolder(KFileReference& R)
{
    KPath path;
    path.appendDirectory(KString("Media"));
    path.setFileName(R.getPath().getFileName());
    path.setExtension(R.getPath().getExtension());
    R.setPath(path);
    if (R.doesExist())
        return true;
    knsAlert(KApplication::translate("Look for missing file"), KApplication::translate("File not found!"));
    return false;
}
