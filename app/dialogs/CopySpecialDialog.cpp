/*
 * Lets the user pick a stretch of the window's tape with two navigation bars and copies or cuts it
 * to the clipboard. openForTape saves the tape's position and sets both bars to it; while the
 * dialog is up, doControlAction keeps the bars in order and updatePreview shows how far the
 * preview pictures have come. OK runs copyRange and then goBack, while Cancel and a close request
 * only go back, so the tape returns to the saved position on each of these ways out. The window
 * and its tape are looked up afresh at each use, because either may be absent.
 */
#include "app/dialogs/CopySpecialDialog.h"

#include "app/editor/TapePreview.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalClipboard.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/Tape.h"
#include "controls/KControlActionEvent.h"
#include "controls/KPushButtonControl.h"
#include "kernel/KNativeOS.h"

#include <algorithm>

K_DEFINE_CLASS(CopySpecialDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kBarsTop = 33;
constexpr int16_t kGap = 14;
constexpr int16_t kWideWidth = 404;
constexpr int16_t kProgressHeight = 16;
constexpr int16_t kProgressShift = 4;
constexpr int16_t kLabelHeight = 14;
constexpr int16_t kCutBoxWidth = 130;
constexpr int16_t kStripX = 27;
constexpr int16_t kStripY = 10;
constexpr int32_t kRightTopsInLine = 3;
constexpr int32_t kBelowLeftAligned = 9;

KString previewText(const KString& Percent)
{
    return ApplicationDialogFrame::text("Preview") + ": " + Percent + "%";
}

// Null when there is no main window or it has no tape; each caller tests for that before going on.
Tape* windowTape()
{
    if (!TumbalWindow::existsTumbalWindow() || !TumbalWindow::getTumbalWindow().hasTape())
        return nullptr;
    return &TumbalWindow::getTumbalWindow().getTape();
}

}

// Made at the first call and shared by the dialogs of this class, so the frame outlives each
// single dialog.
ApplicationDialogFrame& CopySpecialDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

// Gives 100 only when nothing is missing or there is nothing to count. With 3 missing of 40, 300 /
// 40 is cut to 7 and the result is 93. With 1 of 200 the division gives 0, and the clamp turns 100
// into 99, so unfinished work never reads as done. More missing than counted ends at 0.
int32_t CopySpecialDialog::previewPercent(long Missing, int32_t Count)
{
    if (Count <= 0 || Missing <= 0)
        return 100;
    const long p = 100 - (Missing * 100) / Count;
    return static_cast<int32_t>(std::clamp<long>(p, 0, 99));
}

CopySpecialDialog::CopySpecialDialog()
{
    setTitle(ApplicationDialogFrame::text("Copy Special"));
    setButtonTitle(OKButton, ApplicationDialogFrame::text("Copy"));

    fromBar.setObject(*new NavigationControl());
    NavigationControl& from = *fromBar;
    from.setFrame(KGraphicRectangle(kMargin, kBarsTop, 0, 0));
    // The frame above sets only the corner; the size comes from the control, and the second bar is
    // placed against it, so it must be settled first.
    from.setSize(from.getStandardSize(knsGetPlatform()));
    // The bars choose positions only: no element dialog opens from them.
    from.setEditable(false);
    addControl(from);

    toBar.setObject(*new NavigationControl());
    NavigationControl& to = *toBar;
    to.setSize(to.getStandardSize(knsGetPlatform()));
    to.placeRelativeTo(from, kRightTopsInLine, kGap);
    to.setEditable(false);
    addControl(to);

    progressBar.setObject(*new KProgressBarControl());
    progressBar->setFrame(KGraphicRectangle(0, 0, kWideWidth, kProgressHeight));
    progressBar->placeRelativeTo(from, kBelowLeftAligned, kGap);
    // Has to come before the label is placed: label and cut box line up one below the other from
    // this bar, so the shift carries on to both.
    progressBar->setLeft(static_cast<int16_t>(progressBar->getLeft() + kProgressShift));

    previewLabel.setObject(*new KStaticTextControl());
    KStaticTextControl& label = *previewLabel;
    label.setFrame(KGraphicRectangle(0, 0, kWideWidth, kLabelHeight));
    label.setAlignment(kTextAlignLeft);
    label.setText(previewText(KString("100")));
    label.setDisabledColor(KColor(kColorMiddleGrey));
    label.disable();
    label.placeRelativeTo(*progressBar, kBelowLeftAligned, kGap);

    performCutBox.setObject(*ApplicationDialogFrame::newCheckBox("Perform Cut", kCutBoxWidth));
    performCutBox->placeRelativeTo(label, kBelowLeftAligned, kGap);

    addControl(*performCutBox);
    addControl(*progressBar);
    addControl(label);

    rememberedFrame().placeAtConstruction(*this);
    // The strip is a picture and not a control: doUpdate paints it above the bars, and it takes no
    // part in the window's measuring.
    strip = new KImage();
    strip->createFromResource(kStripPicture);
}

CopySpecialDialog::~CopySpecialDialog()
{
    fromBar.releaseObject();
    toBar.releaseObject();
    performCutBox.releaseObject();
    progressBar.releaseObject();
    previewLabel.releaseObject();
    strip.releaseObject();
}

// Without a tape the dialog does not open at all, and savedPosition stays as it was.
void CopySpecialDialog::openForTape()
{
    Tape* tape = windowTape();
    if (!tape)
        return;
    // Keeps the dialog alive through the opening, whatever other holds are dropped meanwhile.
    KDialogPtr self(*this);
    rememberedFrame().applyAtOpen(*this);
    KDialog::open(OpenAndShow);
    savedPosition = tape->getPosition();
    for (NavigationControl* bar : { fromBar.getObjectPointer(), toBar.getObjectPointer() }) {
        bar->rebuildBookmarkList();
        bar->setPosition(savedPosition);
        bar->updateDisplay();
        bar->redraw();
    }
    if (TapePreview::existsTapePreview())
        TapePreview::getTapePreview().requestUpdate();
}

// Does nothing while the dialog is hidden or no tape is there. While pictures are missing, the
// label is black and the bar follows the percentage; otherwise the label reads 100 in grey and the
// bar is set back to 0.
void CopySpecialDialog::updatePreview(long Missing)
{
    Tape* tape = windowTape();
    if (!isVisible() || !tape)
        return;
    const int32_t n = tape->getSize();
    KString percent;
    if (n > 0 && Missing > 0) {
        const int32_t p = previewPercent(Missing, n);
        percent.setLong(p);
        previewLabel->setDisabledColor(KColor(kColorBlack));
        if (static_cast<int32_t>(progressBar->getValue()) != p)
            progressBar->setValue(static_cast<float>(p));
    } else {
        percent = KString("100");
        previewLabel->setDisabledColor(KColor(kColorMiddleGrey));
        if (progressBar->getValue() != 0.0f)
            progressBar->setValue(0.0f);
    }
    const KString text = previewText(percent);
    // Text and bar value are set only when they differ, so repeated calls with the same state do
    // not set them again.
    if (!(previewLabel->getText() == text))
        previewLabel->setText(text);
    // The bars' kind menus are made afresh at each use; what they show of
    // the pictures is brought up to date here.
    fromBar->updateDisplay();
    toBar->updateDisplay();
}

// The element indices of the bars: position p stands behind element p - 1,
// and a bar at the start stands for the first element.
bool CopySpecialDialog::copyRange()
{
    Tape* tape = windowTape();
    if (!tape || tape->getSize() == 0 || !TumbalClipboard::hasTumbalClipboard())
        return false;
    // From at 4 and to at 7 gives elements 3 to 6; both at 0 gives element 0 alone. The lower
    // bound on last keeps the range at one element or more.
    const int32_t first = std::max(fromBar->getPosition() - 1, 0);
    const int32_t last = std::max(toBar->getPosition() - 1, first);
    TumbalClipboard& board = TumbalClipboard::getTumbalClipboard();
    if (performCutBox->isSelected())
        board.cutRange(first, last);
    else
        board.copyRange(first, last, false);
    return true;
}

void CopySpecialDialog::goBack()
{
    if (Tape* tape = windowTape())
        tape->goToPosition(savedPosition);
}

// The title is set twice: for the dialog's own record, and on the button itself if it has been
// made already.
void CopySpecialDialog::titleOKButton()
{
    const KString title = ApplicationDialogFrame::text(performCutBox->isSelected() ? "Cut" : "Copy");
    setButtonTitle(OKButton, title);
    if (!hasOKButton())
        return;
    if (auto* button = dynamic_cast<KPushButtonControl*>(&getOKButton()))
        button->setTitle(title);
}

void CopySpecialDialog::close()
{
    // Giving up the application's hold below could otherwise free the dialog before its frame is
    // remembered and KDialog::close has run.
    KDialogPtr self(*this);
    if (TumbalApplication* application = dynamic_cast<TumbalApplication*>(KApplication::getApplication())) {
        KDialogPtr held;
        // The application may hold a different dialog by now; only its hold on this one is
        // released.
        if (application->getCopySpecialDialogPtr(held) && held.getObjectPointer() == this)
            application->releaseCopySpecialDialog();
    }
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}

// Closing the window counts as Cancel: the tape goes back first, while the dialog is still open.
int32_t CopySpecialDialog::closeRequested(KWindowEvent& E)
{
    goBack();
    return KDialog::closeRequested(E);
}

bool CopySpecialDialog::doUpdate(KWindowEvent& E)
{
    // Painted before KDialog does its own part of the update, so whatever that draws lies on top.
    if (strip.hasObject())
        strip->draw(*this, KGraphicPoint(kStripX, kStripY));
    return KDialog::doUpdate(E);
}

// Each path returns false, also after the action was acted on, so this method never reports an
// action as used up.
bool CopySpecialDialog::doControlAction(KControlActionEvent& E)
{
    if (!E.hasControl())
        return false;
    const KControl& acting = E.getControl();
    NavigationControl& from = *fromBar;
    NavigationControl& to = *toBar;
    // The range never runs backwards: the other bar is taken along.
    if (&acting == &from || from.containsDescendant(acting)) {
        // With from moved to 8 and to at 5, to follows to 8. The branch below does the reverse: to
        // moved to 3 pulls from down to 3.
        if (from.getPosition() > to.getPosition())
            to.setPosition(from.getPosition());
        return false;
    }
    if (&acting == &to || to.containsDescendant(acting)) {
        if (to.getPosition() < from.getPosition())
            from.setPosition(to.getPosition());
        return false;
    }
    if (E.getType() != KInteractiveElement::PressEnded)
        return false;
    if (&acting == performCutBox.getObjectPointer())
        titleOKButton();
    else if (hasOKButton() && &acting == &getOKButton()) {
        // The result is kept because the tape goes back either way, while the window is marked
        // modified only after a copy or cut took place. Success also means that windowTape found a
        // window, so it can be fetched without another check.
        const bool copied = copyRange();
        goBack();
        if (copied)
            TumbalWindow::getTumbalWindow().setModified();
    } else if (hasCancelButton() && &acting == &getCancelButton())
        goBack();
    return false;
}
