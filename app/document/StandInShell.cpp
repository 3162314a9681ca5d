#include "app/document/StandInShell.h"

#include "app/document/TumbalActions.h"
#include "core/KDirectory.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "core/KPath.h"
#include "kernel/KApplication.h"
#include "kernel/KCursorManager.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeOS.h"
#include "ui/KWindow.h"

#include <algorithm>
#include <cctype>

namespace {

KApplication* quitting = nullptr;

void quitProgram()
{
    if (quitting)
        quitting->requestQuit();
}

bool hasSwitch(const KApplication& Application, char Letter)
{
    const KBag& switches = Application.getSwitchArguments();
    for (int32_t i = 0; i < switches.getSize(); ++i) {
        const auto& word = static_cast<const KString&>(switches.getAt(i));
        if (word.getLength() >= 1 && std::toupper(static_cast<unsigned char>(word.getText()[0])) == Letter)
            return true;
    }
    return false;
}

}

void StandInShell::start(KApplication& Application, KWindow& Window, bool PlayAndQuit)
{
    stop();
    window = &Window;
    page.attach(Window);
    TumbalActions::createActions();
    TumbalActions& actions = TumbalActions::getActions();
    actions.setPage(&page.getSpriteSystem());
    quitting = &Application;
    actions.setQuitHook(&quitProgram);
    started = true;

    // Only the first document, and the switches only when it exists.
    const KBag& files = Application.getFileArguments();
    if (files.getSize() == 0)
        return;
    KPath path;
    path.setFromNativeString(static_cast<const KString&>(files.getAt(0)));
    KFileReferencePtr file(new KFileReference(path));
    if (!file->doesExist())
        return;
    KString extension = path.getExtension();
    extension.toUpperCase();
    if (extension == "ACT") {
        openActor(*file);
        return;
    }
    openDocument(*file, PlayAndQuit || hasSwitch(Application, 'S'), PlayAndQuit || hasSwitch(Application, 'Q'));
}

bool StandInShell::openActor(KFileReference& File)
{
    if (!started || !window)
        return false;
    ActorPtr loaded(new Actor());
    KPath folder = File.getPath();
    folder.clearFileName();
    folder.clearExtension();
    bool locate = true;
    if (!loaded->load(File, KDirectory(folder), locate))
        return false;
    releaseActor();
    actor = loaded;
    const auto width = static_cast<int16_t>(actor->getPageWidth());
    const auto height = static_cast<int16_t>(actor->getPageHeight());
    fitWindowTo(KGraphicSize(width, height));
    page.setPageSize(width, height);
    page.getSpriteSystem().getBackground().getGraphicDevice().paintRectangle(
        KGraphicRectangle(0, 0, width, height), KColor(kColorWhite));
    page.showWhole();
    actor->computeBounds();
    const KGraphicRectangle& b = actor->getActorBounds();
    actor->setHotSpot(b.getWidth() / 2.0f, b.getHeight() / 2.0f);
    actor->setPosition(width / 2.0f, height / 2.0f);
    page.getActorLayer().addSprite(*actor);
    if (actor->getSequenceCount() > 0)
        actor->playSequence(actor->getSequenceAt(0).getName());
    return true;
}

// The whole page is seen: a window smaller than it grows to its size.
void StandInShell::fitWindowTo(const KGraphicSize& Size)
{
    const KGraphicRectangle& client = window->getBounds();
    if (client.getWidth() < Size.getWidth() || client.getHeight() < Size.getHeight()) {
        window->setSize(KGraphicSize(std::max(client.getWidth(), Size.getWidth()),
            std::max(client.getHeight(), Size.getHeight())));
        window->centerOnScreen();
    }
}

// The actor's timer holds it: both let go of each other first.
void StandInShell::releaseActor()
{
    if (!actor.hasObject())
        return;
    actor->discardImages();
    if (page.isAttached() && page.getActorLayer().contains(*actor))
        page.getActorLayer().removeSprite(*actor);
    actor.releaseObject();
}

bool StandInShell::openDocument(KFileReference& File, bool Play, bool Quit)
{
    if (!started || !window)
        return false;
    TumbalActions& actions = TumbalActions::getActions();
    if (!actions.openProject(File))
        return false;
    const KGraphicSize& size = actions.getProject().getTape().getPageSize();
    fitWindowTo(size);
    page.setPageSize(size.getWidth(), size.getHeight());
    actions.getProject().getTape().setSpriteSystem(page.getSpriteSystem());
    actions.refreshCurrentElement(true);
    page.showWhole();
    actions.setQuitAfterPlay(Quit);
    if (Play)
        actions.play(true);
    return true;
}

void StandInShell::stop()
{
    if (!started)
        return;
    started = false;
    if (KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().releaseCaptureWindow();
    releaseActor();
    TumbalActions::getActions().setPage(nullptr);
    TumbalActions::releaseActions();
    quitting = nullptr;
    page.detach();
    window = nullptr;
}

bool StandInShell::playing() const
{
    if (!started || !TumbalActions::existsActions() || !TumbalActions::getActions().hasProject())
        return false;
    return TumbalActions::getActions().getProject().getTape().isPlaying();
}

template <class Pass>
KEventReturn StandInShell::onPage(KMouseEvent& Event, Pass pass)
{
    const KWidePoint where = Event.getPosition();
    const KGraphicRectangle& shown = page.getSpriteSystem().getRectangle();
    Event.setPosition(KWidePoint(where.getX() - shown.getX(), where.getY() - shown.getY()));
    const KEventReturn answer = pass(TumbalActions::getActions().getProject().getTape());
    Event.setPosition(where);
    return answer;
}

KEventReturn StandInShell::key(KKeyEvent& Event)
{
    if (!playing())
        return 0;
    return TumbalActions::getActions().getProject().getTape().onKeyDown(Event) == 1 ? 1 : 0;
}

KEventReturn StandInShell::mouseDown(KMouseEvent& Event)
{
    if (!playing())
        return 0;
    const KEventReturn answer = onPage(Event, [&](Tape& tape) { return tape.onMouseDown(Event); });
    if (answer == TapeObject::kCaptureMouse && window && KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().setCaptureWindow(*window);
    return answer == TapeObject::kCaptureMouse ? 1 : 0;
}

// The capture ends before the release goes on, so that it reaches the tape
// also when the pointer has left the window.
KEventReturn StandInShell::mouseUp(KMouseEvent& Event)
{
    if (KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().releaseCaptureWindow();
    if (!playing())
        return 0;
    return onPage(Event, [&](Tape& tape) { return tape.onMouseUp(Event); }) != 0 ? 1 : 0;
}

KEventReturn StandInShell::mouseMove(KMouseEvent& Event)
{
    if (!playing())
        return 0;
    return onPage(Event, [&](Tape& tape) {
        return Event.isButtonDown() ? tape.onMouseDrag(Event) : tape.onMouseMove(Event);
    }) != 0 ? 1 : 0;
}

KEventReturn StandInShell::closeRequest()
{
    if (!started || !TumbalActions::existsActions())
        return 2;
    TumbalActions& actions = TumbalActions::getActions();
    if (actions.hasProject())
        actions.getProject().getTape().stop();
    return actions.askSaveProjectChanges() == kAskCancel ? 0 : 2;
}
