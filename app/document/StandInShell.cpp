/*
 * Connects the application and its window to the page view, the command actions and the blinking
 * signs. start wires them up and opens the first file of the command line: an actor file goes to
 * openActor, another existing file to openDocument. Keys then pass to the playing tape and mouse
 * events to the page view, and closeRequest asks about unsaved changes. Two file-wide pointers let
 * the plain hook functions reach the application and the running shell. stop undoes the wiring in
 * an order that leaves no part pointing at a released one.
 */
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
#include "kernel/KPreferences.h"
#include "ui/KWindow.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

KApplication* quitting = nullptr;
StandInShell* running = nullptr;

void quitProgram()
{
    if (quitting)
        quitting->requestQuit();
}

// Letter has to be a capital. Just the first character of a switch counts, in either case, so "s"
// and "start" both match 'S'.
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

void StandInShell::start(KApplication& Application, KWindow& Window, bool AlwaysPlay)
{
    // A second start first undoes the earlier one; on a shell not started this does nothing.
    stop();
    window = &Window;
    page.attach(Window);
    TumbalActions::createTumbalActions();
    TumbalActions& actions = TumbalActions::getTumbalActions();
    actions.setPageView(&page.getPageView());
    indicator.setObject(new PageIndicator());
    indicator->attach(page.getPageView());
    actions.setIndicator(indicator.getObjectPointer());
    quitting = &Application;
    actions.setQuitHook(&quitProgram);
    actions.setShownHook(&StandInShell::projectShown);
    running = this;
    // Set before a document is opened, because openActor and openDocument refuse until then.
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
    // Quit is used just together with Play, so in the editor a "Q" without an "S" has no effect.
    const bool opened = openDocument(*file, AlwaysPlay || hasSwitch(Application, 'S'), hasSwitch(Application, 'Q'));
    // "P" prints the document as a book with the book's first options; the
    // player only plays.
    if (opened && !AlwaysPlay && hasSwitch(Application, 'P'))
        actions.printBookPages(false, true, 4);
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
    // The old actor goes only after the new one has loaded, so a failed load leaves the current
    // actor on the page.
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
    // For bounds of 100 by 60 the hot spot is (50, 30); on a page of 640 by 480 the actor is
    // placed at (320, 240).
    actor->setHotSpot(b.getWidth() / 2.0f, b.getHeight() / 2.0f);
    actor->setPosition(width / 2.0f, height / 2.0f);
    page.getActorLayer().addSprite(*actor);
    // An actor without sequences is shown but plays nothing; the test keeps getSequenceAt(0) off
    // an empty list.
    if (actor->getSequenceCount() > 0)
        actor->playSequence(actor->getSequenceAt(0).getName());
    return true;
}

// The whole page is seen: a window smaller than it grows to its size.
void StandInShell::fitWindowTo(const KGraphicSize& Size)
{
    const KGraphicRectangle& client = window->getBounds();
    if (client.getWidth() < Size.getWidth() || client.getHeight() < Size.getHeight()) {
        // Each side grows on its own and neither shrinks: a window of 800 by 500 and a page of 640
        // by 600 give 800 by 600.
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
    TumbalActions& actions = TumbalActions::getTumbalActions();
    if (!actions.openProject(File))
        return false;
    // The page takes the project's size before the tape starts to play on it.
    showProject();
    if (Play)
        actions.play(false, false, Quit);
    return true;
}

void StandInShell::usePreferences(const KPreferences& P)
{
    TumbalActions::createTumbalActions();
    TumbalActions& actions = TumbalActions::getTumbalActions();
    actions.setEditingWindowMode(P.getLong(KString("EditingWindowMode")));
    const int32_t w = P.getLong(KString("NewDocW"));
    const int32_t h = P.getLong(KString("NewDocH"));
    // Both sides have to lie between 1 and 32767, or neither is used and the earlier size stays.
    // Without the upper limit the cast would turn 40000 into -25536.
    if (w >= 1 && h >= 1 && w <= INT16_MAX && h <= INT16_MAX)
        actions.setNewPageSize(KGraphicSize(static_cast<int16_t>(w), static_cast<int16_t>(h)));
}

void StandInShell::projectShown()
{
    if (running)
        running->showProject();
}

void StandInShell::showProject()
{
    TumbalActions& actions = TumbalActions::getTumbalActions();
    if (!window || !actions.hasProject())
        return;
    const KGraphicSize& size = actions.getProject().getTape().getPageSize();
    fitWindowTo(size);
    page.setPageSize(size.getWidth(), size.getHeight());
    // The signs choose between wait and pause by this tape's state, so it is handed over again
    // whenever a project is shown.
    if (indicator.hasObject())
        indicator->setTape(actions.getProject().getTape());
    actions.showTape(actions.getProject().getTape());
    actions.refreshCurrentElement(true);
    page.showWhole();
}

void StandInShell::stop()
{
    if (!started)
        return;
    // Cleared first, so that a nested stop returns at once and events arriving during the teardown
    // are ignored.
    started = false;
    if (KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().releaseCaptureWindow();
    // Done while the page is still attached, so that the actor can be taken out of its layer.
    releaseActor();
    // The actions let go of the indicator before it is released. Its detach then frees it from the
    // blink timer, which would otherwise keep it alive.
    TumbalActions::getTumbalActions().setIndicator(nullptr);
    if (indicator.hasObject())
        indicator->detach();
    indicator.releaseObject();
    TumbalActions::getTumbalActions().setPageView(nullptr);
    TumbalActions::destroyTumbalActions();
    quitting = nullptr;
    // If another shell has started since, the shown hook goes on reaching that one.
    if (running == this)
        running = nullptr;
    page.detach();
    window = nullptr;
}

bool StandInShell::playing() const
{
    if (!started || !TumbalActions::existsTumbalActions() || !TumbalActions::getTumbalActions().hasProject())
        return false;
    return TumbalActions::getTumbalActions().getProject().getTape().isPlaying();
}

KEventReturn StandInShell::key(KKeyEvent& Event)
{
    if (!playing())
        return 0;
    // Just an answer of 1 from the tape is passed on as 1; other values become 0.
    return TumbalActions::getTumbalActions().getProject().getTape().onKeyDown(Event) == 1 ? 1 : 0;
}

// The page view routes the mouse and holds the capture of a press.
KEventReturn StandInShell::mouseDown(KMouseEvent& Event)
{
    if (!started)
        return 0;
    return page.getPageView().mouseDown(Event) != 0 ? 1 : 0;
}

KEventReturn StandInShell::mouseUp(KMouseEvent& Event)
{
    if (!started)
        return 0;
    return page.getPageView().mouseUp(Event) != 0 ? 1 : 0;
}

KEventReturn StandInShell::mouseMove(KMouseEvent& Event)
{
    if (!started)
        return 0;
    return page.getPageView().mouseDrag(Event) != 0 ? 1 : 0;
}

KEventReturn StandInShell::closeRequest()
{
    if (!started || !TumbalActions::existsTumbalActions())
        return 2;
    TumbalActions& actions = TumbalActions::getTumbalActions();
    // The tape stops before the question, and Cancel does not start it again here.
    if (actions.hasProject())
        actions.getProject().getTape().stop();
    // Only Cancel keeps the program open; the other answers let it close.
    return actions.askSaveProjectChanges() == kAskCancel ? 0 : 2;
}
