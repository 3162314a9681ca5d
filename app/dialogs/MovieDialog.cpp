/*
 * Lets the user choose a movie file for a tape element, set its volume, position and size, and
 * watch a preview. open() copies the element's values into the controls, chosenFile and bounds; OK
 * writes them back through accept(), so a cancelled dialog leaves the element as it was. One
 * KMovie serves both forms of preview: it is drawn into an image for the still picture, or
 * attached to the dialog window while playing. An idle task notices when playing ends. The preview
 * has to be stopped before the file changes or the dialog closes, because stopPreview() detaches
 * the movie from the window.
 */
#include "app/dialogs/MovieDialog.h"

#include "app/dialogs/MediaLibrary.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/Tape.h"
#include "controls/KControlActionEvent.h"
#include "core/KFileSystem.h"
#include "graphics/KImage.h"
#include "kernel/KApplication.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KMovieSupport.h"
#include "ui/KWindowEvent.h"

K_DEFINE_CLASS(MovieDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kGap = 14;
constexpr int32_t kRightCentred = 4;
constexpr int32_t kBelowLeftAligned = 9;
constexpr int16_t kIconSide = 48;
constexpr int16_t kIconRight = 64;
// One tick of the preview's watch.
constexpr int32_t kPreviewTickMs = 20;

TumbalApplication* tumbalApplication()
{
    // Gives null both when there is no application and when it is of another class.
    return dynamic_cast<TumbalApplication*>(KApplication::getApplication());
}

// Whether the acting control is C or one of its parts.
bool actedOn(const KControl& Acting, const KControlPtr& C)
{
    return C.hasObject()
        && (&Acting == C.getObjectPointer()
            || static_cast<KControl&>(C.getObject()).containsDescendant(Acting));
}

KBag movieTypes()
{
    KBag types;
    // Without movie support the bag stays empty, no file matches, and the pop-up ends up empty and
    // disabled.
    if (KMovieSupport::hasMovieSupport())
        KMovieSupport::getMovieSupport().getFileExtensions(types);
    return types;
}

// The main window's page at the origin; the default page without one.
KGraphicRectangle pageRectangle()
{
    KGraphicRectangle page(0, 0, Tape::kDefaultPageWidth, Tape::kDefaultPageHeight);
    if (TumbalWindow::existsTumbalWindow() && TumbalWindow::getTumbalWindow().hasSpriteSystem()) {
        const KGraphicRectangle& r
            = TumbalWindow::getTumbalWindow().getSpriteSystem().getSpriteSystem().getRectangle();
        // Only the size of the sprite system's rectangle is used, since bounds are centred
        // relative to the page and not to where the page lies.
        page = KGraphicRectangle(0, 0, r.getWidth(), r.getHeight());
    }
    return page;
}

}

ApplicationDialogFrame& MovieDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

long MovieDialog::sliderValueOf(double Volume)
{
    // 0.29 is 28.999... times 100: the guard keeps it at 29.
    return static_cast<long>(Volume * 100.0 + 1e-6);
}

KGraphicRectangle MovieDialog::fitted(const KGraphicSize& Size, const KGraphicRectangle& Area)
{
    // The larger ratio decides the scale, so the whole picture fits and keeps its proportions. A
    // 640 by 480 movie in a 400 by 200 area gives 1.6 and 2.4, so it becomes 266 by 200, with the
    // fraction cut off, and is centred. Smaller movies are enlarged in the same way. Area and Size
    // must be positive because both are divided by; loadPreviewMovie() checks the movie's size.
    const double rw = static_cast<double>(Size.getWidth()) / Area.getWidth();
    const double rh = static_cast<double>(Size.getHeight()) / Area.getHeight();
    KGraphicRectangle r;
    if (rw <= rh)
        r = KGraphicRectangle(0, 0, static_cast<int16_t>(Size.getWidth() / rh), Area.getHeight());
    else
        r = KGraphicRectangle(0, 0, Area.getWidth(), static_cast<int16_t>(Size.getHeight() / rw));
    r.centerIn(Area);
    return r;
}

bool MovieDialog::movieEngineStarted()
{
    if (KMovieSupport::hasMovieSupport() && KMovieSupport::getMovieSupport().canPlayMovies())
        return true;
    // The alert appears on every failing call, so callers that merely ask should first rule out
    // cases that need no engine, as loadPreviewMovie() does with the file test.
    if (TumbalApplication* application = tumbalApplication())
        application->alertNoQuickTime();
    return false;
}

MovieDialog::MovieDialog()
{
    setTitle(ApplicationDialogFrame::text("Movie"));
    chosenFile.setObject(*new KFileReference());
    previewMovie.setObject(*new KMovie());

    movieList.setObject(*new KLabelPopUpListControl());
    movieList->setLabel(ApplicationDialogFrame::label("Movie"));
    movieList->setLabelWidth(50);
    // Each control is placed relative to one placed before it, so the order of these blocks
    // matters and a change of size moves everything that follows.
    movieList->setFrame(
        KGraphicRectangle(kMargin, kMargin, 200, ApplicationDialogFrame::standardHeight(*movieList)));
    addControl(*movieList);

    importButton.setObject(*ApplicationDialogFrame::newButton(ApplicationDialogFrame::opener("Import"), 110));
    importButton->placeRelativeTo(*movieList, kRightCentred, kGap);
    addControl(*importButton);

    originalSizeButton.setObject(
        *ApplicationDialogFrame::newButton(ApplicationDialogFrame::text("Set Original Size"), 160));
    originalSizeButton->placeRelativeTo(*movieList, kBelowLeftAligned, kGap);
    addControl(*originalSizeButton);

    centerButton.setObject(*ApplicationDialogFrame::newButton(ApplicationDialogFrame::text("Center Movie"), 140));
    centerButton->placeRelativeTo(*originalSizeButton, kRightCentred, kGap);
    addControl(*centerButton);

    // The working width of the dialog, taken from the right end of the upper buttons; it sizes the
    // preview, the slider and the check box.
    const int16_t w = static_cast<int16_t>(centerButton->getLeft() + centerButton->getWidth() + 44);

    preview.setObject(*new KImageControl());
    // For a w of 400 the preview is 300 by 200: 100 less than the width, and 100 less than three
    // quarters of it. The shift by 50 below puts half of the width left over on its left.
    preview->setFrame(
        KGraphicRectangle(0, 0, static_cast<int16_t>(w - 100), static_cast<int16_t>(w * 3 / 4 - 100)));
    preview->placeRelativeTo(*originalSizeButton, kBelowLeftAligned, kGap);
    preview->setLeft(static_cast<int16_t>(preview->getLeft() + 50));
    addControl(*preview);

    volumeSlider.setObject(*new KGraphicSliderControl(10200, 10202, 10201, 10203));
    volumeSlider->setMaximum(100);
    volumeSlider->setValue(100);
    volumeSlider->setPageSize(10);
    volumeSlider->setFrame(KGraphicRectangle(
        0, 0, static_cast<int16_t>(w - 100), ApplicationDialogFrame::standardHeight(*volumeSlider)));
    volumeSlider->placeRelativeTo(*preview, kBelowLeftAligned, kGap);
    // Undoes the indent inherited from the preview, so the slider lines up with the buttons above.
    volumeSlider->setLeft(originalSizeButton->getLeft());
    addControl(*volumeSlider);

    playButton.setObject(*ApplicationDialogFrame::newButton(ApplicationDialogFrame::text("Play"), 80));
    playButton->placeRelativeTo(*volumeSlider, kRightCentred, kGap);
    addControl(*playButton);

    stoppableBox.setObject(*new KCheckBoxControl());
    stoppableBox->setTitle(ApplicationDialogFrame::text("Can Be Stopped"));
    stoppableBox->setFrame(KGraphicRectangle(0, 0, w, ApplicationDialogFrame::standardHeight(*stoppableBox)));
    stoppableBox->placeRelativeTo(*volumeSlider, kBelowLeftAligned, kGap);
    addControl(*stoppableBox);

    rememberedFrame().placeAtConstruction(*this);

    icon.setObject(*ApplicationDialogFrame::newIcon(kIconNumber, kIconMaskNumber));
}

// Listed as an idle task the dialog is held, so it is never destroyed
// while its preview plays.
MovieDialog::~MovieDialog()
{
    // close() releases the movie, so it may already be gone here.
    if (previewMovie.hasObject())
        previewMovie->stop();
}

void MovieDialog::open(OpenMode)
{
    // The inherited way to open has no movie element to work on, so it shows this message and
    // opens nothing.
    knsAlert("MovieDialog::open()", "Please Use MovieDialog::open(const TumbalMovie& W)!");
}

TumbalMovie& MovieDialog::getMovie() const { return static_cast<TumbalMovie&>(element.getObject()); }

bool MovieDialog::getMovie(TumbalMoviePtr& Out) const
{
    Out.releaseObject();
    if (!element.hasObject())
        return false;
    Out.setObject(getMovie());
    return true;
}

// The element is kept for writing although it arrives as const: accept() changes it, so the object
// passed must not itself be defined const.
void MovieDialog::setMovie(const TumbalMovie& W) { element.setObject(const_cast<TumbalMovie&>(W)); }

void MovieDialog::releaseMovie() { element.releaseObject(); }

void MovieDialog::openForEdit(const TumbalMovie& W)
{
    // Has to be set before open(), which uses it to choose the selected file; accept() uses it
    // again to tell a changed element from a new one.
    editing = true;
    open(W);
}

void MovieDialog::open(const TumbalMovie& W)
{
    KDialogPtr self(*this);
    // The answer is ignored on purpose: without an engine the user sees the alert, and the dialog
    // still opens for the other settings.
    movieEngineStarted();
    rememberedFrame().applyAtOpen(*this);
    // The list is filled before a name is selected in it, and readMovie() sets chosenFile before
    // the editing branch below reads it.
    fillMovieList();
    setMovie(W);
    readMovie(W);
    KDialog::open(OpenAndShow);
    // The steps below are for an open dialog and are skipped when the base class did not open it.
    if (!isOpen())
        return;
    if (editing) {
        // An edited movie keeps its own file and the list follows it. For a new one it is the
        // other way round: a listed file is selected and chosenFile follows the list.
        movieList->selectItem(chosenFile->getPath().getName());
    } else if (movieList->getNumberOfItems() > 0) {
        movieList->selectItem(1L);
        chosenFile->setPath(MediaLibrary::pathOf(movieList->getSelectedItem()));
    }
    updatePreview();
    updateSizeButtons();
}

void MovieDialog::readMovie(const TumbalMovie& W)
{
    chosenFile->setPath(W.getFileReference().getPath());
    stoppableBox->select(W.getCanBeStopped());
    volumeSlider->setValue(sliderValueOf(W.getVolume()));
    bounds = W.getBounds();
}

void MovieDialog::writeMovie(TumbalMovie& W)
{
    // When the file is missing, W keeps its present file reference while the other settings are
    // still written.
    if (chosenFile->doesExist())
        W.setFileReference(*chosenFile);
    W.setCanBeStopped(stoppableBox->isSelected());
    W.setBounds(bounds);
    // The slider runs from 0 to 100 and the element from 0 to 1: 29 is stored as 0.29, and
    // sliderValueOf() brings it back to 29.
    W.setVolume(static_cast<double>(volumeSlider->getValue()) / 100.0);
}

void MovieDialog::fillMovieList() { MediaLibrary::fillList(*movieList, movieTypes()); }

bool MovieDialog::loadPreviewMovie()
{
    // The file is tested first, so that having no file chosen does not bring up the engine's
    // alert.
    if (!chosenFile->doesExist() || !movieEngineStarted())
        return false;
    KMovie& movie = previewMovie.getObject();
    // Loads only when nothing is open or another file was chosen, so this can be called before
    // every use of the movie without loading it again each time.
    if (movie.getState() == KAbstractMedia::Closed || movie.getFile() != *chosenFile) {
        movie.createFromFile(*chosenFile);
        movie.load();
    }
    const KGraphicSize& size = movie.getNaturalSize();
    // A true answer promises a positive natural size, which fitted() and the image creation in
    // updatePreview() depend on.
    return movie.getState() != KAbstractMedia::Closed && size.getWidth() > 0 && size.getHeight() > 0;
}

void MovieDialog::updatePreview()
{
    KImageControl& still = preview.getObject();
    const KGraphicRectangle area(0, 0, still.getWidth(), still.getHeight());
    bool shown = false;
    if (loadPreviewMovie()) {
        KMovie& movie = previewMovie.getObject();
        // Two steps: the movie draws one frame at its natural size into an image of its own, which
        // is then scaled into a picture as large as the control. fitted() centres it there, so a
        // movie of other proportions leaves a border.
        KImagePtr frame(new KImage());
        frame->create(movie.getNaturalSize());
        movie.drawFrame(frame->getGraphicDevice(),
            KGraphicRectangle(0, 0, movie.getNaturalSize().getWidth(), movie.getNaturalSize().getHeight()));
        KImagePtr picture(new KImage());
        picture->create(area.getSize());
        frame->draw(picture->getGraphicDevice(), fitted(movie.getNaturalSize(), area));
        still.setNormalImage(*picture);
        shown = true;
    } else {
        still.removeNormalImage();
    }
    still.invalidate();
    // Play is offered only when a frame could be shown, that is, when the movie really loaded.
    playButton->enable(shown);
}

bool MovieDialog::isOriginalSize()
{
    // Nothing to size to: a movie that cannot be opened has no own size.
    if (!loadPreviewMovie())
        return true;
    return bounds.getSize() == previewMovie->getNaturalSize();
}

bool MovieDialog::isCentered() const
{
    if (!chosenFile->doesExist())
        return true;
    // Centring a copy and comparing uses the same calculation as the centre button, so rounding
    // cannot leave that button enabled after its own click.
    KGraphicRectangle centred = bounds;
    centred.centerIn(pageRectangle());
    return centred == bounds;
}

void MovieDialog::updateSizeButtons()
{
    // Both tests also answer true when there is no usable file, so a button is disabled whenever
    // it would have nothing to do.
    originalSizeButton->enable(!isOriginalSize());
    centerButton->enable(!isCentered());
}

bool MovieDialog::isPreviewPlaying() const { return previewMovie.hasObject() && previewMovie->isPlaying(); }

void MovieDialog::startPreview()
{
    if (!loadPreviewMovie())
        return;
    KMovie& movie = previewMovie.getObject();
    const KGraphicRectangle area = preview->getFrame();
    // The movie draws straight onto the dialog, so the still picture must be out of the way; while
    // it is hidden, doUpdate() paints its area black.
    preview->hide();
    // The movie may still be loaded from drawing the still picture. It is unloaded, given the
    // window as its target and loaded again, and only then do the bounds and the volume apply.
    movie.unload();
    movie.setTargetDevice(*this);
    movie.load();
    movie.setBounds(fitted(movie.getNaturalSize(), area));
    movie.setVolume(static_cast<double>(volumeSlider->getValue()) / 100.0);
    movie.play();
    // The black background behind the frames.
    invalidateRect(area);
    playButton->setTitle(ApplicationDialogFrame::text("Stop"));
    // From here idle() watches for the end of the movie, and stopPreview() takes the dialog off
    // the list again.
    if (KApplication* application = KApplication::getApplication())
        application->addBoundedIdleTask(*this, *this);
}

// Also called when nothing is playing and from close(), so each object is tested before use. It
// brings back the still picture and the "Play" title in every case.
void MovieDialog::stopPreview()
{
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(*this);
    if (previewMovie.hasObject()) {
        // Read before stop(), which would change the answer. A movie that ran to its end no longer
        // plays but still has the window as its target, and its last frame needs repainting too.
        const bool wasPlaying = previewMovie->isPlaying() || previewMovie->hasTargetDevice();
        previewMovie->stop();
        // Loaded on the window the engine would go on drawing into it.
        if (previewMovie->hasTargetDevice()) {
            previewMovie->unload();
            previewMovie->clearTargetDevice();
        }
        if (wasPlaying && preview.hasObject())
            invalidateRect(preview->getFrame());
    }
    if (preview.hasObject())
        preview->show(true);
    if (playButton.hasObject())
        playButton->setTitle(ApplicationDialogFrame::text("Play"));
}

void MovieDialog::togglePreview()
{
    if (isPreviewPlaying())
        stopPreview();
    else
        startPreview();
}

int32_t MovieDialog::getIdleWaitLimit() const { return kPreviewTickMs; }

void MovieDialog::idle()
{
    // Getting past this test means the movie ended by itself; stopPreview() then resets the button
    // and the picture and ends the idle task.
    if (isPreviewPlaying())
        return;
    stopPreview();
}

bool MovieDialog::doUpdate(KWindowEvent& E)
{
    if (icon.hasObject())
        icon->draw(*this,
            KGraphicRectangle(static_cast<int16_t>(getFrameRectangle().getWidth() - kIconRight), kMargin,
                kIconSide, kIconSide));
    if (preview.hasObject()) {
        KGraphicRectangle area = preview->getFrame();
        // The control is hidden while the preview plays, so this black shows around a movie that
        // does not fill the area.
        if (!preview->isVisible())
            paintRectangle(area, KColor(kColorBlack));
        area.outset(2, 2);
        drawSunkenFrame(area);
    }
    return KDialog::doUpdate(E);
}

int32_t MovieDialog::doMouseDown(KMouseEvent& E)
{
    if (chosenFile.hasObject() && chosenFile->doesExist() && preview.hasObject()) {
        const KWidePoint& at = E.getPosition();
        // Tests the stored frame and not the control itself, so a click can also stop the preview
        // while startPreview() keeps the control hidden.
        if (preview->getFrame().contains(
                KGraphicPoint(static_cast<int16_t>(at.getX()), static_cast<int16_t>(at.getY()))))
            togglePreview();
    }
    return 1;
}

void MovieDialog::accept()
{
    TumbalMovie& movie = getMovie();
    writeMovie(movie);
    // Marks the element as not yet drawn, since its file, size or place may have changed.
    movie.setDrawn(false);
    if (!editing) {
        ApplicationDialogFrame::elementAccepted(&movie);
        return;
    }
    // An edited element is already on the tape, so the drawn flags are cleared from the current
    // position on, and null is passed below because there is no new element to hand over.
    if (TumbalWindow::existsTumbalWindow() && TumbalWindow::getTumbalWindow().hasTape()) {
        Tape& tape = TumbalWindow::getTumbalWindow().getTape();
        tape.clearDrawnFlagsFrom(tape.getPosition());
    }
    ApplicationDialogFrame::elementAccepted(nullptr);
}

// Answers false for an accepted OK and for Cancel, and true for the dialog's own controls and for
// an OK refused because no file exists. The parts of composite controls count as the control
// itself through actedOn().
bool MovieDialog::doControlAction(KControlActionEvent& E)
{
    // Holds the acting control until the handler returns; an event without a control ends here.
    KControlPtr held;
    if (!E.getControl(held))
        return true;
    const KControl& acting = held.getObject();
    if (hasOKButton() && &acting == &getOKButton()) {
        if (!element.hasObject())
            return false;
        // Checked before accept(), because writeMovie() would pass over a missing file without a
        // word.
        if (!chosenFile->doesExist()) {
            knsAlert(ApplicationDialogFrame::text("Tessuma"),
                ApplicationDialogFrame::text("Please Select A Movie File."));
            return true;
        }
        accept();
        return false;
    }
    if (actedOn(acting, importButton)) {
        // Stopped before the file dialog opens, and not started again if the user cancels there.
        stopPreview();
        KFileReference imported;
        if (MediaLibrary::import(*movieList, movieTypes(), KFileSystem::getFileSystem().getVideosDirectory(),
                ApplicationDialogFrame::text("Tessuma"), imported)) {
            // import() has already refilled the list and selected the new name, so only chosenFile
            // and what depends on it are left to update.
            chosenFile->setPath(imported.getPath());
            updatePreview();
            updateSizeButtons();
        }
        return true;
    }
    if (actedOn(acting, movieList)) {
        stopPreview();
        // An empty list has no selected name to build a path from, so chosenFile then stays as it
        // is.
        if (movieList->getNumberOfItems() > 0)
            chosenFile->setPath(MediaLibrary::pathOf(movieList->getSelectedItem()));
        updatePreview();
        updateSizeButtons();
        return true;
    }
    if (actedOn(acting, volumeSlider)) {
        // Passes the new volume to the movie at once, so it can be heard during a preview;
        // startPreview() and writeMovie() read the slider again for themselves.
        if (chosenFile->doesExist() && loadPreviewMovie())
            previewMovie->setVolume(static_cast<double>(volumeSlider->getValue()) / 100.0);
        return true;
    }
    if (actedOn(acting, originalSizeButton)) {
        stopPreview();
        if (loadPreviewMovie()) {
            const KGraphicSize& own = previewMovie->getNaturalSize();
            // Keeps the centre and changes the size: bounds at (100, 100) of 200 by 100 with a 320
            // by 240 movie become (40, 30) of 320 by 240.
            KGraphicRectangle sized(0, 0, own.getWidth(), own.getHeight());
            sized.centerIn(bounds);
            bounds = sized;
        }
        updateSizeButtons();
        return true;
    }
    if (actedOn(acting, centerButton)) {
        // Moves the movie on the page and leaves its size alone.
        if (chosenFile->doesExist())
            bounds.centerIn(pageRectangle());
        updateSizeButtons();
        return true;
    }
    if (hasCancelButton() && &acting == &getCancelButton())
        return false;
    if (actedOn(acting, preview) || actedOn(acting, playButton)) {
        if (previewMovie.hasObject())
            togglePreview();
        return true;
    }
    return true;
}

void MovieDialog::close()
{
    // Also by the close box: the preview stops and the dialog leaves the
    // idle tasks before the controls go.
    KDialogPtr self(*this);
    // Comes before the releases below, because it still needs the movie to stop it and detach it
    // from the window.
    stopPreview();
    releaseMovie();
    importButton.releaseObject();
    movieList.releaseObject();
    originalSizeButton.releaseObject();
    centerButton.releaseObject();
    stoppableBox.releaseObject();
    chosenFile.releaseObject();
    previewMovie.releaseObject();
    // The frame is stored before the base class closes the window, so the next movie dialog can
    // open in the same place.
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}
