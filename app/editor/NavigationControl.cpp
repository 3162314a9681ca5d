/*
 * Builds the navigation bar's child controls and keeps its own browsing position apart from the
 * tape's. Clicks arrive in doControlAction, which finds the acting child and mostly ends in
 * setPosition; that sets the scroll bar and calls updateDisplay for the text, previews and
 * bookmark choice. Only goToPosition moves the tape itself. The tape is fetched from the main
 * window at each use, so that window must exist whenever the bar is used.
 */
#include "app/editor/NavigationControl.h"

#include "app/editor/TapeObjectMenu.h"
#include "app/editor/TapePreview.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/ProgramLocalizer.h"
#include "app/tape/Tape.h"
#include "controls/KControlActionEvent.h"
#include "core/KString.h"
#include "graphics/KImage.h"
#include "kernel/KApplication.h"
#include "kernel/KKeyboardManager.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"

#include <algorithm>

K_DEFINE_CLASS(NavigationControl)

namespace {

// The text display acts on a click like any control; the position text is
// one of the two places that move the tape.
class PressableTextDisplay : public KTextDisplayControl {
public:
    // Both handlers go straight to KControl, passing over the text display's own mouse handling.
    int32_t mouseDown(KMouseEvent& E) override { return KControl::mouseDown(E); }
    int32_t mouseUp(KMouseEvent& E) override { return KControl::mouseUp(E); }
};

KString translated(const char* Key) { return KApplication::translate(Key); }

KString number(int32_t N)
{
    KString text;
    text.setLong(N);
    return text;
}

// Returns a new image that no pointer object holds yet; the caller hands it to a control or wraps
// it in a KImagePtr.
KImage* resourceImage(int16_t ID)
{
    auto* image = new KImage();
    image->createFromResource(ID);
    return image;
}

void setEnabled(KControl& C, bool On)
{
    if (On)
        C.enable();
    else
        C.disable();
}

}

NavigationControl::NavigationControl()
{
    setFrame(KGraphicRectangle(0, 0, kWidth, 176));
    getFlags().reset(FocusableFlag | ShowsRolloverFlag);
    // The tape's size sets the first scroll range, which is why the tape must exist before the bar
    // is built.
    const int32_t n = tape().getSize();

    previousThumbnail.setObject(*makeImageControl(KGraphicRectangle(10, 10, 52, 36)));
    addChild(*previousThumbnail);
    currentThumbnail.setObject(*makeImageControl(KGraphicRectangle(69, 4, 64, 48)));
    addChild(*currentThumbnail);
    nextThumbnail.setObject(*makeImageControl(KGraphicRectangle(140, 10, 52, 36)));
    addChild(*nextThumbnail);

    scrollBar.setObject(*new KScrollBarControl());
    scrollBar->setFrame(KGraphicRectangle(4, 56, 194, 16));
    scrollBar->getFlags().reset(ShowsRolloverFlag);
    scrollBar->setMinimum(0);
    scrollBar->setMaximum(n);
    scrollBar->setLineStep(1);
    // A page is a tenth of the tape but at least 1, so paging still moves on a tape of fewer than
    // ten elements.
    scrollBar->setPageSize(std::max(1, n / 10));
    addChild(*scrollBar);

    filterLabel.setObject(*new KStaticTextNativeControl());
    filterLabel->setFrame(KGraphicRectangle(4, 82, 40, 14));
    filterLabel->getFlags().reset(ShowsRolloverFlag);
    filterLabel->setText(translated("Filter") + interfaceMark(':'));
    addChild(*filterLabel);

    // It acts as the button goes down, so the kind menu opens under it.
    filterImage.setObject(*new KImageControl());
    filterImage->setFrame(KGraphicRectangle(49, 79, 40, 20));
    filterImage->getFlags().reset(FocusableFlag);
    filterImage->setNormalImage(*resourceImage(filterIcon(0)));
    // The default action kinds are removed first, leaving the press as the only one that triggers
    // the button.
    filterImage->getActionKinds().removeAll();
    filterImage->getActionKinds().add(PressStarted);
    addChild(*filterImage);

    backButton.setObject(*new KImageControl());
    backButton->setFrame(KGraphicRectangle(93, 79, 20, 20));
    backButton->getFlags().reset(ShowsRolloverFlag | FocusableFlag);
    backButton->setNormalImage(*resourceImage(16406));
    backButton->setPressedImage(*resourceImage(16407));
    addChild(*backButton);

    forwardButton.setObject(*new KImageControl());
    forwardButton->setFrame(KGraphicRectangle(117, 79, 20, 20));
    forwardButton->getFlags().reset(ShowsRolloverFlag | FocusableFlag);
    forwardButton->setNormalImage(*resourceImage(16408));
    forwardButton->setPressedImage(*resourceImage(16409));
    addChild(*forwardButton);

    bookmarkPopUp.setObject(*new KPopUpListControl());
    bookmarkPopUp->setFrame(KGraphicRectangle(4, 106, 194, 16));
    // This entry stands first in the list and means that no bookmark is chosen;
    // rebuildBookmarkList puts it back whenever it refills the list.
    KString none = translated("No Bookmark");
    bookmarkPopUp->appendItem(none);
    addChild(*bookmarkPopUp);

    positionText.setObject(*new PressableTextDisplay());
    positionText->setFrame(KGraphicRectangle(4, 132, 114, 18));
    addChild(*positionText);
    setHeight(kHeight);
    setStandardSize(1, KGraphicSize(kWidth, kHeight));
    setStandardSize(2, KGraphicSize(kWidth, kHeight));

    goButton.setObject(*new KPushButtonControl());
    goButton->setFrame(KGraphicRectangle(128, 132, 70, 18));
    goButton->setTitle(translated("Go!"));
    addChild(*goButton);
}

NavigationControl::~NavigationControl() = default;

KImageControl* NavigationControl::makeImageControl(const KGraphicRectangle& Frame)
{
    auto* control = new KImageControl();
    control->setFrame(Frame);
    // The control starts with a blank picture of thumbnail size. updateThumbnails later fetches
    // this same picture and passes it to the preview to be filled, so each thumbnail needs one
    // from the start.
    KImagePtr blank(new KImage());
    blank->create(KGraphicSize(TapePreview::kThumbnailWidth, TapePreview::kThumbnailHeight));
    control->setNormalImage(*blank);
    control->getFlags().reset(ShowsRolloverFlag | FocusableFlag);
    return control;
}

Tape& NavigationControl::tape() { return TumbalWindow::getTumbalWindow().getTape(); }

// The names are English keys that updateDisplay translates. Actor actions and actor motions share
// one name, and an unlisted code gives an empty string rather than null, so callers can test the
// first character.
const char* NavigationControl::kindName(int32_t Type)
{
    switch (Type) {
    case TapeObject::kWait: return "Wait";
    case TapeObject::kStroke: return "Stroke";
    case TapeObject::kText: return "Text";
    case TapeObject::kSpeech: return "Speech";
    case TapeObject::kPause: return "Pause";
    case TapeObject::kSound: return "Sound";
    case TapeObject::kWipeOut: return "Page Transition";
    case TapeObject::kMacro: return "Ulvo Macro";
    case TapeObject::kMovie: return "Movie";
    case TapeObject::kImage: return "Image";
    case TapeObject::kActorAction:
    case TapeObject::kActorMotion: return "Actor";
    default: return "";
    }
}

int16_t NavigationControl::filterIcon(int32_t Type)
{
    constexpr int16_t icons[] = { 20000, 20008, 20001, 20002, 20006, 20009, 20005, 20007, 20011, 20004, 20003, 20010 };
    // The type code is the index into the table: code 3 gives 20002. Codes below 0 or above 11
    // fall back to the first icon, the one for no filter.
    return Type >= 0 && Type < int32_t(std::size(icons)) ? icons[Type] : icons[0];
}

void NavigationControl::setRange(int32_t Count)
{
    scrollBar->setMinimum(0);
    scrollBar->setMaximum(Count);
    scrollBar->setPageSize(std::max(1, Count / 10));
}

void NavigationControl::setPosition(int32_t P)
{
    // The comparison is with the last position set here, which starts at 0, so setting 0 on a new
    // bar does nothing. Callers that need a refresh at an unchanged position call updateDisplay
    // themselves.
    if (P == lastPosition)
        return;
    // The range is brought up to date before the value, so that a position on newly added elements
    // fits within the scroll bar's maximum.
    setRange(tape().getSize());
    scrollBar->setValue(P, true);
    position = P;
    updateDisplay();
    lastPosition = P;
}

void NavigationControl::updateDisplay()
{
    Tape& t = tape();
    const int32_t n = t.getSize();
    // The tape may have shrunk since the position was set: with position 12 and 9 elements left,
    // the bar falls back to 9.
    if (position > n)
        position = n;

    // Position 3 of 12 on a text element reads "(3/12) " followed by the translated "Text"; a kind
    // without a name leaves just the numbers.
    KString text = KString("(") + number(position) + "/" + number(n) + ") ";
    const char* kind = kindName(t.getTypeAtPosition(position));
    if (*kind)
        text += translated(kind);
    // The text is set only when it differs, which spares needless updates when this runs
    // repeatedly.
    if (!(positionText->getText() == text))
        positionText->setText(text, 10, 1);

    // Needed for calls that do not come through setPosition, such as after elements were added or
    // removed while the position stayed the same.
    if (scrollBar->getMaximum() != n) {
        scrollBar->setMaximum(n);
        scrollBar->setPageSize(std::max(1, n / 10));
    }

    updateThumbnails(position);

    KPopUpListControl& marks = *bookmarkPopUp;
    // One entry or fewer means there is nothing to choose beyond "No Bookmark", so the list is
    // disabled.
    if (marks.getNumberOfItems() <= 1) {
        marks.disable();
        // List entries count from 1. The cast to long selects by index, whereas the call further
        // down selects by the bookmark's name.
        marks.selectItem(long(1));
        return;
    }
    marks.enable();
    // Position 0 lies before the first element, so it must be ruled out before an element is asked
    // for.
    if (position > 0 && n > 0 && t.getTapeObjectAtPosition(position).hasBookmark())
        marks.selectItem(t.getTapeObjectAtPosition(position).getBookmark());
    else
        marks.selectItem(long(1));
}

void NavigationControl::updateThumbnails(int32_t P)
{
    // Nothing is fetched while the bar is hidden, outside a window or without a tape preview; the
    // pictures then stay as they were.
    if (!isVisible() || !findParentWindow() || !TapePreview::existsTapePreview())
        return;
    KImagePtr previous, current, next;
    if (!previousThumbnail->getNormalImage(previous) || !currentThumbnail->getNormalImage(current)
        || !nextThumbnail->getNormalImage(next))
        return;
    // Positions count from 1 and the preview is given an index from 0, so position 1 passes 0 and
    // position 0 passes -1. The three pictures belong to the controls and are filled in place,
    // which is why a redraw is enough afterwards.
    TapePreview::getTapePreview().getPreviews(P - 1, *previous, *current, *next);
    // The pictures are already updated here; the flag leaves out just the redraw.
    if (skipThumbnailRedraw)
        return;
    previousThumbnail->redraw();
    currentThumbnail->redraw();
    nextThumbnail->redraw();
}

void NavigationControl::rebuildBookmarkList()
{
    bookmarkPopUp->removeAllItems();
    bookmarkItems = new KBag();
    // The placeholder goes in first so that it keeps index 1, which updateDisplay and
    // doControlAction both rely on.
    bookmarkItems->append(*new KString(translated("No Bookmark")));
    KBagPtr names(tape().getBookmarkNames());
    for (int32_t i = 0; i < names->getSize(); ++i)
        bookmarkItems->append(*new KString(static_cast<const KString&>(names->getAt(i))));
    for (int32_t i = 0; i < bookmarkItems->getSize(); ++i)
        bookmarkPopUp->appendItem(static_cast<KString&>(bookmarkItems->getAt(i)));
    // Refilling the list loses the selection; this picks the entry for the current position again
    // and enables or disables the list by its new length.
    updateDisplay();
}

void NavigationControl::setEditable(bool B)
{
    // Disabling these two blocks the clicks that open an element's dialog. "Go!" and the browsing
    // controls are unaffected.
    setEnabled(*currentThumbnail, B);
    setEnabled(*positionText, B);
}

void NavigationControl::setFilterKind(int32_t Kind)
{
    filterKind = Kind;
    // The pointer holds the new image while it is handed to the button.
    KImagePtr icon(resourceImage(filterIcon(Kind)));
    filterImage->setNormalImage(*icon);
    filterImage->invalidate();
}

void NavigationControl::draw()
{
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle rect;
    if (!getDrawingDevice(device, rect))
        return;
    KGraphicDevice& target = device.getObject();
    // The saved state is restored after the children are drawn and before the device is released;
    // each early return above happens before anything is saved.
    target.saveState();
    if (hasKeyboardManager() && getKeyboardManager().hasFocusElement()
        && &getKeyboardManager().getFocusElement() == this)
        target.drawFocusRectangle(rect);
    for (const KImageControlPtr* thumbnail : { &previousThumbnail, &nextThumbnail, &currentThumbnail }) {
        KGraphicRectangle frame = (*thumbnail)->getFrame();
        // A negative inset enlarges the frame, so the sunken edge runs 2 pixels outside the
        // picture instead of over it.
        frame.inset(-2, -2);
        target.drawSunkenFrame(frame);
    }
    drawChildren();
    target.restoreState();
    releaseGraphicDevice(device);
}

bool NavigationControl::isPart(const KControl& Acting, const KControlPtr& Part) const
{
    // Compares addresses, so it asks whether this very control acted, not whether the two are
    // alike.
    return Part.hasObject() && &Acting == Part.getObjectPointer();
}

// Searches the elements of the filter's kind before (Step -1) or after
// (+1) the navigation position; none found leaves it.
void NavigationControl::stepToKind(int32_t Step)
{
    Tape& t = tape();
    const int32_t n = t.getSize();
    // The search starts beside the current position, so the current element is never its own
    // match. From position 4 with Step -1 it looks at 3, 2 and 1, then stops without wrapping
    // round.
    for (int32_t p = position + Step; p >= 1 && p <= n; p += Step)
        if (t.getTypeAtPosition(p) == filterKind) {
            setPosition(p);
            return;
        }
}

void NavigationControl::goToPosition(bool Edit)
{
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    // Open editors are closed before the tape moves, while their element is still the current one.
    window.closeEditors();
    Tape& t = window.getTape();
    t.goToPosition(position);
    if (!Edit)
        return;
    // Editing acts on the tape's current element, so the tape must already have moved. The window
    // is refreshed afterwards to show the edited element.
    t.editCurrentTapeObject();
    window.refreshCurrentElement(true);
}

// The kind menu out of the filter button's top right corner; a menu lives
// for one pop-up.
void NavigationControl::chooseFilterKind()
{
    KWindowPtr W;
    if (!getParentWindow(W) || !KMenuManager::hasMenuManager())
        return;
    TapeObjectMenuPtr menu(new TapeObjectMenu());
    menu->setSelectedKind(filterKind);
    const KGraphicRectangle frame = filterImage->getWindowFrame();
    // Window coordinates are used because the menu is placed relative to the parent window.
    const KGraphicPoint corner(static_cast<int16_t>(frame.getX() + frame.getWidth()), frame.getY());
    int32_t chosen = 1;
    if (!KMenuManager::getMenuManager().doPopupMenu(*menu, W.getObject(), corner, chosen))
        return;
    // The menu answers with an item number counted from 1. That item's ID is the type code to
    // filter by, and a number outside the menu leaves the filter as it was.
    if (chosen >= 1 && chosen <= menu->getNumberOfItems())
        setFilterKind(menu->getItemAt(chosen).getID());
}

bool NavigationControl::doControlAction(KControlActionEvent& E)
{
    // The acting control is found by comparing it with each child in turn; an event without a
    // control is left unhandled.
    KControlPtr hold;
    if (!E.getControl(hold))
        return false;
    const KControl& acting = static_cast<const KControl&>(hold.getObject());
    // When the scroll bar itself acted, this is already the new position. For the other parts it
    // is the position setPosition last gave it.
    const int32_t v = scrollBar->getValue();
    const int32_t n = tape().getSize();
    const bool playing = tape().isPlaying();

    // With no filter, back and forward do the same as clicking the outer previews: one element,
    // held between 0 and the element count. With a filter they fall through to the stepToKind
    // branches.
    if (isPart(acting, previousThumbnail) || (isPart(acting, backButton) && filterKind == 0)) {
        setPosition(std::max(0, v - 1));
    } else if (isPart(acting, nextThumbnail) || (isPart(acting, forwardButton) && filterKind == 0)) {
        setPosition(std::min(n, v + 1));
    } else if (isPart(acting, backButton)) {
        stepToKind(-1);
    } else if (isPart(acting, forwardButton)) {
        stepToKind(1);
    } else if (isPart(acting, scrollBar)) {
        setPosition(v);
    } else if (isPart(acting, currentThumbnail) || isPart(acting, positionText)) {
        // While the tape plays, the click is swallowed by returning true and the tape is left
        // alone. Browsing stays possible during play.
        if (playing)
            return true;
        goToPosition(true);
    } else if (isPart(acting, goButton)) {
        if (playing)
            return true;
        goToPosition(false);
    } else if (isPart(acting, bookmarkPopUp)) {
        const long selected = bookmarkPopUp->getSelectedIndex();
        // Choosing "No Bookmark" leaves the position where it is.
        if (selected == 1)
            return false;
        const KString& name = bookmarkPopUp->getSelectedItem();
        Tape& t = tape();
        for (int32_t i = 0; i < t.getSize(); ++i) {
            const TapeObject& element = t.getTapeObjectAt(i);
            if (element.hasBookmark() && element.getBookmark() == name) {
                // The loop index counts from 0 and positions from 1, so a match at index 4 goes to
                // position 5. If several elements carry the same name, the first one on the tape
                // wins.
                setPosition(i + 1);
                break;
            }
        }
    } else if (isPart(acting, filterImage)) {
        chooseFilterKind();
    }
    return false;
}
