/*
 * Fits controls by comparing frames from before and after. A control fits its own text, makeRoom
 * turns its growth in width into a shift of its neighbours, and widenToHold compares all top-level
 * frames with a saved list to find how wide the window must become. The saved frames therefore
 * have to be taken before anything is fitted, and the list of controls must keep its order until
 * they are compared. Room is made sideways: neighbours change their left edge, parents and windows
 * their width.
 */
#include "controls/KControlFitting.h"

#include "controls/KControl.h"
#include "controls/KControlsLayer.h"
#include "controls/KLabelColumn.h"
#include "core/KBag.h"
#include "kernel/KNativeDisplay.h"
#include "platform/NativeControls.h"
#include "ui/KDialog.h"

#include <algorithm>
#include <vector>

namespace {

// A dialog's body keeps 16 pixels to its right edge, its standard buttons
// 10, as the dialog placed them.
constexpr int32_t kBodyMargin = 16;
constexpr int32_t kButtonMargin = 10;

// The sum is kept in 32 bits: an x of 30000 with a width of 10000 ends at 40000, which int16_t
// cannot hold.
int32_t rightOf(const KGraphicRectangle& R) { return int32_t(R.getX()) + R.getWidth(); }
int32_t bottomOf(const KGraphicRectangle& R) { return int32_t(R.getY()) + R.getHeight(); }

// Null when the window has no controls layer or the layer is of another class; callers then leave
// the window as it is.
KControlsLayer* controlsLayerOf(const KWindow& W)
{
    KLayerPtr L;
    return W.getControlsLayer(L) ? dynamic_cast<KControlsLayer*>(L.getObjectPointer()) : nullptr;
}

// D is null for a window that is no dialog. Buttons are compared by address, and each is asked for
// after the dialog has confirmed that it exists.
bool isStandardButton(const KDialog* D, const KControl& C)
{
    if (!D)
        return false;
    return (D->hasOKButton() && &D->getOKButton() == &C)
        || (D->hasCancelButton() && &D->getCancelButton() == &C)
        || (D->hasApplyButton() && &D->getApplyButton() == &C);
}

}

bool KControlFitting::fitOne(KBag& Siblings, KControl& C)
{
    const KGraphicRectangle before = C.getFrame();
    C.fitText();
    makeRoom(Siblings, C, before);
    return C.getFrame() != before;
}

void KControlFitting::makeRoom(KBag& Siblings, const KControl& C, const KGraphicRectangle& Before)
{
    // With an old frame from x 10 and 80 wide, and a new width of 100, the growth is 20: a level
    // neighbour at x 89 or beyond moves right by 20, one at x 88 stays. A control that shrank or
    // kept its width moves nothing, so gaps are not closed.
    const int32_t grown = int32_t(C.getWidth()) - Before.getWidth();
    if (grown <= 0)
        return;
    // Level with the old frame and starting where it ended (a pixel of
    // overlap allowed): those stood beside it.
    for (int32_t i = 0; i < Siblings.getSize(); ++i) {
        auto* other = dynamic_cast<KControl*>(&Siblings.getAt(i));
        if (!other || other == &C)
            continue;
        const KGraphicRectangle f = other->getFrame();
        // The two vertical spans must really overlap. For an old frame from y 20 to 40, a
        // neighbour starting at 39 is level and one starting at 40 belongs to the next row.
        const bool level = f.getY() < bottomOf(Before) && bottomOf(f) > Before.getY();
        if (level && f.getX() >= rightOf(Before) - 1)
            other->setLeft(static_cast<int16_t>(f.getX() + grown));
    }
}

bool KControlFitting::fitAmong(KBag& Siblings)
{
    // Left edge and label width are recorded before any fitting, because whether two compounds
    // stood aligned can be told from the original layout alone.
    struct Column {
        KControl* control;
        KLabelColumn* column;
        int16_t left;
        uint16_t labelWidth;
    };
    std::vector<Column> columns;
    for (int32_t i = 0; i < Siblings.getSize(); ++i) {
        auto* control = dynamic_cast<KControl*>(&Siblings.getAt(i));
        // A sibling that is no control gives null here, and the cast of a null pointer is null
        // again, so one test covers both cases.
        if (auto* column = dynamic_cast<KLabelColumn*>(control))
            columns.push_back({ control, column, control->getLeft(), column->getLabelWidth() });
    }
    bool changed = false;
    // fitOne stands left of the || so that it runs for each control; the other way round, the
    // first change would stop the rest from being fitted.
    for (int32_t i = 0; i < Siblings.getSize(); ++i)
        if (auto* control = dynamic_cast<KControl*>(&Siblings.getAt(i)))
            changed = fitOne(Siblings, *control) || changed;
    // A widened label column widens the column of every compound that
    // stood aligned with it.
    for (const Column& c : columns) {
        // Two labels of width 60 at the same left edge are one column: if the first has grown to
        // 85, the second is widened by 25 to match. A label at another left edge, or of another
        // original width, is not counted.
        int32_t widest = c.column->getLabelWidth();
        for (const Column& other : columns)
            if (other.left == c.left && other.labelWidth == c.labelWidth)
                widest = std::max<int32_t>(widest, other.column->getLabelWidth());
        if (widest > c.column->getLabelWidth()) {
            // Taken afresh, since the first pass may already have grown this control and moved its
            // neighbours; measuring from the older frame would move them for that growth a second
            // time.
            const KGraphicRectangle before = c.control->getFrame();
            c.column->widenLabel(widest - c.column->getLabelWidth());
            makeRoom(Siblings, *c.control, before);
            changed = true;
        }
    }
    return changed;
}

bool KControlFitting::fitChildren(KControl& Parent, int16_t Margin)
{
    // The result is dropped on purpose of the return value: children may have changed without the
    // parent growing, and the caller is told of the parent alone.
    fitAmong(Parent.getChildren());
    int32_t needed = 0;
    const KBag& children = Parent.getChildren();
    for (int32_t i = 0; i < children.getSize(); ++i)
        if (const auto* child = dynamic_cast<const KControl*>(&children.getAt(i)))
            needed = std::max(needed, rightOf(child->getFrame()) + Margin);
    // A child ending at 150 with a margin of 10 needs 160: a parent 140 wide grows to 160, one
    // already 160 wide stays. Without children the need is 0 and nothing changes.
    if (needed <= Parent.getWidth())
        return false;
    // Capped before the cast, which would otherwise turn a width above 32767 negative.
    Parent.setWidth(static_cast<int16_t>(std::min<int32_t>(needed, INT16_MAX)));
    return true;
}

void KControlFitting::fitWindow(KWindow& W)
{
    KControlsLayer* layer = controlsLayerOf(W);
    if (!layer)
        return;
    const std::vector<KGraphicRectangle> before = framesOf(layer->getControls());
    fitAmong(layer->getControls());
    widenToHold(W, before);
}

void KControlFitting::fitAdded(KWindow& W, KControl& C)
{
    KControlsLayer* layer = controlsLayerOf(W);
    // Applies to top-level controls; one nested in a parent is not in the layer's own list and is
    // left alone.
    if (!layer || !layer->getControls().has(C))
        return;
    const std::vector<KGraphicRectangle> before = framesOf(layer->getControls());
    if (fitOne(layer->getControls(), C))
        widenToHold(W, before);
}

std::vector<KGraphicRectangle> KControlFitting::framesOf(const KBag& Controls)
{
    std::vector<KGraphicRectangle> frames;
    for (int32_t i = 0; i < Controls.getSize(); ++i) {
        const auto* control = dynamic_cast<const KControl*>(&Controls.getAt(i));
        // An entry that is no control still gets an empty frame, so that positions here match
        // positions in the bag.
        frames.push_back(control ? control->getFrame() : KGraphicRectangle());
    }
    return frames;
}

void KControlFitting::widenToHold(KWindow& W, const std::vector<KGraphicRectangle>& Before)
{
    KControlsLayer* layer = controlsLayerOf(W);
    if (!layer)
        return;
    // Null for a plain window, which then skips the title and the standard buttons.
    auto* dialog = dynamic_cast<KDialog*>(&W);
    const KGraphicRectangle frame = W.getFrameRectangle();
    const KBag& controls = layer->getControls();
    // Only what the fitting moved or grew asks for room: where a layout
    // keeps less than the margin, that is the dialog's own.
    int32_t needed = frame.getWidth();
    bool buttonsMoved = false;
    // Frames are matched by position, so the shorter of the two lists sets the limit.
    for (int32_t i = 0; i < controls.getSize() && i < int32_t(Before.size()); ++i) {
        const auto* control = dynamic_cast<const KControl*>(&controls.getAt(i));
        if (!control || !control->isVisible() || control->getFrame() == Before[size_t(i)])
            continue;
        const bool button = isStandardButton(dialog, *control);
        buttonsMoved = buttonsMoved || button;
        // In a window 300 wide, a body control now ending at 310 asks for 326, a standard button
        // ending there for 320; the largest request wins.
        needed = std::max(needed, rightOf(control->getFrame()) + (button ? kButtonMargin : kBodyMargin));
    }
    if (dialog && W.getNativeWindow())
        needed = std::max(needed, platform::windowTitleFittingWidth(W.getNativeWindow()));
    // No wider than the screen, but a window that already was wider keeps its width instead of
    // being cut down.
    needed = std::min(needed, std::max<int32_t>(knsGetScreenWidth(), frame.getWidth()));
    const int32_t grown = needed - frame.getWidth();
    if (grown <= 0)
        return;
    // The standard buttons keep their place at the right edge, unless the
    // fitting already moved their row.
    if (dialog && !buttonsMoved)
        for (int32_t i = 0; i < controls.getSize(); ++i)
            if (auto* control = dynamic_cast<KControl*>(&controls.getAt(i));
                control && isStandardButton(dialog, *control))
                control->setLeft(static_cast<int16_t>(control->getLeft() + grown));
    // Widened about its centre, and kept on the screen.
    KGraphicRectangle R = frame;
    R.setWidth(static_cast<int16_t>(needed));
    // Half of the growth goes to the left: a window at x 100 that grows by 26 moves to 87. The
    // clamp then keeps the left edge from going below 0 and the right edge within the screen
    // width.
    const int32_t left = std::clamp<int32_t>(
        frame.getX() - grown / 2, 0, std::max<int32_t>(0, knsGetScreenWidth() - needed));
    R.setX(static_cast<int16_t>(left));
    W.setFrame(R);
}
