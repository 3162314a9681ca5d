/*
 * Wraps one navigation bar in a floating window and keeps it in step with the tape and the
 * preview. The window is a singleton that hides rather than closes. While shown, it watches the
 * tape preview, whose reports reach drawPreview and make the window taller or shorter. Bookmark
 * changes arrive through a hook set on creation, and followTape moves the bar after the tape.
 */
#include "app/editor/NavigationPalette.h"

#include "app/editor/TapePreview.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/Tape.h"
#include "app/tape/TapePlayerHost.h"
#include "graphics/KColor.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "ui/KScreenFit.h"

K_DEFINE_CLASS(NavigationPalette)

namespace {

KString previewLine(int32_t Percent)
{
    KString percent;
    percent.setLong(Percent);
    return KApplication::translate("Preview") + ": " + percent + "%";
}

}

NavigationPalette::NavigationPalette()
{
    setTitle(KApplication::translate("Navigation"));
    setFrameRectangle(KGraphicRectangle(32, 64, NavigationControl::kWidth, 174));

    navigationControl.setObject(*new NavigationControl());
    // The size comes first because the progress bar and the text below are placed from the bar's
    // height.
    navigationControl->setSize(navigationControl->getStandardSize(knsGetPlatform()));
    navigationControl->setPosition(KGraphicPoint(0, 0));
    navigationControl->setEditable(true);
    navigationControl->setSkipThumbnailRedraw(false);
    addControl(*navigationControl);

    progressBar.setObject(*new KProgressBarControl());
    progressBar->setValue(0);
    progressBar->setFrame(KGraphicRectangle(4, static_cast<int16_t>(navigationControl->getHeight() + 2), 194, 16));
    addControl(*progressBar);

    previewText.setObject(*new KStaticTextControl());
    previewText->setAlignment(0);
    previewText->setFrame(KGraphicRectangle(4, static_cast<int16_t>(progressBar->getTop() + progressBar->getHeight() + 2), 194, 14));
    previewText->setText(previewLine(100));
    // The text only informs, so it is disabled; drawPreview sets its disabled colour to black to
    // keep it readable.
    previewText->disable();
    addControl(*previewText);

    // The progress lies below the client area until previews are made.
    KGraphicRectangle frame = getFrameRectangle();
    frame.setHeight(kShortHeight);
    setFrameRectangle(frame);
    setBackColor(KColor(kColorDialogFace));
}

NavigationPalette::~NavigationPalette() = default;

void NavigationPalette::createNavigationPalette()
{
    // Any earlier palette goes first, so there is at most one and the hook serves the new one.
    destroyNavigationPalette();
    KWindowPtr made(*new NavigationPalette());
    singleton = made;
    Tape::setBookmarksChangedHook(&NavigationPalette::bookmarksChanged);
}

NavigationPalette& NavigationPalette::getNavigationPalette()
{
    return static_cast<NavigationPalette&>(singleton.getObject());
}

void NavigationPalette::destroyNavigationPalette()
{
    if (!existsNavigationPalette())
        return;
    // The hook and the watcher both lead back to the palette, so they are taken away before it is
    // released.
    Tape::setBookmarksChangedHook(nullptr);
    if (TapePreview::existsTapePreview())
        TapePreview::getTapePreview().clearWatcher();
    singleton.releaseObject();
}

void NavigationPalette::bookmarksChanged()
{
    // The hook is a plain static function with no object attached, so it has to find the palette
    // through the singleton.
    if (existsNavigationPalette())
        getNavigationPalette().refresh();
}

void NavigationPalette::show(bool B)
{
    if (!B) {
        hide();
        return;
    }
    // A palette that is still on the screen keeps the place the user gave it; one that has ended
    // up off the screen is placed anew.
    if (!placed || !KScreenFit::liesOnScreen(getFrameRectangle())) {
        // Its corner over the page's, the whole palette on the screen.
        KScreenFit::placeOver(*this, TumbalWindow::getTumbalWindow(), KGraphicPoint(32, 64));
        placed = true;
    }
    NavigationControl& control = *navigationControl;
    // This does nothing if the bar already stands there, so the list and display are refreshed
    // explicitly below to catch changes made while the palette was hidden.
    control.setPosition(TumbalWindow::getTumbalWindow().getTape().getPosition());
    control.redraw();
    control.rebuildBookmarkList();
    control.updateDisplay();
    KPaletteWindow::show(true);
    if (!TapePreview::existsTapePreview())
        return;
    TapePreview& preview = TapePreview::getTapePreview();
    // The watcher is set before the update is requested, so that it hears the reports of that
    // update.
    preview.setWatcher([](int32_t Missing) {
        if (existsNavigationPalette())
            getNavigationPalette().drawPreview(Missing);
    });
    preview.requestUpdate();
}

// Hidden, nobody is shown the previews: the preview makes none.
void NavigationPalette::hide()
{
    KPaletteWindow::hide();
    if (TapePreview::existsTapePreview())
        TapePreview::getTapePreview().clearWatcher();
}

int32_t NavigationPalette::closeRequested(KWindowEvent&)
{
    hide();
    return 3;
}

void NavigationPalette::refresh()
{
    // Changes made while hidden are not lost, because show rebuilds the list.
    if (isVisible())
        navigationControl->rebuildBookmarkList();
}

void NavigationPalette::followTape()
{
    if (!isVisible() || !TumbalWindow::existsTumbalWindow() || !TumbalWindow::getTumbalWindow().hasTape())
        return;
    // While the tape plays or is paused the bar stays where the user put it.
    const Tape& tape = TumbalWindow::getTumbalWindow().getTape();
    if (tape.getState() != Tape::kStopped || TapePlayerHost::showsPageBeforePlaying())
        return;
    NavigationControl& control = *navigationControl;
    const int32_t p = tape.getPosition();
    // The same position may now hold another element.
    if (control.getPosition() == p)
        control.updateDisplay();
    else
        control.setPosition(p);
}

void NavigationPalette::drawPreview(int32_t Missing)
{
    if (!isVisible())
        return;
    const int32_t n = TumbalWindow::getTumbalWindow().getTape().getSize();
    KString line;
    int16_t height = kShortHeight;
    if (n > 0 && Missing > 0) {
        // With 8 elements and 3 missing, 300 / 8 gives 37 and so 63 percent. With 200 elements and
        // 1 missing the division gives 0, and the result would be 100 with work still to do, hence
        // the limit of 99.
        int32_t percent = 100 - (Missing * 100) / n;
        if (percent == 100)
            percent = 99;
        line = previewLine(percent);
        if (static_cast<int32_t>(progressBar->getValue()) != percent)
            progressBar->setValue(static_cast<float>(percent));
        previewText->setDisabledColor(KColor(kColorBlack));
        // With a bar 150 high the progress bar starts at 152 and the text at 170, which makes the
        // window 186 high.
        height = static_cast<int16_t>(previewText->getTop() + previewText->getHeight() + 2);
    }
    KGraphicRectangle frame = getFrameRectangle();
    // With nothing missing, the height is still the short one and the line is empty, so the
    // progress disappears below the window's edge.
    frame.setHeight(height);
    setFrame(frame);
    if (!(previewText->getText() == line))
        previewText->setText(line);
    // Thumbnails may have been finished since the last report, so the bar fetches its three
    // pictures again.
    navigationControl->updateDisplay();
}
