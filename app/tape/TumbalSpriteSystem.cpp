/*
 * Shows the page through a sprite system with layers for actors, tools and the edit frame, and
 * decides who receives the mouse. The mouse methods go through route, which shifts a copy of the
 * event to page coordinates and picks the edit layer or the playing tape. mouseDown may take the
 * mouse capture and mouseUp gives it back, with captured as the link between them. The two
 * beginEdit methods fill the same edit frame with a picture or a live control, and only the
 * control pauses the sprite system; endEdit resumes it.
 */
#include "app/tape/TumbalSpriteSystem.h"

#include "controls/KControl.h"
#include "core/KBag.h"
#include "kernel/KCursorManager.h"
#include "kernel/KMouseEvent.h"
#include "ui/KWindow.h"

#include <algorithm>

K_DEFINE_CLASS(TumbalSpriteSystem)

TumbalSpriteSystem::TumbalSpriteSystem()
    : spriteSystem(new KSpriteSystem())
{
    spriteLayer = new KSpriteLayer();
    spriteSystem->addLayer(*spriteLayer);
    toolSpriteLayer = new KSpriteLayer();
    spriteSystem->addLayer(*toolSpriteLayer);
    // The edit layer is added last so that it lies in front; addSpriteLayer restores this order
    // after each later addition.
    editLayer = new EditSpriteLayer();
    spriteSystem->addLayer(*editLayer);
}

TumbalSpriteSystem::~TumbalSpriteSystem()
{
    tape.releaseObject();
    // The layers leave the sprite system while this view's pointers still hold them, and the
    // pointers are released afterwards.
    if (spriteSystem.hasObject())
        spriteSystem->removeAllLayers();
    editLayer.releaseObject();
    spriteSystem.releaseObject();
    toolSpriteLayer.releaseObject();
    spriteLayer.releaseObject();
}

void TumbalSpriteSystem::invalidate() { spriteSystem->redrawAll(); }

// The window asks in its own coordinates; the frame lives on the page.
KGraphicPoint TumbalSpriteSystem::toPagePoint(int32_t X, int32_t Y) const
{
    // With the page shown at (100, 50), the window point (130, 70) becomes (30, 20). The
    // difference is clamped before it is narrowed to 16 bits: 39900 becomes 32767 instead of
    // wrapping to a negative number.
    const KGraphicRectangle& shown = spriteSystem->getRectangle();
    auto to16 = [](int32_t V) { return static_cast<int16_t>(std::clamp<int32_t>(V, INT16_MIN, INT16_MAX)); };
    return KGraphicPoint(to16(X - shown.getX()), to16(Y - shown.getY()));
}

bool TumbalSpriteSystem::containsPoint(const KWidePoint& P) const
{
    return editLayer->containsPoint(toPagePoint(P.getX(), P.getY()));
}

bool TumbalSpriteSystem::hitTest(const KGraphicPoint& P) { return editLayer->containsPoint(toPagePoint(P.getX(), P.getY())); }

void TumbalSpriteSystem::collectFocusable(KBag& B)
{
    // The view takes part in the focus order only while something is being edited.
    if (editLayer->isActive())
        B.append(*this);
}

KGraphicRectangle TumbalSpriteSystem::getBounds() const { return KGraphicRectangle(); }

bool TumbalSpriteSystem::getSpriteLayer(KSpriteLayerPtr& P) const
{
    // P is emptied first, so the answer tells of this view's layer and not of one P held before.
    P.releaseObject();
    if (spriteLayer.hasObject())
        P = spriteLayer;
    return P.hasObject();
}

bool TumbalSpriteSystem::getToolSpriteLayer(KSpriteLayerPtr& P) const
{
    P.releaseObject();
    if (toolSpriteLayer.hasObject())
        P = toolSpriteLayer;
    return P.hasObject();
}

void TumbalSpriteSystem::addSpriteLayer(KSpriteLayer& L)
{
    spriteSystem->addLayer(L);
    spriteSystem->bringLayerToFront(*editLayer);
}

void TumbalSpriteSystem::removeSpriteLayer(KSpriteLayer& L) { spriteSystem->removeLayer(L); }

// Steps 1-5 of every mouse operation: a copy in page coordinates goes to the
// edit frame while it is active, else to the tape while it plays.
template <class Frame, class Play>
int32_t TumbalSpriteSystem::route(KMouseEvent& Event, Frame frame, Play play)
{
    // The caller's event keeps its window position, and the copy lives until the chosen receiver
    // has answered.
    KPtrOf<KMouseEvent, KThingPtr> copy(new KMouseEvent(Event));
    const KGraphicRectangle& shown = spriteSystem->getRectangle();
    const KWidePoint& where = Event.getPosition();
    copy->setPosition(KWidePoint(where.getX() - shown.getX(), where.getY() - shown.getY()));
    // Editing is asked first, so a playing tape gets no mouse events while the edit frame is
    // active. With neither, the answer is 0.
    if (editLayer->isActive())
        return frame(*copy);
    if (tape.hasObject() && tape->isPlaying())
        return play(*copy);
    return 0;
}

int32_t TumbalSpriteSystem::mouseDown(KMouseEvent& Event)
{
    const int32_t answer = route(
        Event, [&](KMouseEvent& E) { return editLayer->mouseDown(E); },
        [&](KMouseEvent& E) { return tape->onMouseDown(E); });
    // captured is set only when the capture was really taken, because mouseUp relies on it to free
    // a press that has lost its receiver.
    if (answer == 4 && hasWindow() && KCursorManager::hasCursorManager()) {
        KCursorManager::getCursorManager().setCaptureWindow(getWindow());
        captured = true;
    }
    return answer;
}

int32_t TumbalSpriteSystem::mouseDrag(KMouseEvent& Event)
{
    // The button's state decides here, so callers need not tell a drag from a plain move.
    return Event.isButtonDown() ? mouseDragged(Event) : mouseMoved(Event);
}

int32_t TumbalSpriteSystem::mouseDragged(KMouseEvent& Event)
{
    return route(
        Event, [&](KMouseEvent& E) { return editLayer->mouseDragged(E); },
        [&](KMouseEvent& E) { return tape->onMouseDrag(E); });
}

int32_t TumbalSpriteSystem::mouseMoved(KMouseEvent& Event)
{
    return route(
        Event, [&](KMouseEvent& E) { return editLayer->mouseMoved(E); },
        [&](KMouseEvent& E) { return tape->onMouseMove(E); });
}

// The capture ends before the release goes on, so that the release reaches
// its receiver also when the pointer has left the window. A capture taken by
// a press is freed also when the play ended in between.
int32_t TumbalSpriteSystem::mouseUp(KMouseEvent& Event)
{
    auto release = [this] {
        captured = false;
        if (KCursorManager::hasCursorManager())
            KCursorManager::getCursorManager().releaseCaptureWindow();
    };
    // route would call neither receiver in this case, and the capture is otherwise freed only
    // inside their two functions, so the mouse would stay with the window.
    if (captured && !editLayer->isActive() && !(tape.hasObject() && tape->isPlaying())) {
        release();
        return 0;
    }
    return route(
        Event,
        [&](KMouseEvent& E) {
            // route has already chosen the receiver, so freeing the capture first does not change
            // where the release goes.
            release();
            return editLayer->mouseUp(E);
        },
        [&](KMouseEvent& E) {
            release();
            return tape->onMouseUp(E);
        });
}

void TumbalSpriteSystem::beginEdit(const KGraphicRectangle& R, KGraphicObject& Picture)
{
    EditSprite& frame = editLayer->getEditSprite();
    frame.setEditRectangle(R);
    // A second begin replaces the content: a control shown before goes,
    // and the clock it had paused runs again.
    if (frame.hasControl()) {
        frame.releaseControl();
        // Matches the pause made when the control was shown; a picture is edited with the clock
        // running.
        spriteSystem->resume();
    }
    frame.setGraphicObject(Picture);
    editLayer->setActive(true);
    spriteSystem->redrawAll();
}

void TumbalSpriteSystem::beginEdit(const KGraphicRectangle& R, KControl& Control)
{
    EditSprite& frame = editLayer->getEditSprite();
    frame.setEditRectangle(R);
    // A picture from an earlier edit goes first, so that the frame holds only the control.
    frame.releaseGraphicObject();
    frame.setControl(Control);
    editLayer->setActive(true);
    spriteSystem->pause();
    spriteSystem->redrawAll();
    // Comes after the page's redraw, so that the control is painted again over the newly drawn
    // page.
    Control.invalidate();
}

KGraphicRectangle& TumbalSpriteSystem::endEdit(KGraphicRectangle& Out)
{
    editLayer->deactivate();
    spriteSystem->resume();
    spriteSystem->redrawAll();
    // The rectangle is read after the frame is deactivated, so deactivate must leave it in place.
    // The answer is the caller's own Out, not a reference into the edit layer.
    Out = editLayer->getEditRectangle();
    return Out;
}
