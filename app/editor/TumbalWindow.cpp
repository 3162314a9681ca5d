/*
 * Runs the main editing window: it shows the project's tape on a page image and turns mouse
 * presses into strokes and actor motions. setUpPage builds the sprite system and registers hooks
 * with the command library, which lead to showProject when a project is shown; linkTape then joins
 * tape and page. A press opens a stroke or a motion, moves extend it and the release inserts it
 * into the tape. windowMode, editState and the tape's play state decide what a press may do. open
 * creates the timers, and close undoes the links that would keep the window alive.
 */
#include "app/editor/TumbalWindow.h"

#include "app/editor/TumbalClipboard.h"

#include "animation/KSpriteLayer.h"
#include "app/document/TumbalActions.h"
#include "app/editor/NavigationPalette.h"
#include "app/editor/TapePreview.h"
#include "app/editor/ToolPalette.h"
#include "app/editor/TumbalApplication.h"
#include "core/KError.h"
#include "graphics/KColor.h"
#include "kernel/KApplication.h"
#include "kernel/KBusyCursor.h"
#include "kernel/KCursorManager.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeOS.h"
#include "platform/Screen.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuManager.h"
#include "ui/KWindowEvent.h"
#include "ui/KWindowManager.h"

#include <cmath>
#include <cstdlib>
#include <string>

K_DEFINE_CLASS(TumbalWindow)

namespace {

constexpr uint32_t kShift = 1;
constexpr uint32_t kCtrl = 2;
// Moves of a straight line within this many pixels of its start choose no
// axis yet.
constexpr int32_t kAxisDeadZone = 4;

// Null when the running application is of another class; callers test for that and go on without
// it.
TumbalApplication* editorApplication()
{
    return dynamic_cast<TumbalApplication*>(KApplication::getApplication());
}

// Cuts towards zero, so 3.7 becomes 3 and -3.7 becomes -3. The value has to fit 16 bits.
int16_t truncated(float V) { return static_cast<int16_t>(std::trunc(V)); }

}

// --- life -------------------------------------------------------------------

TumbalWindow::TumbalWindow()
{
    // Only one main window is registered at a time: a newly built one pushes out the one before
    // it.
    if (singleton.hasObject() && singleton.getObjectPointer() != this)
        singleton.releaseObject();
    singleton.setObject(*this);

    setBackColor(KColor(kColorBlack));
    setResizable(false);
    getStyleFlags().reset(MaximizeBoxStyle | SizingBorderStyle);
    showMenuBar(true);

    KGraphicRectangle start(0, 0, 800, 600);
    // On a 1920 by 1080 screen the 800 by 600 frame lands at 560, 240.
    start.centerIn(KGraphicRectangle(0, 0, static_cast<int16_t>(platform::getScreenWidth()),
        static_cast<int16_t>(platform::getScreenHeight())));
    setFrameRectangle(start);
    savedFrame = start;

    // Without a tool palette, brushSize answers this value.
    savedBrushSize = 32;
    indicatorShown = false;
    thinPen = false;

    missingImage = new KImage();
    missingImage->createFromResource(16414);
    placementRect = KGraphicRectangle(0, 0, 0, 0);

    // Builds one blinking indicator, hidden at first. Its place suits a page 800 wide, 800 - 96 =
    // 704; setWaitWarning moves it to fit the real page.
    auto indicator = [](int16_t Picture, int16_t Mask) {
        KAlphaImagePtr image(new KAlphaImage());
        image->createFromResources(Picture, Mask);
        image->setAlphaMode(2);
        KSpritePtr sprite(new KSprite());
        sprite->addImage(*image);
        sprite->setPosition(704.0f, 16.0f);
        sprite->hide();
        return sprite;
    };
    KSpritePtr wait = indicator(16702, 16703);
    setWaitSprite(*wait);
    KSpritePtr pause = indicator(16700, 16701);
    setPauseSprite(*pause);

    // Strokes are refused in this mode; updateTitle or resetModes turns it into StoryEditing.
    windowMode = NoProjectTitled;
    editState = NotEditing;
    actorBackgroundMode = 1;
}

TumbalWindow::~TumbalWindow()
{
    // The player host is a plain pointer to this window, so it must be pointed elsewhere before
    // the window is gone, even when close was not called.
    if (TapePlayerHost::get() == this)
        TapePlayerHost::install(TumbalActions::existsTumbalActions() ? &TumbalActions::getTumbalActions() : nullptr);
    for (KTimerPtr* timer : { &blinkTimer, &highlightTimer, &cursorTimer })
        if (timer->hasObject()) {
            (*timer)->stop();
            (*timer)->resetTarget();
        }
}

void TumbalWindow::createTumbalWindow()
{
    // The result of new is not kept here because the constructor registers the window in the
    // singleton, which holds it.
    if (!existsTumbalWindow())
        new TumbalWindow();
}

TumbalWindow& TumbalWindow::getTumbalWindow() { return static_cast<TumbalWindow&>(singleton.getObject()); }

void TumbalWindow::open(OpenMode Mode)
{
    // close takes the window out of the singleton, so one that is opened again has to be
    // registered again.
    if (singleton.getObjectPointer() != this) {
        singleton.releaseObject();
        singleton.setObject(*this);
    }
    auto makeTimer = [this](KTimerPtr& Timer, int32_t Period, int32_t Repeat) {
        if (Timer.hasObject())
            Timer->stop();
        // Each open makes new timers, since close gives the old ones up. They are not started
        // here: setWaitWarning, highlightCurrentElement and enterPlayMode do that when needed.
        Timer = new KTimer();
        Timer->setPeriod(Period);
        Timer->setRepeat(Repeat);
        Timer->setTarget(*this);
    };
    makeTimer(blinkTimer, 1000, 1);
    makeTimer(highlightTimer, 500, 0);
    makeTimer(cursorTimer, 3000, 0);
    KWindow::open(Mode);
}

// The timers hold the window as their target, and the page holds it as its
// device: all of them let go here, or the window would never be freed.
void TumbalWindow::close()
{
    if (!isOpen())
        return;
    // The timers and the singleton may hold the last references; this one keeps the window alive
    // until the function returns.
    KWindowPtr hold(*this);
    for (KTimerPtr* timer : { &blinkTimer, &highlightTimer, &cursorTimer })
        if (timer->hasObject()) {
            (*timer)->stop();
            (*timer)->resetTarget();
            timer->releaseObject();
        }
    unlinkPage();
    KWindow::close();
    // Another window may have taken the singleton over in the meantime, and that one must stay
    // registered.
    if (singleton.getObjectPointer() == this)
        singleton.releaseObject();
}

void TumbalWindow::unlinkPage()
{
    // Playing goes back to the command library, or to no host at all when the library does not
    // exist.
    if (TapePlayerHost::get() == this)
        TapePlayerHost::install(TumbalActions::existsTumbalActions() ? &TumbalActions::getTumbalActions() : nullptr);
    if (TumbalActions::existsTumbalActions()) {
        TumbalActions& actions = TumbalActions::getTumbalActions();
        // The library would otherwise go on calling into this window and keep pointers to the
        // brush sprite and the page view, which are let go here.
        actions.setShownHook(nullptr);
        actions.setRenamedHook(nullptr);
        actions.setPenPreview(nullptr);
        actions.setPageView(nullptr);
    }
    if (hasTape()) {
        // The tape belongs to the project and can outlive the page, so it must not keep the page's
        // sprite system or actor layer.
        getTape().clearSpriteSystem();
        getTape().clearActorLayer();
    }
    if (!hasSpriteSystem())
        return;
    // A reference of its own keeps the view alive while the tape, the layer list and the window
    // give it up one after another.
    TumbalSpriteSystemPtr view(getSpriteSystem());
    view->clearTape();
    view->getSpriteSystem().resetDevice();
    view->getSpriteSystem().resetBackground();
    if (containsLayer(*view))
        removeLayer(*view);
    resetSpriteSystem();
}

// --- project and tape ------------------------------------------------------

Tape& TumbalWindow::getProjectTape() { return TumbalActions::getTumbalActions().getProject().getTape(); }

void TumbalWindow::clearProjectModified()
{
    if (TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().hasProject())
        getProjectTape().clearFlag(Tape::kModified);
}

bool TumbalWindow::isProjectModified()
{
    // The flag is read from the project's own tape, not from the tape this window happens to show.
    return TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().hasProject()
        && getProjectTape().hasFlag(Tape::kModified);
}

void TumbalWindow::setModified()
{
    // While an actor is being edited the change is marked on the actor and the tape stays
    // unmarked, even when no actor is set.
    if (windowMode == ActorEditing) {
        if (hasActor())
            getActor().getFlags().add(Actor::kChangedInEditor);
        return;
    }
    if (hasTape())
        getTape().setFlag(Tape::kModified);
}

void TumbalWindow::setActorFile(const KFileReference& R)
{
    if (windowMode != ActorEditing)
        return;
    if (!(R.getPath() == actorFile.getPath()))
        actorFile = R;
}

void TumbalWindow::setActorModified()
{
    if (windowMode == ActorEditing && hasActor())
        getActor().getFlags().add(Actor::kChangedInEditor);
}

void TumbalWindow::clearActorModified()
{
    if (windowMode == ActorEditing && hasActor())
        getActor().getFlags().remove(Actor::kChangedInEditor);
}

bool TumbalWindow::isActorModified() const
{
    return windowMode == ActorEditing && hasActor() && getActor().getFlags().has(Actor::kChangedInEditor);
}

void TumbalWindow::rememberFrame() { savedFrame = getFrameRectangle(); }

void TumbalWindow::updateTitle()
{
    if (windowMode != ActorEditing) {
        // The name stays empty for a project without a file, and the title is then set to empty
        // text.
        KString name;
        if (TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().hasProject()
            && TumbalActions::getTumbalActions().getProject().hasFileReference())
            name = TumbalActions::getTumbalActions().getProject().getFileReference().getPath().getFileName();
        setTitle(name);
        // The first title ends the mode without a project, and from then on doMouseDown accepts
        // strokes.
        if (windowMode == NoProjectTitled)
            windowMode = StoryEditing;
        return;
    }
    std::string title = KApplication::translate("Actor").getText();
    title += ": ";
    if (hasActor() && getActor().getName().getText())
        title += getActor().getName().getText();
    title += " - ";
    if (hasActorSequence() && getActorSequence().getName().getText())
        title += getActorSequence().getName().getText();
    title += " - ";
    title += KApplication::translate("Frame").getText();
    // Frames count from 0 inside and from 1 in the title: currentFrame 2 gives a title such as
    // "Actor: Bear - Walk - Frame 3".
    title += " " + std::to_string(currentFrame + 1);
    setTitle(KString(title.c_str()));
}

// The page's sprite system over the whole client area, its background the
// page image every element renders into; the command library shows its
// projects there from now on.
void TumbalWindow::setUpPage()
{
    setTitle(KApplication::translate("Tessuma"));
    // A page set up before gives its sprites back first.
    if (hasSpriteSystem()) {
        // The indicators live on in the window and will join the new view's overlay, so they must
        // leave the old one before unlinkPage drops it.
        KSpriteLayer& old = getSpriteSystem().getToolSpriteLayer();
        for (KSprite* sprite : { &getPauseSprite(), &getWaitSprite() })
            if (old.contains(*sprite))
                old.removeSprite(*sprite);
        if (hasBrushSprite() && old.contains(getBrushSprite()))
            old.removeSprite(getBrushSprite());
        resetBrushSprite();
        resetBrushImage();
        unlinkPage();
    }
    TumbalSpriteSystemPtr view(new TumbalSpriteSystem());
    setSpriteSystem(*view);
    addLayer(*view);
    KSpriteSystem& system = view->getSpriteSystem();
    system.setDrawingMode(2);
    system.setDevice(this);
    const KGraphicRectangle& frame = getFrameRectangle();
    KImagePtr page(new KImage());
    // The page takes the frame's size at this moment; it gets another size only when the page is
    // set up again.
    page->create(KGraphicSize(frame.getWidth(), frame.getHeight()));
    system.setBackgroundImage(page.getObjectPointer());

    KSpriteLayer& overlay = view->getToolSpriteLayer();
    for (KSprite* indicator : { &getPauseSprite(), &getWaitSprite() }) {
        overlay.addSprite(*indicator);
        indicator->hide();
    }

    TapePlayerHost::install(this);
    if (TumbalActions::existsTumbalActions()) {
        TumbalActions& actions = TumbalActions::getTumbalActions();
        actions.setPageView(view.getObjectPointer());
        actions.setShownHook(&TumbalWindow::projectShown);
        actions.setRenamedHook(&TumbalWindow::projectRenamed);
    }
    // Has to come after setSpriteSystem, since linkTape does nothing while the window has no
    // sprite system.
    linkTape();

    // The brush sprite must exist before showBrushCursor below, which returns at once without one.
    rebuildBrushSprite();
    if (ToolPalette::existsToolPalette())
        ToolPalette::getToolPalette().updateControls();
    showBrushCursor();
}

// The shown tape draws on the page and places its actors on the page's
// actor layer.
void TumbalWindow::linkTape()
{
    // Page and tape can arrive in either order. setUpPage and showProject both call this, and
    // whichever comes second makes the link.
    if (!hasSpriteSystem() || !hasTape())
        return;
    TumbalSpriteSystem& view = getSpriteSystem();
    getTape().setSpriteSystem(view.getSpriteSystem());
    view.setTape(getTape());
}

void TumbalWindow::projectShown()
{
    // The library calls this as a plain function without a window, so the window is looked up and
    // may be missing.
    if (existsTumbalWindow())
        getTumbalWindow().showProject();
}

void TumbalWindow::projectRenamed()
{
    if (!existsTumbalWindow())
        return;
    TumbalWindow& window = getTumbalWindow();
    window.closeEditors();
    window.updateTitle();
    if (ToolPalette::existsToolPalette())
        ToolPalette::getToolPalette().updateControls();
}

void TumbalWindow::showProject()
{
    if (!TumbalActions::existsTumbalActions() || !TumbalActions::getTumbalActions().hasProject())
        return;
    TumbalProject& project = TumbalActions::getTumbalActions().getProject();
    if (!project.hasTape())
        return;
    hideBrushCursor();
    setTape(project.getTape());
    // The order matters: linkTape needs the new tape, and updateTitle needs StoryEditing, or it
    // would still compose an actor title.
    resetModes();
    linkTape();
    updateTitle();
    // With the editor's application running, the redraw is left to its mode change; otherwise the
    // page is refreshed directly.
    if (TumbalApplication* application = editorApplication())
        application->applyEditingWindowMode();
    else
        refreshCurrentElement(true);
    if (hasSpriteSystem())
        getSpriteSystem().getSpriteSystem().redrawAll();
    if (ToolPalette::existsToolPalette())
        ToolPalette::getToolPalette().updateControls();
}

void TumbalWindow::resetModes()
{
    closeEditors();
    editState = NotEditing;
    windowMode = StoryEditing;
    if (highlightTimer.hasObject())
        highlightTimer->stop();
    // The highlight is dropped without putting the saved page back, because that picture shows
    // what was on the page before.
    highlightActive = false;
}

void TumbalWindow::resetForNewTape()
{
    endHighlight(false);
    // An unfinished stroke is thrown away here; endStroke would insert it into the new tape.
    if (hasCurrentStroke())
        resetCurrentStroke();
    linkTape();
    refreshCurrentElement(true);
}

// --- play mode --------------------------------------------------------------

// The play command of the command library cannot reach the window, so the
// brush cursor it would hide before the start is hidden here.
void TumbalWindow::enterPlayMode()
{
    closeEditors();
    hideBrushCursor();
    endHighlight(false);
    if (cursorTimer.hasObject()) {
        // Counts the idle time from the start of play; when it runs out, handleTimer hides the
        // mouse cursor.
        cursorTimer->stop();
        cursorTimer->start();
    }
    windowMode = Playing;
}

void TumbalWindow::leavePlayMode()
{
    if (cursorTimer.hasObject())
        cursorTimer->stop();
    // The idle timer may have hidden the mouse cursor during play, so it is shown again whether or
    // not it was hidden.
    if (KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().showCursor();
    windowMode = StoryEditing;
    // Whichever command ended the play, the brush is back under the mouse.
    showBrushCursor();
}

void TumbalWindow::restartCursorTimer()
{
    if (!cursorTimer.hasObject())
        return;
    // Stopping before starting begins a full period again, so each mouse move during play puts off
    // the hiding.
    cursorTimer->stop();
    cursorTimer->start();
}

void TumbalWindow::endPlay()
{
    TumbalWindowPtr hold(*this);
    // The library ends the play first, because showBrushCursor shows nothing until the tape is
    // stopped.
    if (TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().endPlay();
    leavePlayMode();
    stopIndicator();
    showBrushCursor();
    updateMenus();
}

// The bar's titles grey and come back with the play state at once, not
// only when a menu is next opened.
void TumbalWindow::updateMenus()
{
    if (KMenuBar* bar = KMenuManager::findInstalledMenuBar())
        bar->updateMenus();
}

void TumbalWindow::handleTimer(KTimer& Timer)
{
    // Timers are told apart by address, so a late call from a timer replaced by a newer open
    // matches none of them.
    if (&Timer == blinkTimer.getObjectPointer())
        toggleIndicator();
    else if (&Timer == highlightTimer.getObjectPointer())
        endHighlight(true);
    else if (&Timer == cursorTimer.getObjectPointer()) {
        // The mode is checked again because the timer may still fire after play has ended, when
        // the cursor must stay.
        if (windowMode == Playing && KCursorManager::hasCursorManager())
            KCursorManager::getCursorManager().hideCursor();
    }
}

// --- window hooks -----------------------------------------------------------

bool TumbalWindow::doUpdate(KWindowEvent&)
{
    if (!isVisible())
        return false;
    const bool pageAtOrigin = hasSpriteSystem()
        && getSpriteSystem().getSpriteSystem().getRectangle().getX() == 0
        && getSpriteSystem().getSpriteSystem().getRectangle().getY() == 0;
    // A page placed away from the corner leaves window area around it, which is filled before the
    // sprites are drawn over it.
    if (!pageAtOrigin)
        paintRectangle(getBounds(), KColor(kColorDialogFace));
    if (hasSpriteSystem())
        getSpriteSystem().getSpriteSystem().redrawAll();
    return false;
}

bool TumbalWindow::doResized(KWindowEvent&)
{
    const KGraphicRectangle& f = getFrameRectangle();
    // A frame that starts left of or above the screen, or is larger than it, is not redrawn from
    // here.
    if (f.getX() >= 0 && f.getY() >= 0 && f.getWidth() <= platform::getScreenWidth()
        && f.getHeight() <= platform::getScreenHeight())
        invalidate();
    return false;
}

bool TumbalWindow::doMoved(KWindowEvent&) { return false; }

// Of the key commands only these are the window's so far: an edit field
// keeps its keys, Shift+M hides or shows the menu bar of the full-screen
// layout, and the playing tape takes its keys; everything else goes on to
// the application.
// --- page display and feedback ---------------------------------------------

KImage* TumbalWindow::pageImage() const
{
    // Null until setUpPage has run, so callers test the result. The image belongs to the sprite
    // system; do not keep the pointer across a new page setup.
    if (!hasSpriteSystem() || !getSpriteSystem().getSpriteSystem().hasBackground())
        return nullptr;
    return &getSpriteSystem().getSpriteSystem().getBackground();
}

void TumbalWindow::redrawSprites()
{
    if (hasSpriteSystem())
        getSpriteSystem().getSpriteSystem().redraw();
}

void TumbalWindow::refreshCurrentElement(bool Redraw)
{
    KBusyCursor busy;
    // A highlight under way keeps the page as it was before: put back at
    // its end, it would take away what the redraw shows now.
    if (Redraw)
        endHighlight(false);
    // Without Redraw only the palettes are brought up to date. endStroke and endMotion use that,
    // since their result is already on the page.
    if (Redraw && hasTape())
        getTape().redrawCurrentPage();
    if (ToolPalette::existsToolPalette()) {
        ToolPalette::getToolPalette().showCurrentElementKind(hasTape() ? ToolPalette::indicatedKind(getTape()) : 0);
    }
    if (NavigationPalette::existsNavigationPalette())
        NavigationPalette::getNavigationPalette().followTape();
}

void TumbalWindow::highlightCurrentElement()
{
    KImage* page = pageImage();
    if (!page || !hasTape())
        return;
    const KGraphicSize size = page->getSize();
    // The saved copy is kept between highlights and replaced only when the page has changed size.
    if (savedPage.hasObject() && !(savedPage->getSize() == size)) {
        savedPage->disposeNativeImage();
        savedPage.releaseObject();
    }
    if (!savedPage.hasObject()) {
        savedPage = new KImage();
        savedPage->create(size);
    }
    if (!getTape().hasCurrentTapeObject())
        return;
    const KGraphicRectangle all(0, 0, size.getWidth(), size.getHeight());
    // copyBits copies from the device it is called on to its argument: here the page into the
    // saved copy, in endHighlight the other way. It must run before drawHighlight, which paints
    // into the page itself.
    page->getGraphicDevice().copyBits(savedPage->getGraphicDevice(), all, all);
    TapeObjectPtr element(getTape().getCurrentTapeObject());
    const int32_t type = element->getType();
    // These four kinds show their highlight for a period of 350, all others for 500.
    const bool quick = type == TapeObject::kStroke || type == TapeObject::kText || type == TapeObject::kMovie
        || type == TapeObject::kImage;
    if (highlightTimer.hasObject())
        highlightTimer->setPeriod(quick ? 350 : 500);
    element->drawHighlight(page->getGraphicDevice(), all, all);
    getSpriteSystem().invalidateRectangle(all);
    if (highlightTimer.hasObject())
        highlightTimer->start();
    highlightActive = true;
}

void TumbalWindow::endHighlight(bool Restore)
{
    // May be called at any time: without a highlight it does nothing. The timer asks for the old
    // page back, while callers about to redraw or change the tape pass false.
    if (!highlightActive)
        return;
    if (highlightTimer.hasObject())
        highlightTimer->stop();
    KImage* page = pageImage();
    if (Restore && savedPage.hasObject() && page) {
        const KGraphicSize size = savedPage->getSize();
        const KGraphicRectangle all(0, 0, size.getWidth(), size.getHeight());
        savedPage->getGraphicDevice().copyBits(page->getGraphicDevice(), all, all);
        getSpriteSystem().invalidateRectangle(all);
    }
    highlightActive = false;
}

void TumbalWindow::setWaitWarning(int32_t Kind)
{
    if (TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().setWaitWarning(Kind);
    // Kind 1 shows the wait picture and kind 2 the pause picture; any other value takes the
    // indicator away. The command library is told in every case.
    if (Kind != 1 && Kind != 2) {
        stopIndicator();
        return;
    }
    if (blinkTimer.hasObject()) {
        blinkTimer->stop();
        blinkTimer->start();
    }
    float x = 704.0f;
    // Keeps the indicator 96 pixels from the page's right edge: 704 on a page 800 wide, 928 on one
    // 1024 wide.
    if (KImage* page = pageImage())
        x = static_cast<float>(page->getSize().getWidth() - 96);
    for (KSprite* indicator : { &getPauseSprite(), &getWaitSprite() })
        indicator->setPosition(x, 16.0f);
    KSprite& shown = Kind == 2 ? getPauseSprite() : getWaitSprite();
    KSprite& other = Kind == 2 ? getWaitSprite() : getPauseSprite();
    other.hide();
    shown.show();
    redrawSprites();
    // The picture is visible now, so the first tick of the blink timer hides it.
    indicatorShown = true;
}

void TumbalWindow::stopWaitWarning()
{
    if (TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().stopWaitWarning();
    stopIndicator();
}

void TumbalWindow::toggleIndicator()
{
    if (indicatorShown) {
        getPauseSprite().hide();
        getWaitSprite().hide();
    } else if (hasTape() && getTape().getState() == Tape::kPaused) {
        getPauseSprite().show();
    } else {
        getWaitSprite().show();
    }
    redrawSprites();
    indicatorShown = !indicatorShown;
}

void TumbalWindow::stopIndicator()
{
    if (indicatorShown) {
        getPauseSprite().hide();
        getWaitSprite().hide();
        indicatorShown = false;
        redrawSprites();
    }
    // Stopped even when nothing was shown, because the indicator may just be in the dark half of
    // its blink.
    if (blinkTimer.hasObject())
        blinkTimer->stop();
}

// --- brush cursor -----------------------------------------------------------

int16_t TumbalWindow::brushSize() const
{
    return ToolPalette::existsToolPalette() ? ToolPalette::getToolPalette().getBrushSize() : savedBrushSize;
}

KColor TumbalWindow::brushColor() const
{
    return ToolPalette::existsToolPalette() ? ToolPalette::getToolPalette().getBrushColor()
                                            : KColor(kColorBlack);
}

// No tape counts as stopped, so the brush still follows the mouse before a tape is set.
bool TumbalWindow::tapeStopped() const { return !hasTape() || getTape().getState() == Tape::kStopped; }

bool TumbalWindow::modalDialogOpen() const
{
    return KWindowManager::hasWindowManager() && KWindowManager::getWindowManager().getDialogCount() > 0;
}

KGraphicPoint TumbalWindow::toPagePoint(const KWidePoint& WindowPoint) const
{
    int32_t x = WindowPoint.getX(), y = WindowPoint.getY();
    if (hasSpriteSystem()) {
        // Page points count from the page's own corner: with the page at 100, 50 a window point of
        // 130, 60 becomes 30, 10. Points left of or above the page come out negative.
        const KGraphicRectangle& shown = getSpriteSystem().getSpriteSystem().getRectangle();
        x -= shown.getX();
        y -= shown.getY();
    }
    return KGraphicPoint(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void TumbalWindow::placeBrushSprite(const KGraphicPoint& Corner)
{
    if (hasBrushSprite())
        getBrushSprite().setPosition(static_cast<float>(Corner.getX()), static_cast<float>(Corner.getY()));
}

void TumbalWindow::rebuildBrushSprite()
{
    if (!hasSpriteSystem() || !getSpriteSystem().hasToolSpriteLayer())
        return;
    KSpriteLayer& overlay = getSpriteSystem().getToolSpriteLayer();
    // Has to be read before hideBrushCursor below, which would make the answer false every time.
    const bool wasShown = hasBrushSprite() && getBrushSprite().isVisible();
    if (hasBrushSprite()) {
        hideBrushCursor();
        // Keeps the old sprite alive while the overlay and the window let go of it.
        KSpritePtr old(getBrushSprite());
        if (overlay.contains(*old))
            overlay.removeSprite(*old);
        resetBrushSprite();
        resetBrushImage();
        redrawSprites();
    }
    KSpritePtr sprite(new KSprite());
    setBrushSprite(*sprite);
    if (!wasShown)
        sprite->hide();
    overlay.addSprite(*sprite);

    // A size below 1 is raised to 1, so the image is never created empty.
    const int16_t size = std::max<int16_t>(brushSize(), 1);
    const KGraphicRectangle disc(0, 0, size, size);
    KAlphaImagePtr image(new KAlphaImage());
    image->create(KGraphicSize(size, size));
    KGraphicDevice& paint = image->getGraphicDevice();
    paint.setPenMode(0);
    paint.setForeColor(brushColor());
    paint.paintOval(disc);
    // The mask repeats the disc in black on white, so the corners of the square stay out of the
    // brush. It must have the same size as the colour image.
    KImagePtr mask(new KImage());
    mask->create(KGraphicSize(size, size));
    KGraphicDevice& shape = mask->getGraphicDevice();
    shape.paintRectangle(disc, KColor(kColorWhite));
    shape.setPenMode(0);
    shape.setForeColor(KColor(kColorBlack));
    shape.paintOval(disc);
    image->setMaskImage(*mask);
    image->setAlphaMode(0);
    setBrushImage(*image);
    sprite->addImage(*image);
    if (TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().setPenPreview(sprite.getObjectPointer());

    // The new sprite is moved under the mouse at once, but only when no editor is open and there
    // is a native window to convert the screen position with.
    if (editState != NotEditing || !KCursorManager::hasCursorManager() || !hasNativeWindow())
        return;
    const KWidePoint& screen = KCursorManager::getCursorManager().getMousePosition();
    KGraphicPoint local(static_cast<int16_t>(screen.getX()), static_cast<int16_t>(screen.getY()));
    globalToLocal(local);
    KGraphicPoint corner = toPagePoint(KWidePoint(local.getX(), local.getY()));
    if (ToolPalette::existsToolPalette())
        corner = KGraphicPoint(
            static_cast<int16_t>(corner.getX() - size / 2), static_cast<int16_t>(corner.getY() - size / 2));
    placeBrushSprite(corner);
}

void TumbalWindow::showBrushCursor()
{
    if (!KWindowManager::hasWindowManager() || modalDialogOpen())
        return;
    KWindowManager& manager = KWindowManager::getWindowManager();
    // No navigation palette exists in this editor yet, which lets any
    // active window through.
    const bool navigationPaletteExists = false;
    if (manager.hasActiveWindow() && &manager.getActiveWindow() != this) {
        const KWindow& active = manager.getActiveWindow();
        const bool palette = ToolPalette::existsToolPalette() && &active == &ToolPalette::getToolPalette();
        if (ToolPalette::existsToolPalette() && !palette && navigationPaletteExists)
            return;
    }
    // The brush is shown only while drawing is possible: no editor open and the tape stopped.
    if (editState != NotEditing || !tapeStopped() || !hasBrushSprite() || !KCursorManager::hasCursorManager())
        return;
    const KWidePoint& screen = KCursorManager::getCursorManager().getMousePosition();
    KGraphicPoint local(static_cast<int16_t>(screen.getX()), static_cast<int16_t>(screen.getY()));
    if (hasNativeWindow())
        globalToLocal(local);
    int32_t x = local.getX(), y = local.getY();
    if (ToolPalette::existsToolPalette()) {
        // Half the size is taken off so the disc is centred on the mouse: size 32 at 100, 80 has
        // its corner at 84, 64.
        x -= brushSize() / 2;
        y -= brushSize() / 2;
    }
    const KGraphicPoint corner = toPagePoint(KWidePoint(x, y));
    placeBrushSprite(corner);
    getBrushSprite().show();
}

void TumbalWindow::hideBrushCursor()
{
    if (!hasBrushSprite())
        return;
    getBrushSprite().hide();
    redrawSprites();
}

// A dialog or another window has the user now: the brush is not left drawn
// on the page under it. The mouse coming back over the page shows it again.
bool TumbalWindow::doDeactivated(KWindowEvent&)
{
    hideBrushCursor();
    return true;
}

// --- mouse ------------------------------------------------------------------

int32_t TumbalWindow::doMouseEntered(KMouseEvent&)
{
    showBrushCursor();
    return 1;
}

int32_t TumbalWindow::doMouseExited(KMouseEvent&)
{
    if (editState == NotEditing && hasBrushSprite()) {
        getBrushSprite().hide();
        redrawSprites();
    }
    return 1;
}

int32_t TumbalWindow::doMouseDown(KMouseEvent& E)
{
    const KGraphicPoint P = toPagePoint(E.getPosition());
    const bool shift = E.getModifiers().isSet(kShift);
    // Shift makes the coming stroke a straight line along one axis. The axis is still open here;
    // constrain chooses it once the mouse has moved far enough.
    lineLock.free = !shift;
    if (shift)
        lineLock.vertical = lineLock.horizontal = lineLock.decided = false;
    if (editState == PlacingClipboard || !tapeStopped())
        return 1;
    // Until a project is shown the page's tape is a stand-in that the first
    // project replaces: a stroke drawn on it would be lost.
    if (windowMode == NoProjectTitled)
        return 1;

    auto actorAt = [&](ActorPtr& Out) {
        // Emptied first, so a miss cannot leave the actor of an earlier call behind. Sprites that
        // are not actors count as a miss.
        Out.releaseObject();
        if (!hasSpriteSystem() || !getSpriteSystem().hasSpriteLayer())
            return false;
        KSpritePtr hit;
        if (!getSpriteSystem().getSpriteLayer().getSpriteAt(P, hit))
            return false;
        if (auto* actor = dynamic_cast<Actor*>(hit.getObjectPointer()))
            Out.setObject(*actor);
        return Out.hasObject();
    };
    ActorPtr actor;
    // A press beside an open editor only closes it and draws nothing; a Shift press on an actor
    // goes on and starts a drag.
    if (editState != NotEditing) {
        closeEditors();
        if (!(shift && actorAt(actor)))
            return 1;
    }
    // A stroke or motion whose release never arrived is finished here before a new one begins.
    if (hasCurrentStroke())
        endStroke(P, 0);
    else if (hasCurrentMotion())
        endMotion(P);

    const KWidePoint& w = E.getPosition();
    if (hasSpriteSystem()) {
        const KGraphicRectangle& shown = getSpriteSystem().getSpriteSystem().getRectangle();
        // The page's right and bottom edges do not belong to it: a page at 0 and 800 wide takes x
        // 799 and refuses 800. The test uses window points because the page's rectangle is given
        // in them.
        if (w.getX() < shown.getX() || w.getY() < shown.getY() || w.getX() >= shown.getX() + shown.getWidth()
            || w.getY() >= shown.getY() + shown.getHeight())
            return 1;
    }
    if (shift && actorAt(actor)) {
        doProcessMouseDown(*actor, P);
        return KCursorManager::kTakeAndCapture;
    }
    if (E.getButton() == 1 && openEditorOnHit(P))
        return 1;
    if (editState != NotEditing)
        return 1;
    // Only the Control bit is passed on; it asks for the thin pen.
    beginStroke(P, E.getModifiers().isSet(kCtrl) ? static_cast<int32_t>(kCtrl) : 0);
    return KCursorManager::kTakeAndCapture;
}

int32_t TumbalWindow::doMouseMoved(KMouseEvent& E)
{
    const KGraphicPoint P = toPagePoint(E.getPosition());
    int32_t result = 1;
    if (!tapeStopped()) {
        if (KCursorManager::hasCursorManager())
            KCursorManager::getCursorManager().showCursor();
        restartCursorTimer();
    }
    TumbalApplication* application = editorApplication();
    // A move with no button down while something is still being drawn means the release was
    // missed, so the stroke or motion ends at the present point.
    if (application && application->isFullScreenLayout() && !E.isButtonDown() && !modalDialogOpen()) {
        result = 0;
        if (hasCurrentStroke())
            endStroke(P, 0);
        else if (hasCurrentMotion())
            endMotion(P);
    }
    if (!tapeStopped())
        return result;
    if (hasCurrentStroke()) {
        continueStroke(P, 0);
    } else if (hasCurrentMotion()) {
        continueMotion(P);
    } else if (editState == NotEditing && ToolPalette::existsToolPalette() && hasBrushSprite()) {
        const float half = static_cast<float>(brushSize()) * 0.5f;
        placeBrushSprite(KGraphicPoint(
            truncated(static_cast<float>(P.getX()) - half), truncated(static_cast<float>(P.getY()) - half)));
        // Drawn only over the page, not over the window around it.
        const KGraphicSize page = hasSpriteSystem()
            ? getSpriteSystem().getSpriteSystem().getSceneRectangle().getSize()
            : KGraphicSize(0, 0);
        const bool onPage
            = P.getX() >= 0 && P.getY() >= 0 && P.getX() < page.getWidth() && P.getY() < page.getHeight();
        KSprite& brush = getBrushSprite();
        if (!onPage && brush.isVisible()) {
            brush.hide();
            redrawSprites();
            // Remembers that leaving the page hid the brush, so coming back shows it only in that
            // case and not when something else had hidden it.
            brushOffPage = true;
        } else if (onPage && brushOffPage) {
            brushOffPage = false;
            if (!modalDialogOpen())
                brush.show();
        }
    }
    return result;
}

int32_t TumbalWindow::doMouseUp(KMouseEvent& E)
{
    if (tapeStopped() && editState == NotEditing) {
        if (hasCurrentStroke())
            endStroke(toPagePoint(E.getPosition()), 0);
        else if (hasCurrentMotion())
            endMotion(toPagePoint(E.getPosition()));
        // The clipboard's undo refers to a position in the tape, which a newly inserted element
        // can put out of date. It is cleared on each release that gets here, even when nothing was
        // drawn.
        clearClipboardUndo();
    }
    return 1;
}

void TumbalWindow::clearClipboardUndo()
{
    if (TumbalClipboard::hasTumbalClipboard())
        TumbalClipboard::getTumbalClipboard().clearUndo();
}

// --- strokes ----------------------------------------------------------------

void TumbalWindow::beginStroke(const KGraphicPoint& P, int32_t Modifiers)
{
    const bool thin = (Modifiers & kCtrl) != 0;
    int16_t size = brushSize();
    if (hasCurrentStroke())
        endStroke(P, 0);
    // Control draws this one stroke at size 1. The palette's size, say 32, is kept in
    // savedBrushSize, and endStroke sets it back.
    if (thin && ToolPalette::existsToolPalette()) {
        savedBrushSize = size;
        ToolPalette::getToolPalette().changeBrushSize(1);
        thinPen = true;
        size = 1;
    } else {
        thinPen = false;
    }
    // Centred on the point: size 8 at 100, 50 covers 96 to 104 across and 46 to 54 down. At size 1
    // the half is 0 and the dot sits on the point itself.
    const KGraphicRectangle dot(
        static_cast<int16_t>(P.getX() - size / 2), static_cast<int16_t>(P.getY() - size / 2), size, size);
    const KColor color = brushColor();
    StrokePtr stroke(new Stroke());
    stroke->setPenSize(size);
    stroke->setColor(color);
    setCurrentStroke(*stroke);
    // constrain measures from this start and holds one coordinate on it, and endStroke falls back
    // to it for a line without an axis.
    strokeStartX = P.getX();
    strokeStartY = P.getY();

    placeBrushSprite(KGraphicPoint(dot.getX(), dot.getY()));
    // The stroke is painted into the page while it is drawn, so its insertion later needs no
    // redraw.
    if (KImage* page = pageImage()) {
        KGraphicDevice& device = page->getGraphicDevice();
        device.setPenMode(0);
        device.setForeColor(color);
        device.paintOval(dot);
        getSpriteSystem().invalidateRectangle(dot);
    }
    stroke->addPoint(P.getX(), P.getY());
    lastMousePoint = KAnimationPoint(P.getX(), P.getY());
    // Thicker pens record fewer points: size 32 gives a spacing of 4, size 8 gives 1, and anything
    // thinner is raised from 0 to 1.
    pointSpacing = std::max<int16_t>(static_cast<int16_t>(size / 8), 1);
    lineLock.vertical = lineLock.horizontal = lineLock.decided = false;
}

bool TumbalWindow::constrain(const KGraphicPoint& P, KGraphicPoint& Q)
{
    Q = P;
    if (lineLock.free)
        return true;
    // With a start at 100, 100, the point 103, 104 is still inside the dead zone and gives false.
    // The point 110, 106 chooses horizontal and Q becomes 110, 100. Equal distances choose
    // vertical, and the choice then holds for the rest of the stroke.
    const int32_t dx = std::abs(P.getX() - strokeStartX);
    const int32_t dy = std::abs(P.getY() - strokeStartY);
    if (!lineLock.decided) {
        if (dx <= kAxisDeadZone && dy <= kAxisDeadZone)
            return false;
        lineLock.horizontal = dx > dy;
        lineLock.vertical = !lineLock.horizontal;
        lineLock.decided = true;
    }
    if (lineLock.vertical)
        Q = KGraphicPoint(strokeStartX, P.getY());
    else if (lineLock.horizontal)
        Q = KGraphicPoint(P.getX(), strokeStartY);
    return true;
}

void TumbalWindow::continueStroke(const KGraphicPoint& P, int32_t)
{
    if (!hasCurrentStroke() || !tapeStopped())
        return;
    KGraphicPoint Q;
    if (!constrain(P, Q))
        return;
    Stroke& stroke = getCurrentStroke();
    const int16_t size = stroke.getPenWidth();
    const KGraphicPoint last(truncated(lastMousePoint.getX()), truncated(lastMousePoint.getY()));
    // Either axis must differ by more than the spacing, so with 4 a move of 5 counts. Smaller
    // moves leave lastMousePoint alone and add up until they are enough.
    if (std::abs(Q.getX() - last.getX()) > pointSpacing || std::abs(Q.getY() - last.getY()) > pointSpacing) {
        stroke.addPoint(Q.getX(), Q.getY());
        if (KImage* page = pageImage()) {
            KGraphicDevice& device = page->getGraphicDevice();
            device.setPenMode(0);
            device.setForeColor(stroke.getColor());
            // A page image exists only with a sprite system, so no separate test is needed here.
            KSpriteSystemPtr sprites(getSpriteSystem().getSpriteSystem());
            Stroke::drawSegment(device, last, Q, size, sprites);
        }
        lastMousePoint = KAnimationPoint(Q.getX(), Q.getY());
    }
    // The brush follows the real mouse point P, even while a straight line keeps Q on its axis.
    placeBrushSprite(
        KGraphicPoint(static_cast<int16_t>(P.getX() - size / 2), static_cast<int16_t>(P.getY() - size / 2)));
}

void TumbalWindow::endStroke(const KGraphicPoint& P, int32_t)
{
    if (!hasCurrentStroke())
        return;
    KGraphicPoint Q;
    // A straight line released before it chose its axis ends where it
    // began, as a dot, instead of staying open for the next press.
    if (!constrain(P, Q))
        Q = KGraphicPoint(strokeStartX, strokeStartY);
    // Holds the stroke after resetCurrentStroke, until the tape has it.
    StrokePtr stroke(getCurrentStroke());
    const int16_t size = stroke->getPenWidth();
    // The end point is added without the spacing test, so a click without a move gives a stroke of
    // two equal points.
    stroke->addPoint(Q.getX(), Q.getY());
    const KGraphicPoint last(truncated(lastMousePoint.getX()), truncated(lastMousePoint.getY()));
    if (KImage* page = pageImage()) {
        KGraphicDevice& device = page->getGraphicDevice();
        device.setPenMode(0);
        device.setForeColor(stroke->getColor());
        KSpriteSystemPtr sprites(getSpriteSystem().getSpriteSystem());
        Stroke::drawSegment(device, last, Q, size, sprites);
    }
    lastMousePoint = KAnimationPoint(Q.getX(), Q.getY());
    placeBrushSprite(
        KGraphicPoint(static_cast<int16_t>(P.getX() - size / 2), static_cast<int16_t>(P.getY() - size / 2)));

    // The stroke stops being current before the insertion, so an endStroke called from there
    // returns at once and cannot insert it twice.
    resetCurrentStroke();
    if (hasTape()) {
        getTape().insertTapeObject(*stroke);
        refreshCurrentElement(false);
        if (TapePreview::existsTapePreview())
            TapePreview::getTapePreview().requestUpdate();
    }
    if (thinPen) {
        if (ToolPalette::existsToolPalette())
            ToolPalette::getToolPalette().changeBrushSize(savedBrushSize);
        thinPen = false;
    }
}

void TumbalWindow::doProcessMouseDown(Actor& A, const KGraphicPoint& P)
{
    // A stroke and a motion must not be open together: the stroke is finished, the error reported
    // and no motion started.
    if (hasCurrentStroke()) {
        endStroke(P, 0);
        knsFatalError("TumbalWindow::doProcessMouseDown", "hasCurrentStroke() Must be NULL!");
        return;
    }
    ActorMotionPtr motion(new ActorMotion());
    setCurrentMotion(*motion);
    const KAnimationPoint& at = A.getPosition();
    // Keeps the actor from jumping to the mouse: an actor at 200, 120 pressed at 215, 130 gives an
    // offset of 15, 10, which is taken off each later point.
    grabOffset = KGraphicPoint(truncated(float(P.getX()) - at.getX()), truncated(float(P.getY()) - at.getY()));
    lastMousePoint = KAnimationPoint(P.getX(), P.getY());
    // The motion begins at the place where the actor stands, not at the point pressed.
    motion->addPoint(truncated(at.getX()), truncated(at.getY()));
    motion->setActorName(A.getName());
    pointSpacing = 4;
    if (hasBrushSprite()) {
        getBrushSprite().hide();
        redrawSprites();
    }
}

namespace {

// The actor of the recorded motion, from the window tape's list.
void moveRecordedActor(Tape& T, const KString& Name, const KGraphicPoint& N)
{
    ActorPtr a;
    // The motion knows its actor by name only. When the tape has no such actor nothing moves, but
    // the motion's points are still recorded.
    if (T.findActor(Name, a))
        a->setPosition(float(N.getX()), float(N.getY()));
}

}

void TumbalWindow::continueMotion(const KGraphicPoint& P)
{
    if (!hasCurrentMotion() || !hasTape())
        return;
    // Takes the grab offset off: with 15, 10 a mouse at 240, 150 puts the actor at 225, 140.
    const KGraphicPoint N(static_cast<int16_t>(P.getX() - grabOffset.getX()),
        static_cast<int16_t>(P.getY() - grabOffset.getY()));
    const KGraphicPoint last(truncated(lastMousePoint.getX()), truncated(lastMousePoint.getY()));
    // Moves of up to 4 in both directions are left out, which keeps the recorded path short.
    if (std::abs(N.getX() - last.getX()) <= pointSpacing && std::abs(N.getY() - last.getY()) <= pointSpacing)
        return;
    ActorMotion& motion = getCurrentMotion();
    moveRecordedActor(getTape(), motion.getActorName(), N);
    motion.addPoint(N.getX(), N.getY());
    lastMousePoint = KAnimationPoint(N.getX(), N.getY());
}

void TumbalWindow::endMotion(const KGraphicPoint& P)
{
    if (!hasCurrentMotion())
        return;
    ActorMotionPtr motion(getCurrentMotion());
    // Cleared first, so a nested call finds no open motion; the local reference carries it to the
    // tape.
    resetCurrentMotion();
    const KGraphicPoint N(static_cast<int16_t>(P.getX() - grabOffset.getX()),
        static_cast<int16_t>(P.getY() - grabOffset.getY()));
    // The last position is recorded however small the move was, so the motion ends where the actor
    // was let go.
    motion->addPoint(N.getX(), N.getY());
    if (hasTape()) {
        moveRecordedActor(getTape(), motion->getActorName(), N);
        getTape().insertTapeObject(*motion);
        refreshCurrentElement(false);
        if (TapePreview::existsTapePreview())
            TapePreview::getTapePreview().requestUpdate();
    }
    lastMousePoint = KAnimationPoint(P.getX(), P.getY());
    // doProcessMouseDown hid the brush for the drag; it comes back here if drawing is possible.
    showBrushCursor();
}
