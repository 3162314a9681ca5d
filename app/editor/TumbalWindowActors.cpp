/*
 * Switches the window between the story's tape and one frame tape of an actor's movement, and
 * renames the files behind both. Entering and leaving share a path: the old tape lets go of the
 * sprites, the new one becomes the window's tape, the page is sized and centred for it, and only
 * then is it linked and moved to its position. windowMode tells which of the two is shown.
 */
#include "app/editor/TumbalWindow.h"

#include "app/document/TumbalActions.h"
#include "app/editor/TapePreview.h"
#include "app/editor/ToolPalette.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"

// Actor editing: the window shows one frame tape of one movement of an
// actor in place of the story, with all its tools.

namespace {

// The page of T's size, centred in the window.
void placePage(TumbalWindow& Window, const Tape& T)
{
    // The scene is the page from 0, 0, while the system's rectangle is that page's place in the
    // window: a 320 x 240 page in an 800 x 600 window is shown at 240, 180.
    const KGraphicRectangle page(0, 0, T.getPageSize().getWidth(), T.getPageSize().getHeight());
    KGraphicRectangle shown(page);
    const KGraphicRectangle& bounds = Window.getBounds();
    shown.centerIn(KGraphicRectangle(0, 0, bounds.getWidth(), bounds.getHeight()));
    if (Window.hasSpriteSystem()) {
        KSpriteSystem& system = Window.getSpriteSystem().getSpriteSystem();
        if (!(system.getSceneRectangle() == page))
            system.setSceneRectangle(page);
        system.setRectangle(shown);
    }
    Window.invalidateRect(shown);
}

void updateTools()
{
    if (ToolPalette::existsToolPalette())
        ToolPalette::getToolPalette().updateControls();
}

void updatePreview()
{
    if (TapePreview::existsTapePreview())
        TapePreview::getTapePreview().requestUpdate();
}

}

void TumbalWindow::startEditActor(Actor& A, ActorSequence& S, long F)
{
    if (isEditing() && windowMode != ActorEditing) {
        knsAlert("void TumbalWindow::startEditActor(Actor& A)", "Already Editing!");
        return;
    }
    TumbalWindowPtr hold(*this);
    ActorPtr keepActor(A);
    ActorSequencePtr keepSequence(S);
    // F counts from zero. It is checked before anything changes, so a frame out of range leaves
    // the window as it was.
    if (F < 0 || F >= S.getFrameCount())
        return;
    TapePtr frame(S.getFrameAt(static_cast<int32_t>(F)));

    // The story's actors leave the page, and the tape that is no longer
    // shown lets go of it, so that nothing of it draws over the frame.
    if (hasTape()) {
        Tape& shown = getTape();
        shown.removeActorsFromPage();
        if (hasSpriteSystem() && getSpriteSystem().hasSpriteLayer())
            getSpriteSystem().getSpriteLayer().removeAllSprites();
        const KBag& actors = shown.getActorList().getObjects();
        for (int32_t i = 0; i < actors.getSize(); ++i)
            if (auto* actor = dynamic_cast<Actor*>(&actors.getAt(i)))
                actor->discardImages();
        // A frame that is shown already keeps its sprite system, as it is about to be linked
        // again.
        if (&shown != frame.getObjectPointer())
            shown.clearSpriteSystem();
        if (hasSpriteSystem())
            getSpriteSystem().getSpriteSystem().redraw();
    }

    setActor(A);
    setActorSequence(S);
    currentFrame = static_cast<int32_t>(F);
    setTape(*frame);
    placePage(*this, *frame);
    linkTape();
    windowMode = ActorEditing;
    editState = NotEditing;
    frame->goToEnd();

    updateTools();
    refreshCurrentElement(true);
    updatePreview();
    updateTitle();
}

void TumbalWindow::endEditActor()
{
    if (windowMode != ActorEditing)
        return;
    TumbalWindowPtr hold(*this);
    // The mode is left before the project is looked for, so that without one the window still ends
    // in StoryEditing.
    windowMode = StoryEditing;
    editState = NotEditing;
    if (hasTape())
        getTape().clearSpriteSystem();
    if (!TumbalActions::existsTumbalActions() || !TumbalActions::getTumbalActions().hasProject()
        || !TumbalActions::getTumbalActions().getProject().hasTape()) {
        updateTitle();
        updateTools();
        return;
    }
    Tape& story = getProjectTape();
    setTape(story);
    placePage(*this, story);
    linkTape();
    // The story's tape carries its own position, so it resumes there, while a frame is entered at
    // its end.
    story.goToPosition(story.getPosition());
    refreshCurrentElement(true);
    updatePreview();
    updateTitle();
    updateTools();
}

void TumbalWindow::nameNewActor()
{
    if (windowMode != ActorEditing)
        return;
    const KString name = KApplication::translate("No Name");
    // Only the file name and extension are replaced; the rest of the old path stays.
    KPath path = actorFile.getPath();
    path.setFileName(name);
    path.setExtension(Actor::getFileExtension());
    actorFile.setPath(path);
    if (hasActor()) {
        getActor().setName(name);
        getActor().getFlags().remove(Actor::kFromFile);
    }
    updateTitle();
}

void TumbalWindow::setProjectFile(KFileReference& R)
{
    if (!TumbalActions::existsTumbalActions() || !TumbalActions::getTumbalActions().hasProject())
        return;
    TumbalProject& project = TumbalActions::getTumbalActions().getProject();
    if (project.hasFileReference() && project.getFileReference() == R)
        return;
    project.setFileReference(R);
    // Reached only when the reference really changed, so passing the same file again does not set
    // the flag.
    if (project.hasTape())
        project.getTape().setFlag(Tape::kWritten);
    updateTitle();
}
