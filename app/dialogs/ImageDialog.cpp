/*
 * Edits an image element through controls that mirror its settings. readImage loads the controls,
 * the chosen file and the bounds from the element, the handlers in doControlAction change only
 * those, and writeImage puts them back when OK is accepted. Choosing or importing a file proposes
 * new bounds through fitImageToPage, and updatePreview redraws the picture from the file and the
 * current control states. close releases the controls, and code that may run afterwards tests for
 * that first. The remembered frame and the last released threshold are static and shared by all
 * image dialogs.
 */
#include "app/dialogs/ImageDialog.h"

#include "app/dialogs/MediaLibrary.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/Tape.h"
#include "controls/KControlActionEvent.h"
#include "core/KFileSystem.h"
#include "core/KPath.h"
#include "kernel/KBusyCursor.h"
#include "kernel/KNativeOS.h"
#include "ui/KWindowEvent.h"

#include <algorithm>

K_DEFINE_CLASS(ImageDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kGap = 14;
constexpr int32_t kRightCentred = 4;
constexpr int32_t kBelowLeftAligned = 9;
constexpr int16_t kIconSide = 48;
constexpr int16_t kIconRight = 64;
constexpr long kSliderTop = 255;

// Whether the acting control is C or one of its parts.
bool actedOn(const KControl& Acting, const KControlPtr& C)
{
    // The empty case is tested first because the calls after it need an object.
    return C.hasObject()
        && (&Acting == C.getObjectPointer() || static_cast<KControl&>(C.getObject()).containsDescendant(Acting));
}

}

ApplicationDialogFrame& ImageDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

long& ImageDialog::lastThreshold()
{
    static long last = 0;
    return last;
}

int32_t ImageDialog::thresholdOf(long SliderValue)
{
    // The slider counts in steps of 256: 240 becomes 61440. The top value 255 would give 65280 and
    // is replaced by the special threshold. readImage goes the other way with a shift by 8.
    const auto t = static_cast<int32_t>(SliderValue * 256);
    return t == kSliderTop * 256 ? TumbalImage::kOnlyPureWhite : t;
}

KGraphicRectangle ImageDialog::pageRectangle()
{
    // Without a main window that has a sprite system, the rectangle stays as default-constructed.
    // Only the size is of use to callers, so the position is set to 0, 0.
    KGraphicRectangle page;
    if (TumbalWindow::existsTumbalWindow() && TumbalWindow::getTumbalWindow().hasSpriteSystem())
        page = TumbalWindow::getTumbalWindow().getSpriteSystem().getSpriteSystem().getRectangle();
    page.setX(0);
    page.setY(0);
    return page;
}

ImageDialog::ImageDialog()
{
    setTitle(ApplicationDialogFrame::text("Image"));

    imageList.setObject(*new KLabelPopUpListControl());
    imageList->setLabel(ApplicationDialogFrame::label("Image"));
    imageList->setLabelWidth(70);
    imageList->setFrame(KGraphicRectangle(kMargin, kMargin, 220, ApplicationDialogFrame::standardHeight(*imageList)));
    addControl(*imageList);

    importButton.setObject(*ApplicationDialogFrame::newButton(ApplicationDialogFrame::opener("Import"), 110));
    importButton->placeRelativeTo(*imageList, kRightCentred, kGap);
    addControl(*importButton);

    originalSizeButton.setObject(
        *ApplicationDialogFrame::newButton(ApplicationDialogFrame::text("Set Original Size"), 170));
    originalSizeButton->placeRelativeTo(*imageList, kBelowLeftAligned, kGap);
    addControl(*originalSizeButton);

    centerButton.setObject(*ApplicationDialogFrame::newButton(ApplicationDialogFrame::text("Center Image"), 150));
    centerButton->placeRelativeTo(*originalSizeButton, kRightCentred, kGap);
    addControl(*centerButton);

    // This width governs everything below. With the centre button at left 200 and 150 wide, w is
    // 414 and the preview becomes 314 by 210.
    const auto w = static_cast<int16_t>(centerButton->getLeft() + centerButton->getWidth() + 64);

    preview.setObject(*new KStaticImageControl());
    preview->setFrame(KGraphicRectangle(0, 0, static_cast<int16_t>(w - 100), static_cast<int16_t>(w * 3 / 4 - 100)));
    preview->placeRelativeTo(*originalSizeButton, kBelowLeftAligned, kGap);
    // The preview is 100 narrower than w, so a shift of 50 leaves equal space on both sides.
    preview->setLeft(static_cast<int16_t>(preview->getLeft() + 50));
    addControl(*preview);

    transparentBox.setObject(*ApplicationDialogFrame::newCheckBox("Transparent White", w));
    transparentBox->placeRelativeTo(*preview, kBelowLeftAligned, kGap);
    // Placing the box under the preview also gives it the preview's indent, which is undone here.
    transparentBox->setLeft(originalSizeButton->getLeft());
    addControl(*transparentBox);

    thresholdSlider.setObject(*new KLabelSliderControl());
    thresholdSlider->setLabel(ApplicationDialogFrame::text("Threshold"));
    thresholdSlider->setLabelWidth(100);
    thresholdSlider->setFrame(KGraphicRectangle(0, 0, static_cast<int16_t>(w - kMargin),
        ApplicationDialogFrame::standardHeight(*thresholdSlider)));
    thresholdSlider->setMinimum(0);
    thresholdSlider->setPageSize(16);
    thresholdSlider->setMaximum(kSliderTop);
    thresholdSlider->setValue(240, true);
    thresholdSlider->placeRelativeTo(*transparentBox, kBelowLeftAligned, kGap);
    // The slider is indented to stand under the box it depends on, and its width was cut by the
    // same margin. The blur box is aligned to the slider and so shares the indent.
    thresholdSlider->setLeft(static_cast<int16_t>(thresholdSlider->getLeft() + kMargin));
    // The preview follows the slider only when it is let go.
    thresholdSlider->getSliderControl().getActionKinds().remove(KInteractiveElement::PressStarted);
    thresholdSlider->getSliderControl().getActionKinds().remove(KInteractiveElement::Dragged);
    addControl(*thresholdSlider);

    blurBox.setObject(*ApplicationDialogFrame::newCheckBox("Blur Filter", static_cast<int16_t>(w - kMargin)));
    blurBox->placeRelativeTo(*thresholdSlider, kBelowLeftAligned, kGap);
    addControl(*blurBox);

    // Never shown: they carry the element's flips through the dialog.
    flipVerticalBox.setObject(*ApplicationDialogFrame::newCheckBox("Flip Vertical", w));
    flipVerticalBox->placeRelativeTo(*blurBox, kBelowLeftAligned, kGap);
    flipVerticalBox->setLeft(static_cast<int16_t>(flipVerticalBox->getLeft() - kMargin));
    flipHorizontalBox.setObject(*ApplicationDialogFrame::newCheckBox("Flip Horizontal", w));
    flipHorizontalBox->placeRelativeTo(*flipVerticalBox, kBelowLeftAligned, kGap);

    adjustSize();
    centerOnScreen();
    // The inset comes after adjustSize, so the dialog is measured with the preview's full frame.
    // The 2 units gained on each side are where doUpdate draws the sunken frame.
    KGraphicRectangle inner = preview->getFrame();
    inner.inset(2, 2);
    preview->setFrame(inner);
    rememberedFrame().rememberAtConstruction(*this);

    icon.setObject(*ApplicationDialogFrame::newIcon(kIconNumber, kIconMaskNumber));
}

ImageDialog::~ImageDialog()
{
    element.releaseObject();
    icon.releaseObject();
}

// This overload has no element to edit, so it only shows an alert and the dialog stays closed.
void ImageDialog::open(OpenMode)
{
    knsAlert(ApplicationDialogFrame::text("Tessuma"),
        KString("ImageDialog::open(): Please Use ImageDialog::open(const TumbalImage& W)!"));
}

void ImageDialog::setImage(TumbalImage& W) { element.setObject(W); }

void ImageDialog::releaseImage() { element.releaseObject(); }

TumbalImage& ImageDialog::getImage() const { return static_cast<TumbalImage&>(element.getObject()); }

bool ImageDialog::getImage(TumbalImagePtr& Out) const
{
    Out.releaseObject();
    if (!element.hasObject())
        return false;
    Out.setObject(getImage());
    return true;
}

void ImageDialog::openForEdit(TumbalImage& W)
{
    // The flag must be set before open, which uses it to decide whether to keep the element's file
    // and bounds or to propose new ones.
    editing = true;
    open(W);
}

void ImageDialog::open(TumbalImage& W)
{
    // Keeps the dialog alive until this method returns, even if opening it gives up other
    // references.
    KDialogPtr self(*this);
    rememberedFrame().applyAtOpen(*this);
    fillImageList();
    readImage(W);
    KDialog::open(OpenAndShow);
    if (!isOpen())
        return;
    // An edited element keeps the file and bounds that readImage took from it, and only its name
    // is selected in the list. For a new one the first listed picture replaces both; with an empty
    // list the element's own values stay.
    if (editing)
        imageList->selectItem(chosenFile.getPath().getName());
    else if (imageList->getNumberOfItems() > 0) {
        imageList->selectItem(1L);
        chooseListed();
    }
    updatePreview();
    updateSizeButtons();
}

void ImageDialog::readImage(const TumbalImage& W)
{
    chosenFile = W.getFileReference();
    transparentBox->select(W.isTransparentWhite());
    blurBox->select(W.hasBlurFilter());
    // Blur and threshold only shape the transparency mask, so they are enabled together with the
    // transparent box, here as in doControlAction.
    blurBox->enable(W.isTransparentWhite());
    thresholdSlider->setValue(W.getThreshold() >> 8, true);
    thresholdSlider->enable(W.isTransparentWhite());
    flipVerticalBox->select(W.isFlippedVertically());
    flipHorizontalBox->select(W.isFlippedHorizontally());
    bounds = W.getRectangle();
    // The element is held for OK to write to, which is why the const is cast away. Reading itself
    // changes nothing in it.
    setImage(const_cast<TumbalImage&>(W));
}

void ImageDialog::writeImage(TumbalImage& W)
{
    // If the chosen file is missing, the element keeps the reference it had, while the other
    // settings are still written.
    if (chosenFile.doesExist())
        W.setFileReference(chosenFile);
    W.setTransparentWhite(transparentBox->isSelected());
    W.setBlurFilter(blurBox->isSelected());
    W.setThreshold(thresholdOf(thresholdSlider->getValue()));
    W.setFlipVertical(flipVerticalBox->isSelected());
    W.setFlipHorizontal(flipHorizontalBox->isSelected());
    W.setBounds(bounds);
}

void ImageDialog::fillImageList() { MediaLibrary::fillList(*imageList, KImage::getReadableFileTypes()); }

bool ImageDialog::pictureSize(KGraphicSize& Size) const
{
    if (!chosenFile.doesExist())
        return false;
    // The file is loaded on each call to learn its size, so calling this often costs a picture
    // load each time.
    KImagePtr picture(new KImage());
    picture->createFromFile(chosenFile);
    Size = picture->getSize();
    // A file that gives no picture counts as none: no bounds of 0 x 0.
    return Size.getWidth() > 0 && Size.getHeight() > 0;
}

void ImageDialog::fitImageToPage()
{
    // These bounds remain if the file gives no picture; the branches below replace them otherwise.
    bounds.setSize(kFitWidth, kFitHeight);
    KGraphicSize size;
    if (pictureSize(size)) {
        const int16_t w = size.getWidth(), h = size.getHeight();
        if (w <= kFitWidth && h <= kFitHeight) {
            originalSizeButton->disable();
            bounds.setSize(w, h);
        } else {
            // The larger ratio decides, so both sides fit and the proportions stay. A picture of
            // 1280 by 480 has ratios 4 and 2, giving a factor of 0.25 and bounds of 320 by 120.
            // Fractions are cut off.
            const double factor = 1.0 / std::max(double(w) / kFitWidth, double(h) / kFitHeight);
            originalSizeButton->enable();
            bounds.setSize(static_cast<int16_t>(w * factor), static_cast<int16_t>(h * factor));
        }
    } else {
        originalSizeButton->disable();
    }
    bounds.centerIn(pageRectangle());
    // The new bounds stand centred: the button follows.
    centerButton->enable(!isCentered());
}

bool ImageDialog::isOriginalSize()
{
    KGraphicSize size;
    // Without a readable picture there is no size to return to, so the answer is true and the
    // button ends up disabled.
    return !pictureSize(size) || bounds.getSize() == size;
}

bool ImageDialog::isCentered() const
{
    if (!chosenFile.doesExist())
        return true;
    // A copy is centred and compared, so the bounds themselves do not move. Using the same
    // centerIn as the button gives the same rounding, and the button turns disabled after use.
    KGraphicRectangle centred = bounds;
    centred.centerIn(pageRectangle());
    return centred == bounds;
}

void ImageDialog::updateSizeButtons()
{
    originalSizeButton->enable(!isOriginalSize());
    centerButton->enable(!isCentered());
}

void ImageDialog::chooseListed()
{
    // The bounds are proposed from chosenFile, so the path has to be set first. Any earlier bounds
    // are lost.
    chosenFile.setPath(MediaLibrary::pathOf(imageList->getSelectedItem()));
    fitImageToPage();
}

void ImageDialog::updatePreview()
{
    if (!preview.hasObject())
        return;
    if (!chosenFile.doesExist()) {
        preview->resetImage();
        return;
    }
    const KGraphicSize area = preview->getSize();
    KAlphaImagePtr picture(new KAlphaImage());
    picture->createFromFile(chosenFile);
    picture->setAlphaMode(0);
    const KGraphicSize own = picture->getSize();
    // The ratios below divide by the area and later by each other's results, so an empty picture
    // or area has to leave here.
    if (own.getWidth() <= 0 || own.getHeight() <= 0 || area.getWidth() <= 0 || area.getHeight() <= 0) {
        preview->resetImage();
        return;
    }
    KBusyCursor busy;

    // The larger ratio limits the scale. In an area of 300 by 200, a picture of 600 by 100 has
    // ratios 2 and 0.5, so it keeps the full width and becomes 50 high. A picture smaller than the
    // area is enlarged the same way.
    const double rw = double(own.getWidth()) / area.getWidth();
    const double rh = double(own.getHeight()) / area.getHeight();
    KGraphicRectangle fitted(0, 0, area.getWidth(), area.getHeight());
    if (rw <= rh)
        fitted.setWidth(static_cast<int16_t>(own.getWidth() / rh));
    else
        fitted.setHeight(static_cast<int16_t>(own.getHeight() / rw));
    // A sliver of a picture still shows as a line.
    fitted.setWidth(std::max<int16_t>(fitted.getWidth(), 1));
    fitted.setHeight(std::max<int16_t>(fitted.getHeight(), 1));
    fitted.centerIn(KGraphicRectangle(0, 0, area.getWidth(), area.getHeight()));

    // This image covers the whole preview area, while the picture is drawn only into the centred
    // part of it.
    KImagePtr shown(new KImage());
    shown->create(area);

    // Brought down to the preview's size first: the flips and the mask then
    // cost as much for a photograph as for an icon. The mask follows the
    // scaled picture, which at this size looks as the full one would.
    KAlphaImagePtr small(new KAlphaImage());
    small->create(fitted.getSize());
    picture->draw(small->getGraphicDevice(), KGraphicRectangle(0, 0, fitted.getWidth(), fitted.getHeight()));
    // The full-size picture is no longer needed once scaled, so its reference is dropped before
    // more images are made.
    picture.releaseObject();
    small->setAlphaMode(0);
    // Flipped before the mask is made from it: picture and mask then agree
    // as if both were flipped.
    if (flipHorizontalBox->isSelected())
        small->flipHorizontal();
    if (flipVerticalBox->isSelected())
        small->flipVertical();
    KImagePtr mask;
    if (transparentBox->isSelected()) {
        mask.setObject(*new KImage());
        mask->create(fitted.getSize());
        // The qualified call uses the base class's drawing, giving the mask the plain pixels to
        // start from.
        small->KImage::draw(mask->getGraphicDevice(), KGraphicPoint(0, 0));
        const auto level = static_cast<uint16_t>(thresholdOf(thresholdSlider->getValue()));
        int32_t mode = 0;
        if (blurBox->isSelected()) {
            mask->makeBlurredThresholdMask(level);
            // The alpha mode has to go with the kind of mask: 2 for the blurred one, 0 for the
            // plain threshold.
            mode = 2;
        } else {
            mask->makeThresholdMask(level);
        }
        small->setAlphaMode(mode);
        small->setMaskImage(*mask);
    }
    small->draw(shown->getGraphicDevice(), fitted);
    small->removeMaskImage();
    preview->setImage(*shown);
}

bool ImageDialog::doUpdate(KWindowEvent& E)
{
    if (icon.hasObject())
        icon->draw(*this,
            KGraphicRectangle(static_cast<int16_t>(getFrameRectangle().getWidth() - kIconRight), kMargin, kIconSide,
                kIconSide));
    if (preview.hasObject()) {
        KGraphicRectangle around = preview->getFrame();
        // Undoes the constructor's inset, so the frame surrounds the picture without covering it.
        around.outset(2, 2);
        drawSunkenFrame(around);
    }
    return KDialog::doUpdate(E);
}

bool ImageDialog::doControlAction(KControlActionEvent& E)
{
    // The reference keeps the acting control alive while the handlers below run.
    KControlPtr held;
    // Closed, the dialog has let go of its controls.
    if (!E.getControl(held) || !transparentBox.hasObject())
        return false;
    const KControl& acting = held.getObject();
    if (hasOKButton() && &acting == &getOKButton()) {
        if (!element.hasObject())
            return false;
        // Returning true ends the handling here, so the element stays unwritten; the accepted path
        // returns false instead.
        if (!chosenFile.doesExist()) {
            knsAlert(ApplicationDialogFrame::text("Tessuma"), ApplicationDialogFrame::text("Please Select An Image File."));
            return true;
        }
        TumbalImage& image = getImage();
        writeImage(image);
        // The element has to be drawn again with its new settings. When editing, the drawn flags
        // from the tape position up to the next page are cleared too.
        image.setDrawn(false);
        if (editing && TumbalWindow::existsTumbalWindow() && TumbalWindow::getTumbalWindow().hasTape()) {
            Tape& tape = TumbalWindow::getTumbalWindow().getTape();
            tape.clearDrawnFlagsUntilNextPage(tape.getPosition(), false);
        }
        // Null tells that an element already in the tape was changed; otherwise the new one is
        // passed on.
        ApplicationDialogFrame::elementAccepted(editing ? nullptr : &image);
        return false;
    }
    if (actedOn(acting, importButton)) {
        // import fills in chosenFile itself, so bounds and preview are renewed only when it
        // succeeds.
        if (MediaLibrary::import(*imageList, KImage::getReadableFileTypes(),
                KFileSystem::getFileSystem().getPicturesDirectory(), ApplicationDialogFrame::text("Tessuma"),
                chosenFile)) {
            fitImageToPage();
            updatePreview();
        }
        return true;
    }
    if (actedOn(acting, imageList)) {
        if (imageList->getNumberOfItems() > 0) {
            chooseListed();
            updatePreview();
        }
        return true;
    }
    if (actedOn(acting, transparentBox)) {
        const bool on = transparentBox->isSelected();
        blurBox->enable(on);
        thresholdSlider->enable(on);
        updatePreview();
        return true;
    }
    if (actedOn(acting, blurBox) || actedOn(acting, flipHorizontalBox) || actedOn(acting, flipVerticalBox)) {
        updatePreview();
        return true;
    }
    if (actedOn(acting, thresholdSlider)) {
        // Other action kinds are taken without effect. A release redraws only if the value differs
        // from the last one stored, which spares loading the picture again.
        if (E.getType() == KInteractiveElement::PressEnded) {
            const long value = thresholdSlider->getValue();
            if (value != lastThreshold()) {
                updatePreview();
                lastThreshold() = value;
            }
        }
        return true;
    }
    if (actedOn(acting, originalSizeButton)) {
        KGraphicSize size;
        if (pictureSize(size)) {
            const KGraphicRectangle old = bounds;
            bounds.setSize(size);
            // The new size keeps the old centre: bounds of 100 by 100 at 50, 50 with a picture of
            // 60 by 40 become 60 by 40 at 70, 80.
            bounds.centerIn(old);
        }
        updateSizeButtons();
        return true;
    }
    if (actedOn(acting, centerButton)) {
        if (chosenFile.doesExist())
            bounds.centerIn(pageRectangle());
        updateSizeButtons();
        return true;
    }
    // Cancel returns false like an accepted OK, without writing to the element. Any control not
    // matched above counts as handled.
    if (hasCancelButton() && &acting == &getCancelButton())
        return false;
    return true;
}

void ImageDialog::close()
{
    // Holds the dialog through the releases below, which may drop other references to it.
    KDialogPtr self(*this);
    releaseImage();
    importButton.releaseObject();
    imageList.releaseObject();
    originalSizeButton.releaseObject();
    centerButton.releaseObject();
    // doControlAction tests this reference to recognise a closed dialog, and updatePreview tests
    // preview the same way.
    transparentBox.releaseObject();
    blurBox.releaseObject();
    thresholdSlider.releaseObject();
    flipVerticalBox.releaseObject();
    flipHorizontalBox.releaseObject();
    preview.releaseObject();
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}
