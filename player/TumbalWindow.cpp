/*
 * Runs the player's main window around one tape at a time. createView builds the page view and
 * installs the window as the tape's play host, setTape ties a tape to view and indicator, and
 * showProject brings in the command library's project. The window's own mode is kept beside the
 * tape's state: keys and mouse moves ask the tape, while the pointer timer and mayStartPlaying go
 * by the mode. The pointer timer starts anew with play and with mouse moves, and hides the pointer
 * if it fires during play. close undoes these links before the base window closes.
 */
#include "TumbalWindow.h"

#include "PlayerCommandLine.h"
#include "TumbalApplication.h"
#include "app/document/TumbalActions.h"
#include "core/KFileSystem.h"
#include "core/KPath.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "kernel/KApplication.h"
#include "kernel/KBusyCursor.h"
#include "kernel/KCursorManager.h"
#include "kernel/KKeyEvent.h"
#include "platform/Screen.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuManager.h"
#include "ui/KWindowManager.h"

K_DEFINE_CLASS(TumbalWindow)

namespace {

void showPointer()
{
    if (KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().showCursor();
}

}

TumbalWindow::TumbalWindow()
{
    // The shared pointer holds one window: a later one takes the place of the earlier, and close
    // gives the reference up again.
    if (singleton.hasObject() && singleton.getObjectPointer() != this)
        singleton.releaseObject();
    singleton.setObject(*this);
    setBackColor(KColor(kColorBlack));
    setResizable(false);
    getStyleFlags().reset(MaximizeBoxStyle | SizingBorderStyle);
    showMenuBar(true);
    // On a screen of 1920 by 1080 the centred frame starts at 560, 240.
    KGraphicRectangle start(0, 0, 800, 600);
    start.centerIn(KGraphicRectangle(0, 0, static_cast<int16_t>(platform::getScreenWidth()),
        static_cast<int16_t>(platform::getScreenHeight())));
    setFrameRectangle(start);
    // Gives getWindowedFrame a usable answer before saveWindowedFrame has run for the first time.
    windowedFrame = start;
    indicator.setObject(new PageIndicator());
    mode = NoTape;
}

TumbalWindow::~TumbalWindow()
{
    // The host is installed as a plain pointer, so it must not outlive the window. Another
    // window's installation is left alone.
    if (TapePlayerHost::get() == this)
        TapePlayerHost::install(nullptr);
    if (pointerTimer.hasObject()) {
        pointerTimer->stop();
        pointerTimer->resetTarget();
    }
}

TumbalWindow* TumbalWindow::getPlayerWindow()
{
    KApplication* application = KApplication::getApplication();
    // getMainWindow returns a reference, so whether there is a main window has to be asked first.
    if (!application || !application->hasMainWindow())
        return nullptr;
    return dynamic_cast<TumbalWindow*>(&application->getMainWindow());
}

void TumbalWindow::open(OpenMode Mode)
{
    // close gives up both the shared reference and the timer, so a window that is opened again
    // needs them set up anew.
    if (singleton.getObjectPointer() != this) {
        singleton.releaseObject();
        singleton.setObject(*this);
    }
    if (pointerTimer.hasObject())
        pointerTimer->stop();
    // The timer is only prepared here; enterPlayState and doMouseMoved start it, so that the
    // pointer stays visible in a window that plays nothing.
    pointerTimer = new KTimer();
    pointerTimer->setPeriod(kPointerMilliseconds);
    pointerTimer->setRepeat(0);
    pointerTimer->setTarget(*this);
    KWindow::open(Mode);
}

// The timer holds the window as its target and the page holds it as its
// device: both let go here, or the window would never be freed.
void TumbalWindow::close()
{
    if (!isOpen())
        return;
    // The timer's target and the shared pointer may be the last holders of the window; this
    // reference keeps it alive until the method is through.
    KWindowPtr hold(*this);
    if (pointerTimer.hasObject()) {
        pointerTimer->stop();
        pointerTimer->resetTarget();
        pointerTimer.releaseObject();
    }
    // The command library has pointers to the view and the indicator, so it lets go of them before
    // either is taken apart.
    detachFromCommands();
    if (indicator.hasObject())
        indicator->detach();
    // The tape stops while its sprite system is still there, and loses it only afterwards.
    if (hasTape()) {
        tape->stop();
        tape->clearSpriteSystem();
        tape->clearActorLayer();
    }
    if (spriteSystem.hasObject()) {
        // A second reference, so that the view lasts through its own removal from the window's
        // layers.
        TumbalSpriteSystemPtr view(spriteSystem);
        view->clearTape();
        view->getSpriteSystem().resetDevice();
        view->getSpriteSystem().resetBackground();
        if (containsLayer(*view))
            removeLayer(*view);
        spriteSystem.releaseObject();
    }
    KWindow::close();
    // Another window may have taken the shared pointer over meanwhile; that one keeps it.
    if (singleton.getObjectPointer() == this)
        singleton.releaseObject();
}

// Takes back what createView handed out. The host goes first and in any case, because the command
// library may already be gone when close gets here.
void TumbalWindow::detachFromCommands()
{
    if (TapePlayerHost::get() == this)
        TapePlayerHost::install(nullptr);
    if (!TumbalActions::existsTumbalActions())
        return;
    TumbalActions& actions = TumbalActions::getTumbalActions();
    actions.setIndicator(nullptr);
    actions.setShownHook(nullptr);
    actions.setPageView(nullptr);
}

void TumbalWindow::createView()
{
    setTitle(KApplication::translate("Tessuma"));
    TumbalSpriteSystemPtr view(new TumbalSpriteSystem());
    spriteSystem = view;
    addLayer(*view);
    KSpriteSystem& system = view->getSpriteSystem();
    system.setDrawingMode(2);
    system.setDevice(this);
    // The background image takes the size the frame has at this moment, 800 by 600 if nothing has
    // changed the constructor's frame.
    const KGraphicRectangle& frame = getFrameRectangle();
    KImagePtr page(new KImage());
    page->create(KGraphicSize(frame.getWidth(), frame.getHeight()));
    system.setBackgroundImage(page.getObjectPointer());
    indicator->attach(*view);
    TapePlayerHost::install(this);
    if (TumbalActions::existsTumbalActions()) {
        TumbalActions& actions = TumbalActions::getTumbalActions();
        actions.setPageView(view.getObjectPointer());
        actions.setIndicator(indicator.getObjectPointer());
        // A project opened by File > Open Project is shown, not played.
        actions.setShownHook([] {
            // The window is looked up when the hook runs, not captured, so a call without a player
            // window does nothing.
            if (TumbalWindow* window = getPlayerWindow())
                window->showProject();
        });
    }
    // A tape set before the view existed, as the empty one of the start-up is, gets its sprite
    // system here; later ones get it in setTape.
    if (hasTape()) {
        tape->setSpriteSystem(system);
        view->setTape(*tape);
    }
}

void TumbalWindow::setTape(Tape& T)
{
    // The former tape gives up the sprite system only when there is no command library, and not
    // when the same tape is set again.
    if (hasTape() && tape.getObjectPointer() != &T && !TumbalActions::existsTumbalActions())
        tape->clearSpriteSystem();
    tape.setObject(T);
    if (indicator.hasObject())
        indicator->setTape(T);
    if (spriteSystem.hasObject()) {
        T.setSpriteSystem(spriteSystem->getSpriteSystem());
        spriteSystem->setTape(T);
    }
}

void TumbalWindow::showProject()
{
    if (!TumbalActions::existsTumbalActions() || !TumbalActions::getTumbalActions().hasProject())
        return;
    TumbalProject& project = TumbalActions::getTumbalActions().getProject();
    if (!project.hasTape())
        return;
    // Must come before setTape: it stops the tape still held, which is the old one.
    resetForNewTape();
    setTape(project.getTape());
    if (TumbalApplication* application = TumbalApplication::getPlayerApplication())
        application->applyEditingWindowMode();
    invalidate();
    updateTitle();
    project.getTape().goToPosition(-1);
    refreshCurrentElement(true);
}

// A published story is the document "data" in a folder named after the
// story: its window shows the folder's name.
void TumbalWindow::updateTitle()
{
    KString name;
    if (TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().hasProject()
        && TumbalActions::getTumbalActions().getProject().hasFileReference()) {
        KPath path = TumbalActions::getTumbalActions().getProject().getFileReference().getPath();
        name = path.getFileName();
        // A relative path may name no folder at all. Completed with the current directory, it has
        // the folder the document lies in.
        if (!path.isAbsolute() && KFileSystem::hasFileSystem())
            path.makeAbsolute(KFileSystem::getFileSystem().getCurrentDirectory().getPath());
        // For a document in /Stories/Fox the count is 2 and index 1 gives "Fox". Without a folder
        // the title stays the file name.
        const int32_t folders = path.getDirectoryCount();
        const KString* folder = folders > 0 ? path.getDirectory(folders - 1) : nullptr;
        if (PlayerCommandLine::isDataProjectName(path) && folder && !folder->isEmpty())
            name = *folder;
    }
    setTitle(name);
    // If the window had no tape, resetForNewTape left NoTape. showProject has set one by now, and
    // mayStartPlaying would refuse to play it in that mode.
    if (mode == NoTape)
        mode = Stopped;
}

void TumbalWindow::resetForNewTape()
{
    if (!hasTape()) {
        mode = NoTape;
        return;
    }
    if (tape->getState() != Tape::kStopped) {
        tape->stop();
        tape->goToLockOrStart();
        showPointer();
    }
    // A pointer timer still running changes nothing from here on, since handleTimer hides the
    // pointer only in Playing.
    mode = Stopped;
}

void TumbalWindow::enterPlayState()
{
    // Stopped first, so that the 3000 ms count from this moment and not from an earlier start.
    if (pointerTimer.hasObject()) {
        pointerTimer->stop();
        pointerTimer->start();
    }
    mode = Playing;
}

void TumbalWindow::leavePlayState()
{
    if (pointerTimer.hasObject())
        pointerTimer->stop();
    // The timer may have hidden the pointer during play, and nothing else would bring it back
    // before the next mouse move.
    showPointer();
    if (mode != NoTape)
        mode = Stopped;
}

void TumbalWindow::handleTimer(KTimer& Timer)
{
    // A timer that open has since replaced, or one that fires while the tape is paused or stopped,
    // leaves the pointer alone.
    if (&Timer == pointerTimer.getObjectPointer() && mode == Playing && KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().hideCursor();
}

// The page is drawn by its sprite system; the window is never erased.
bool TumbalWindow::doUpdate(KWindowEvent&)
{
    if (isVisible() && spriteSystem.hasObject())
        spriteSystem->getSpriteSystem().redrawAll();
    return false;
}

void TumbalWindow::refreshCurrentElement(bool Redraw)
{
    // Lasts until the method returns, and so covers the redraw.
    KBusyCursor busy;
    if (Redraw && hasTape())
        tape->redrawCurrentPage();
}

void TumbalWindow::setWaitWarning(int32_t Kind)
{
    if (TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().setWaitWarning(Kind);
}

void TumbalWindow::stopWaitWarning()
{
    if (TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().stopWaitWarning();
}

void TumbalWindow::updateMenus()
{
    if (KMenuBar* bar = KMenuManager::findInstalledMenuBar())
        bar->updateMenus();
}

void TumbalWindow::endPlay()
{
    // Ending play runs code outside this class that might let the window go; the reference holds
    // it until the return.
    TumbalWindowPtr hold(*this);
    if (TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().endPlay();
    else
        leavePlayState();
}

// The player plays in the window mode's layout: only the story's own
// hidden menu bar changes it.
void TumbalWindow::layOutForPlaying(bool FullScreen, bool HideMenuBar, bool)
{
    TumbalApplication* application = TumbalApplication::getPlayerApplication();
    // Without full screen the frame stays as it is, and HideMenuBar alone decides about the bar.
    if (!FullScreen) {
        if (HideMenuBar && KMenuManager::hasMenuManager())
            KMenuManager::getMenuManager().hideMenuBar();
        return;
    }
    // The application's layout comes first, so that the hidden bar and the screen-sized frame set
    // below have the last word.
    if (application)
        application->layoutWindows(true);
    if (KMenuManager::hasMenuManager())
        KMenuManager::getMenuManager().hideMenuBar();
    const KGraphicRectangle screen(0, 0, static_cast<int16_t>(platform::getScreenWidth()),
        static_cast<int16_t>(platform::getScreenHeight()));
    setFrame(screen);
    if (spriteSystem.hasObject())
        spriteSystem->getSpriteSystem().setRectangle(screen);
}

void TumbalWindow::layOutForEditing()
{
    TumbalApplication* application = TumbalApplication::getPlayerApplication();
    if (application)
        application->applyEditingWindowMode();
    if (spriteSystem.hasObject())
        spriteSystem->getSpriteSystem().invalidateRectangle(spriteSystem->getSpriteSystem().getSceneRectangle());
    // A bar hidden through the application, as Shift+M does in doKey, stays hidden after play;
    // without an application it is shown.
    if (KMenuManager::hasMenuManager() && !(application && application->isMenuBarHidden()))
        KMenuManager::getMenuManager().showMenuBar(true);
}

bool TumbalWindow::modalDialogOpen()
{
    return KWindowManager::hasWindowManager() && KWindowManager::getWindowManager().getDialogCount() > 0;
}

// Returns true where the key was acted on. Shift+M comes first and needs no tape; a stopped tape
// then ends the matter. A paused tape is not offered the key, while a playing one gets it before
// the window does, so a story can use Escape, space or P for itself.
bool TumbalWindow::doKey(KKeyEvent& E)
{
    const int32_t key = E.getKeyCode();
    TumbalApplication* application = TumbalApplication::getPlayerApplication();
    if ((key == 'M' || key == 'm') && E.getModifiers().isSet(KKeyEvent::ShiftDown) && application
        && application->isFullScreenLayout() && !modalDialogOpen()) {
        if (application->isMenuBarHidden())
            application->showMenuBar();
        else
            application->hideMenuBar();
        return true;
    }
    if (!hasTape() || tape->getState() == Tape::kStopped)
        return false;
    const bool stopKey = key == kKeyEscape || (key == '.' && E.getModifiers().isSet(KKeyEvent::ControlDown));
    // Handling the key may put another tape into the window; pause and resume still act on the one
    // that was shown when the key came.
    TapePtr shown(tape);
    if (shown->getState() == Tape::kPaused) {
        if (key == 'P' || key == 'p') {
            // Only the mode is set, not the whole play state: the pointer timer waits for the next
            // mouse move.
            shown->resume();
            mode = Playing;
            return true;
        }
        if (key == kKeyRight || key == kKeyLeft) {
            moveWithin(key == kKeyRight, false);
            return true;
        }
        if (stopKey && TumbalActions::existsTumbalActions()) {
            TumbalActions::getTumbalActions().endPlay();
            return true;
        }
        return false;
    }
    // Only a result of 1 counts as used; after any other the window's own keys get their turn.
    if (shown->onKeyDown(E) == 1)
        return true;
    if (stopKey && TumbalActions::existsTumbalActions()) {
        TumbalActions::getTumbalActions().endPlay();
        return true;
    }
    if (key == ' ') {
        moveWithin(false, true);
        return true;
    }
    if (key == 'P' || key == 'p') {
        shown->pause();
        mode = Paused;
        return true;
    }
    return false;
}

// With play index 5, Forward searches from 6, going back searches from 5, and Repeat searches
// backwards from 6, so that element 5 itself can be found.
void TumbalWindow::moveWithin(bool Forward, bool Repeat)
{
    Tape& T = *tape;
    // Moving on from a pause takes the shown sign away; Repeat comes from a playing tape and
    // leaves it.
    if (!Repeat && indicator.hasObject() && indicator->isShown())
        indicator->toggle();
    // Repeat looks from the element playing itself.
    const int32_t to = Forward ? T.findNextMediaElement(T.getPlayIndex() + 1)
                               : T.findPreviousMediaElement(Repeat ? T.getPlayIndex() + 1 : T.getPlayIndex());
    // The old element is left and the current object cleared while the play index still points
    // there; only then does the index move.
    T.leavePausedElement();
    T.clearCurrentTapeObject();
    T.setPlayIndex(to);
    refreshCurrentElement(true);
}

int32_t TumbalWindow::doMouseMoved(KMouseEvent&)
{
    // The timer also starts while the tape is paused, but handleTimer then hides nothing.
    if (hasTape() && tape->getState() != Tape::kStopped) {
        showPointer();
        if (pointerTimer.hasObject()) {
            pointerTimer->stop();
            pointerTimer->start();
        }
    }
    return 1;
}
