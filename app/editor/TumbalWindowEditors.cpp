/*
 * Opens and closes the in-place editors, which all borrow the sprite system's single edit frame,
 * so only one can be open at a time. An opener checks editState, hides the brush, passes a page
 * rectangle and a picture or field to beginEdit and sets its own state. The closer for that state
 * takes the final rectangle from endEdit and stores it in the element, or pastes the clipboard by
 * it. Closers look the current tape element up again, so it must not change while an editor is
 * open.
 */
#include "app/editor/TumbalWindow.h"

#include "graphics/KAlphaImage.h"

#include "app/editor/TapePreview.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalClipboard.h"
#include "app/tape/ActorAction.h"
#include "app/tape/TapeGraphicObject.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/TumbalMovie.h"
#include "app/tape/TumbalText.h"
#include "core/KError.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KTextBlock.h"
#include "kernel/KApplication.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KMovie.h"
#include "ui/KMenu.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuManager.h"
#include "ui/KWindowManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Presses this close around an element still hit it.
constexpr int32_t kHitMargin = 6;
// The placement frame keeps this much of the window free around it.
constexpr int32_t kPlacementMargin = 128;
// An actor frame stops at this size while the preference limits it.
constexpr int16_t kActorMaximumWidth = 320;
constexpr int16_t kActorMaximumHeight = 240;

// Cuts toward zero and stops at the 16-bit limits instead of wrapping: 12.9 gives 12, -12.9 gives
// -12 and 40000 gives 32767.
int16_t to16(double V) { return static_cast<int16_t>(std::clamp(std::trunc(V), -32768.0, 32767.0)); }

TumbalApplication* editorApplication()
{
    return dynamic_cast<TumbalApplication*>(KApplication::getApplication());
}

void updatePreview()
{
    if (TapePreview::existsTapePreview())
        TapePreview::getTapePreview().requestUpdate();
}

// The bar's "Format" menu, which only a text edited in place enables.
void enableFormatMenu(bool On)
{
    if (!KMenuManager::hasMenuManager() || !KMenuManager::getMenuManager().hasMenuBar())
        return;
    KMenuPtr menu;
    if (!KMenuManager::getMenuManager().getMenuBar().getMenuWithTitle(KApplication::translate("Format"), menu))
        return;
    if (On)
        menu->enable();
    else
        menu->disable();
}

// Where an actor stands on the page: its position and its first image's
// size times its scale, each cut toward zero.
KGraphicRectangle actorRectangle(Actor& A)
{
    const KAnimationPoint at = A.getPosition();
    const KAnimationVector scale = A.getScale();
    const KGraphicSize size = A.getSize();
    return KGraphicRectangle(to16(at.getX()), to16(at.getY()), to16(scale.getX() * size.getWidth()),
        to16(scale.getY() * size.getHeight()));
}

// The left and top edges count as inside, the right and bottom ones do not: an element at x 10, 20
// wide, is hit from x 4 to 35.
bool grownContains(const KGraphicRectangle& R, const KGraphicPoint& P)
{
    const int32_t left = R.getX() - kHitMargin, top = R.getY() - kHitMargin;
    const int32_t right = R.getX() + R.getWidth() + kHitMargin, bottom = R.getY() + R.getHeight() + kHitMargin;
    return P.getX() >= left && P.getX() < right && P.getY() >= top && P.getY() < bottom;
}

// The opener's refusal while another editor is open; its texts are shown
// as they are, untranslated.
bool refuseWhileEditing(const TumbalWindow& W, const char* Caption, const char* Text)
{
    if (!W.isEditing())
        return false;
    knsAlert(Caption, Text);
    return true;
}

// Flips the picture itself, so it is called on freshly loaded pictures only and not on
// missingImage, which the editors share.
void flipLikeTheElement(KImage& Picture, const TumbalImage& E)
{
    if (E.isFlippedHorizontally())
        Picture.flipHorizontal();
    if (E.isFlippedVertically())
        Picture.flipVertical();
}

}

// --- opening on a press -------------------------------------------------------

bool TumbalWindow::openEditorOnHit(const KGraphicPoint& P)
{
    // Only the tape's current element can be opened by a press. A true result means that the press
    // hit it, even if the opener then declines.
    if (!hasTape() || !getTape().hasCurrentTapeObject())
        return false;
    TapeObject& element = getTape().getCurrentTapeObject();
    switch (element.getType()) {
    case TapeObject::kText:
        if (hasEditField() || !grownContains(element.getBounds(), P))
            return false;
        if (auto* text = dynamic_cast<TumbalText*>(&element))
            startEditText(*text);
        return true;
    case TapeObject::kImage:
        if (!grownContains(element.getBounds(), P))
            return false;
        if (auto* image = dynamic_cast<TumbalImage*>(&element))
            openEditImage(*image);
        return true;
    case TapeObject::kMovie:
        if (!grownContains(element.getBounds(), P))
            return false;
        if (auto* movie = dynamic_cast<TumbalMovie*>(&element))
            openEditMovie(*movie);
        return true;
    case TapeObject::kActorAction: {
        auto* action = dynamic_cast<ActorAction*>(&element);
        // The order of the tests matters: the cast comes before the action is used, and findActor
        // fills the pointer before actorRectangle reads through it. An exit has no place to edit.
        ActorPtr actor;
        if (!action || action->getKind() == ActorAction::kExit
            || !getTape().findActor(action->getActorName(), actor) || !grownContains(actorRectangle(*actor), P))
            return false;
        startEditActor(action->getActorName(), action->getKind());
        return true;
    }
    default:
        return false;
    }
}

// --- image and movie frames -------------------------------------------------------

void TumbalWindow::openEditImage(TumbalImage& E)
{
    // The frame shows a picture built the way the element asks for: the placeholder for an absent
    // file, a masked picture when white is transparent, otherwise the plain file. A refusal
    // returns before the project is marked modified.
    if (refuseWhileEditing(*this, "TumbalWindow::openEditImage", "EditImage Already Open!") || !hasSpriteSystem())
        return;
    setModified();
    hideBrushCursor();
    const KFileReference file(E.getFileReference());
    KImagePtr picture;
    if (!file.doesExist()) {
        picture = missingImage;
    } else if (E.isTransparentWhite()) {
        // The file is loaded twice because the second copy is turned into the mask, while the
        // first keeps the colours.
        KAlphaImagePtr alpha(new KAlphaImage());
        alpha->createFromFile(file);
        KImagePtr mask(new KImage());
        mask->createFromFile(file);
        // Clamped before it is narrowed, so a negative threshold becomes 0 rather than a large
        // 16-bit number.
        const auto level = static_cast<uint16_t>(std::clamp(E.getThreshold(), int32_t(0), TumbalImage::kOnlyPureWhite));
        int32_t mode = 0;
        if (E.hasBlurFilter()) {
            mask->makeBlurredThresholdMask(level);
            mode = 2;
        } else {
            mask->makeThresholdMask(level);
        }
        alpha->setAlphaMode(mode);
        alpha->setMaskImage(*mask);
        flipLikeTheElement(*alpha, E);
        picture = alpha;
    } else {
        picture = new KImage();
        picture->createFromFile(file);
        flipLikeTheElement(*picture, E);
    }
    getSpriteSystem().beginEdit(E.getRectangle(), *picture);
    editState = EditingImage;
    // The edit frame stands in for the element until commitPictureFrame enables it again.
    E.disable();
    refreshCurrentElement(true);
}

void TumbalWindow::openEditMovie(TumbalMovie& E)
{
    if (refuseWhileEditing(*this, "TumbalWindow::openEditMovie", "EditMovie Already Open!") || !hasSpriteSystem())
        return;
    setModified();
    hideBrushCursor();
    const KFileReference file(E.getFileReference());
    // Starts as the placeholder and is replaced only once a real frame has been drawn, so each
    // failing case falls through to it.
    KImagePtr picture(missingImage);
    if (file.doesExist()) {
        KMoviePtr movie(new KMovie());
        movie->createFromFile(file);
        movie->load();
        const KGraphicSize size = movie->getNaturalSize();
        // A movie no engine can open shows as missing, as an absent one.
        if (size.getWidth() > 0 && size.getHeight() > 0) {
            KImagePtr frame(new KImage());
            frame->create(size);
            movie->drawFrame(frame->getGraphicDevice(), KGraphicRectangle(0, 0, size.getWidth(), size.getHeight()));
            picture = frame;
        }
        // The frame picture is a separate image, so the movie can be unloaded before the edit
        // begins.
        movie->unload();
    }
    getSpriteSystem().beginEdit(E.getRectangle(), *picture);
    E.disable();
    editState = EditingMovie;
    refreshCurrentElement(true);
}

// Shared end of the image and movie editors, which differ only in how their picture was made. The
// new bounds are stored before the element is enabled, and the drawn flags are cleared before the
// refresh so that it finds them cleared.
void TumbalWindow::commitPictureFrame()
{
    KGraphicRectangle r;
    if (hasSpriteSystem())
        getSpriteSystem().endEdit(r);
    if (hasTape() && getTape().hasCurrentTapeObject())
        if (auto* element = dynamic_cast<TapeGraphicObject*>(&getTape().getCurrentTapeObject())) {
            element->setBounds(r);
            element->enable();
        }
    editState = NotEditing;
    showBrushCursor();
    if (hasTape())
        getTape().clearDrawnFlagsUntilNextPage(getTape().getPosition(), false);
    refreshCurrentElement(true);
    updatePreview();
}

void TumbalWindow::closeEditImage()
{
    // The test of its own state lets closeEditors call the closers one after another.
    if (editState == EditingImage)
        commitPictureFrame();
}

void TumbalWindow::closeEditMovie()
{
    if (editState == EditingMovie)
        commitPictureFrame();
}

// --- text field -----------------------------------------------------------------

void TumbalWindow::startEditText(TumbalText& E)
{
    if (refuseWhileEditing(*this, "TumbalWindow::startEditText", "EditField Already Open!") || !hasSpriteSystem())
        return;
    KEditFieldControlPtr field(new KEditFieldControl(0, 3));
    hideBrushCursor();
    setEditField(*field);
    // The field is a child window placed in window coordinates; the
    // element's rectangle is a page one.
    const KGraphicRectangle r = E.getRectangle();
    const KGraphicRectangle& shown = getSpriteSystem().getSpriteSystem().getRectangle();
    // Adds the page's place in the window: an element at 40, 30 on a page shown at 100, 50 puts
    // the field at 140, 80. The sum is made in double, so to16 can limit it.
    field->setFrame(KGraphicRectangle(to16(double(r.getX()) + shown.getX()), to16(double(r.getY()) + shown.getY()),
        r.getWidth(), r.getHeight()));
    field->setBorder(false);
    addControl(*field);
    if (E.hasTextBlock())
        field->setStyledText(E.getTextBlock());
    E.disable();
    // A text without a background shows the page through its field.
    KColor background = E.getBackgroundColor();
    // The colour keeps its red, green and blue; only its fourth value changes.
    if (E.isTransparentBackground()) {
        uint16_t red = 0, green = 0, blue = 0;
        background.getRGB(red, green, blue);
        background = KColor(red, green, blue, 1.0);
    }
    field->setBackgroundColor(background);
    // Opened from a palette's button, the window takes the keys back from
    // the palette for the field.
    if (KWindowManager::hasWindowManager())
        KWindowManager::getWindowManager().bringToFront(*this);
    if (field->isFocusable())
        getKeyboardManager().setFocusElement(*field);
    if (TumbalClipboard::hasTumbalClipboard())
        TumbalClipboard::getTumbalClipboard().clearUndo();
    setModified();
    enableFormatMenu(true);
    field->selectAll();
    // The edit frame gets the page rectangle, not the field's window one, because endEditText
    // stores what endEdit returns as the element's bounds.
    getSpriteSystem().beginEdit(r, *field);
    editState = EditingText;
    refreshCurrentElement(true);
}

void TumbalWindow::endEditText()
{
    if (editState != EditingText)
        return;
    TumbalText* element = nullptr;
    if (hasTape() && getTape().hasCurrentTapeObject())
        element = dynamic_cast<TumbalText*>(&getTape().getCurrentTapeObject());
    // A pointer of its own keeps the field usable while it is removed from the window and the held
    // reference is reset.
    KEditFieldControlPtr field;
    if (hasEditField())
        field = KEditFieldControlPtr(getEditField());
    // The text is copied out of the field before the field is removed below.
    if (element && field.hasObject()) {
        element->setTextBlock(new KTextBlock(field->getStyledText()));
        element->enable();
    }
    if (field.hasObject()) {
        removeControl(*field);
        resetEditField();
    }
    KGraphicRectangle r;
    if (hasSpriteSystem())
        getSpriteSystem().endEdit(r);
    // A text left empty is deleted from the tape instead of being kept as an invisible element:
    // one empty line joins to length 0. The element must not be used after this block.
    if (element) {
        element->setBounds(r);
        // Two empty lines join to " " and stay.
        if (!element->hasTextBlock() || element->getTextBlock().getText(KString(" ")).getLength() == 0)
            getTape().removeCurrentTapeObject();
    }
    enableFormatMenu(false);
    editState = NotEditing;
    if (hasTape())
        getTape().clearDrawnFlagsUntilNextPage(getTape().getPosition(), false);
    showBrushCursor();
    refreshCurrentElement(true);
    updatePreview();
}

// --- actor position ---------------------------------------------------------------

void TumbalWindow::startEditActor(const KString& Name, long Kind)
{
    if (refuseWhileEditing(*this, "TumbalWindow::startEditActor", "Already Editing!"))
        return;
    // Only these kinds are accepted, since closing writes a position and a scale back into the
    // action.
    if (Kind != ActorAction::kEnter && Kind != ActorAction::kMoveResize && Kind != ActorAction::kJump) {
        knsAlert(KApplication::translate("Edit Actor Position"),
            KApplication::translate("Actor position can be edited only for 'Enter', 'Move' or 'Jump'"));
        return;
    }
    ActorPtr actor;
    if (!hasSpriteSystem() || !hasTape() || !getTape().findActor(Name, actor))
        return;
    setModified();
    hideBrushCursor();
    KImagePtr picture(missingImage);
    // The frame shows the actor's current image; an index outside the list, as with an actor
    // without images, leaves the placeholder.
    const KBag& images = actor->getImages();
    const int32_t shown = actor->getCurrentFrame();
    if (shown >= 0 && shown < images.getSize())
        if (auto* image = dynamic_cast<KImage*>(&images[shown]))
            picture = KImagePtr(*image);
    TumbalSpriteSystem& page = getSpriteSystem();
    page.beginEdit(actorRectangle(*actor), *picture);
    // Without an application object the size limit applies, as if the preference were on. The
    // other branch clears the limit explicitly, so that none set earlier stays in force.
    TumbalApplication* application = editorApplication();
    if (!application || application->limitActorSize)
        page.setEditMaximumSize(KGraphicSize(kActorMaximumWidth, kActorMaximumHeight));
    else
        page.clearEditMaximumSize();
    // A Shift-click inside the frame picks an actor sprite instead.
    page.setEditMoveWithShift(false);
    // Hidden while the frame shows its picture; endEditActorPosition shows it again.
    actor->hide();
    editState = EditingActorPosition;
    refreshCurrentElement(false);
}

void TumbalWindow::endEditActorPosition()
{
    if (editState != EditingActorPosition)
        return;
    KGraphicRectangle r;
    if (hasSpriteSystem()) {
        getSpriteSystem().endEdit(r);
        getSpriteSystem().clearEditMaximumSize();
    }
    ActorAction* action = nullptr;
    if (hasTape() && getTape().hasCurrentTapeObject())
        action = dynamic_cast<ActorAction*>(&getTape().getCurrentTapeObject());
    ActorPtr actor;
    if (action && getTape().findActor(action->getActorName(), actor)) {
        // Position and scale go to both: the actor is what stands on the page, the action is what
        // the tape keeps.
        actor->setPosition(float(r.getX()), float(r.getY()));
        action->setPosition(KGraphicPoint(r.getX(), r.getY()));
        const KGraphicRectangle& size = actor->getActorBounds();
        KAnimationVector scale(1.0f, 1.0f);
        // The scale is the frame's size over the actor's unscaled size: a frame of 160 x 60 on an
        // actor of 80 x 60 gives 2 and 1. A size of zero keeps the scale at 1 and avoids the
        // division.
        if (size.getWidth() != 0 && size.getHeight() != 0)
            scale = KAnimationVector(float(r.getWidth()) / float(size.getWidth()),
                float(r.getHeight()) / float(size.getHeight()));
        actor->setScale(scale);
        action->setScale(scale);
        actor->show();
        action->render();
    }
    if (hasTape())
        getTape().clearDrawnFlagsUntilNextPage(getTape().getPosition(), true);
    refreshCurrentElement(false);
    updatePreview();
    // Reset only after the refresh above, which therefore still runs in the EditingActorPosition
    // state.
    editState = NotEditing;
    // Undoes the setting made by startEditActor, as the sprite system is shared with the other
    // editors.
    if (hasSpriteSystem())
        getSpriteSystem().setEditMoveWithShift(true);
    showBrushCursor();
}

// --- clipboard placement ----------------------------------------------------------

void TumbalWindow::startClipboardPlacement()
{
    // Unlike the other openers this one declines silently. Each later return shows the brush
    // again, as it is hidden before the clipboard is measured.
    if (isEditing() || !hasSpriteSystem() || !TumbalClipboard::hasTumbalClipboard())
        return;
    TumbalClipboard& board = TumbalClipboard::getTumbalClipboard();
    hideBrushCursor();
    KGraphicRectangle b;
    board.getBoundsOfClipboardTape(b);
    if (b.getWidth() <= 0 || b.getHeight() <= 0) {
        showBrushCursor();
        return;
    }
    KAlphaImagePtr picture(new KAlphaImage());
    // The window holds the picture for as long as the placement lasts; a failed drawing and
    // endClipboardPlacement both release it.
    setClipboardImage(*picture);
    picture->create(KGraphicSize(b.getWidth(), b.getHeight()));
    if (!board.drawClipboardTape(*picture)) {
        resetClipboardImage();
        showBrushCursor();
        return;
    }
    // Drawn once more over white: what a transparent text or a stroke left
    // uncovered shows the page through the frame, as the paste will.
    KImagePtr overWhite(new KImage());
    overWhite->create(KGraphicSize(b.getWidth(), b.getHeight()));
    overWhite->invert();
    // The two drawings differ just where the backdrop shows through, which is what the mask is
    // taken from. If the second drawing fails, the picture is used without that mask.
    if (board.drawClipboardTape(*overWhite))
        picture->takeMaskFromBackdrops(*overWhite);
    // Keeps the unscaled bounds even when the frame is shrunk below; endClipboardPlacement
    // measures its shift and scale against them.
    placementRect = b;
    // Too large for the window: scaled as a whole to fit and put in the
    // middle of what the window shows, in page coordinates.
    KGraphicRectangle f = b;
    const KGraphicRectangle bounds = getBounds();
    // In an 800 x 600 window the room is 672 x 472, so contents of 1344 x 472 get the factor 0.5
    // and a frame of 672 x 236. The lower limit of 1 keeps the factor positive in a very small
    // window. Contents that fit keep their size and place.
    const int32_t roomW = std::max<int32_t>(bounds.getWidth() - kPlacementMargin, 1);
    const int32_t roomH = std::max<int32_t>(bounds.getHeight() - kPlacementMargin, 1);
    if (f.getWidth() > roomW || f.getHeight() > roomH) {
        const double s = std::min(double(roomW) / f.getWidth(), double(roomH) / f.getHeight());
        f.setWidth(std::max<int16_t>(to16(f.getWidth() * s), 1));
        f.setHeight(std::max<int16_t>(to16(f.getHeight() * s), 1));
        // Subtracting the page's place turns the window's area into page coordinates: with the
        // page shown at x 100, a window area starting at 0 starts at page x -100.
        const KGraphicRectangle& shown = getSpriteSystem().getSpriteSystem().getRectangle();
        f.centerIn(KGraphicRectangle(to16(double(bounds.getX()) - shown.getX()),
            to16(double(bounds.getY()) - shown.getY()), bounds.getWidth(), bounds.getHeight()));
    }
    editState = PlacingClipboard;
    getSpriteSystem().beginEdit(f, *picture);
    refreshCurrentElement(true);
}

void TumbalWindow::endClipboardPlacement(bool Place)
{
    if (editState != PlacingClipboard)
        return;
    KGraphicRectangle r;
    if (hasSpriteSystem())
        getSpriteSystem().endEdit(r);
    resetClipboardImage();
    // The size test guards the divisions that give the paste its scale. When Place is false the
    // frame is simply dropped and the tape gets nothing.
    const KGraphicRectangle& p = placementRect;
    if (Place && TumbalClipboard::hasTumbalClipboard() && p.getWidth() > 0 && p.getHeight() > 0) {
        // Moves the placement's centre onto the frame's.
        const auto dx = static_cast<int16_t>(r.getWidth() / 2 - p.getWidth() / 2 - p.getX() + r.getX());
        const auto dy = static_cast<int16_t>(r.getHeight() / 2 - p.getHeight() / 2 - p.getY() + r.getY());
        // With the placement at x 10 and 100 wide, and the frame at x 200 and 50 wide, dx is 25 -
        // 50 - 10 + 200 = 165 and the horizontal scale 0.5. The old centre 60 then lands on 225,
        // the frame's centre.
        TumbalClipboard::getTumbalClipboard().paste(
            dx, dy, double(r.getWidth()) / p.getWidth(), double(r.getHeight()) / p.getHeight());
    }
    refreshCurrentElement(false);
    updatePreview();
    // The state changes between the two refreshes, so the last one draws the page with no editor
    // open.
    editState = NotEditing;
    showBrushCursor();
    refreshCurrentElement(true);
}

// --- all of them ----------------------------------------------------------------

void TumbalWindow::closeEditors()
{
    // At most one of these finds its own state and acts; the rest return at once. That makes the
    // call harmless when nothing is being edited, apart from showing the brush and ending a
    // highlight.
    closeEditImage();
    closeEditMovie();
    endEditText();
    endEditActorPosition();
    endClipboardPlacement(false);
    editState = NotEditing;
    showBrushCursor();
    // The page saved for the highlight is not put back.
    if (highlightActive) {
        // The timer is stopped before the flag is cleared, so it does not go on running for a
        // highlight that has ended.
        if (highlightTimer.hasObject())
            highlightTimer->stop();
        highlightActive = false;
    }
}
