#include "app/dialogs/WipeOutDialog.h"

#include "app/dialogs/MediaLibrary.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/Tape.h"
#include "controls/KControlActionEvent.h"
#include "core/KBag.h"
#include "core/KError.h"
#include "core/KFileSystem.h"
#include "graphics/KImage.h"
#include "kernel/KNativeOS.h"
#include "ui/KWindowEvent.h"

K_DEFINE_CLASS(WipeOutDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kStandardGap = 14;
constexpr int16_t kListWidth = 220;
constexpr uint16_t kLabelWidth = 70;
constexpr int16_t kImportWidth = 105;
constexpr int16_t kColorButtonWidth = 50;
constexpr int32_t kRightCentred = 4;
constexpr int32_t kBelowLeftAligned = 9;
constexpr int16_t kIconSide = 48;
constexpr int16_t kIconRight = 64;
constexpr int16_t kIconTop = 16;
// The with list's items, counted from 1.
constexpr long kColorItem = 1;
constexpr long kImageItem = 2;

// Whether the acting control is C or one of its parts.
bool actedOn(const KControl& Acting, const KControlPtr& C)
{
    return C.hasObject()
        && (&Acting == C.getObjectPointer() || static_cast<KControl&>(C.getObject()).containsDescendant(Acting));
}

KLabelPopUpListControl* newList(const char* Key)
{
    auto* list = new KLabelPopUpListControl();
    list->setLabel(ApplicationDialogFrame::label(Key));
    list->setLabelWidth(kLabelWidth);
    list->setFrame(KGraphicRectangle(0, 0, kListWidth, ApplicationDialogFrame::standardHeight(*list)));
    return list;
}

}

ApplicationDialogFrame& WipeOutDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

WipeOutDialog::WipeOutDialog()
    : color(kColorBlack)
{
    setFrameRectangle(KGraphicRectangle(100, 100, 320, 320));
    setTitle(ApplicationDialogFrame::text("Page Transition"));

    effectList.setObject(*newList("Effect"));
    effectList->setPosition(KGraphicPoint(kMargin, kMargin));
    {
        KBagPtr names(WipeOut::getEffectNames());
        effectList->appendItems(*names);
    }
    addControl(*effectList);

    withList.setObject(*newList("With"));
    withList->appendItem(ApplicationDialogFrame::text("Color"));
    withList->appendItem(ApplicationDialogFrame::opener("Image"));
    withList->placeRelativeTo(*effectList, kBelowLeftAligned, 8);
    addControl(*withList);

    imageList.setObject(*newList("Image"));
    imageList->placeRelativeTo(*withList, kBelowLeftAligned, 20);
    imageList->disable();
    addControl(*imageList);

    importButton.setObject(*new KPushButtonControl());
    importButton->setTitle(ApplicationDialogFrame::opener("Import"));
    importButton->setSize(KGraphicSize(kImportWidth, ApplicationDialogFrame::standardHeight(*importButton)));
    importButton->placeRelativeTo(*imageList, kRightCentred, kStandardGap);
    importButton->disable();
    addControl(*importButton);

    colorLabel.setObject(*new KStaticTextNativeControl());
    colorLabel->setText(ApplicationDialogFrame::label("Color"));
    colorLabel->setSize(KGraphicSize(kLabelWidth, ApplicationDialogFrame::standardHeight(*colorLabel)));
    colorLabel->placeRelativeTo(*imageList, kBelowLeftAligned, 8);
    addControl(*colorLabel);

    colorButton.setObject(*new TumbalColorButtonControl());
    colorButton->setSize(KGraphicSize(kColorButtonWidth,
        static_cast<int16_t>(ApplicationDialogFrame::standardHeight(*imageList) - 2)));
    colorButton->placeRelativeTo(*colorLabel, kRightCentred, 0);
    // A plain click opens the colour menu rather than the chooser.
    colorButton->setChooseOnClick(true, 0);
    colorButton->setUseColorMenu(true, 1);
    colorButton->clearPanelLook();
    addControl(*colorButton);

    preview.setObject(*new KImageControl());
    const int16_t width = static_cast<int16_t>(importButton->getLeft() - kMargin + importButton->getWidth());
    preview->setSize(KGraphicSize(width, static_cast<int16_t>(2 * width / 3)));
    preview->placeRelativeTo(*colorLabel, kBelowLeftAligned, kStandardGap);
    preview->disable();
    addControl(*preview);

    rememberedFrame().placeAtConstruction(*this);

    icon.setObject(*ApplicationDialogFrame::newIcon(kIconNumber, kIconMaskNumber));
}

WipeOutDialog::~WipeOutDialog()
{
    element.releaseObject();
    icon.releaseObject();
}

void WipeOutDialog::open(OpenMode)
{
    knsAlert("WipeOutDialog::open()", "Please Use WipeOutDialog::open(const WipeOut& W)!");
}

void WipeOutDialog::setWipeOut(const WipeOut& W) { element.setObject(const_cast<WipeOut&>(W)); }

void WipeOutDialog::releaseWipeOut() { element.releaseObject(); }

WipeOut& WipeOutDialog::getWipeOut() const { return static_cast<WipeOut&>(element.getObject()); }

bool WipeOutDialog::getWipeOut(WipeOutPtr& Out) const
{
    Out.releaseObject();
    if (!element.hasObject())
        return false;
    Out.setObject(getWipeOut());
    return true;
}

void WipeOutDialog::openForEdit(const WipeOut& W)
{
    editing = true;
    open(W);
}

void WipeOutDialog::open(const WipeOut& W)
{
    rememberedFrame().applyAtOpen(*this);
    fillImageList();
    setWipeOut(W);
    readWipeOut(W);
    KDialog::open(OpenAndShow);
}

void WipeOutDialog::fillImageList() { MediaLibrary::fillList(*imageList, KImage::getReadableFileTypes()); }

void WipeOutDialog::readWipeOut(const WipeOut& W)
{
    color = W.getColor();
    effectList->selectItem(static_cast<long>(W.getEffect()) + 1);
    withList->selectItem(static_cast<long>(W.getWithKind()) + 1);
    chosenFile = W.getImageFile();
    withKind = W.getWithKind();
    if (withKind == WipeOut::kWithColor)
        showColorState();
    else
        showImageState(false);
}

void WipeOutDialog::writeWipeOut(WipeOut& W) const
{
    W.setColor(color);
    if (chosenFile.doesExist())
        W.setImageFile(chosenFile);
    W.setEffect(static_cast<int32_t>(effectList->getSelectedIndex() - 1));
    W.setWithKind(static_cast<int32_t>(withList->getSelectedIndex() - 1));
}

void WipeOutDialog::showColorState()
{
    importButton->disable();
    imageList->disable();
    colorLabel->enable();
    colorButton->enable();
    bringControlToFront(*colorButton);
    colorButton->setColor(color);
    showColorPicture();
}

// ChooseListed: a chosen file that does not exist gives way to the
// picture the image list shows.
void WipeOutDialog::showImageState(bool ChooseListed)
{
    colorLabel->disable();
    colorButton->disable();
    importButton->enable();
    if (imageList->getNumberOfItems() > 0) {
        imageList->enable();
        if (ChooseListed && !chosenFile.doesExist())
            chooseListed();
        imageList->selectItem(chosenFile.getPath().getName());
        updatePreview();
    }
    if (chosenFile.doesExist())
        showChosenPicture();
    else
        preview->removeDisabledImage();
}

void WipeOutDialog::showWithKind(int32_t Kind)
{
    if (Kind == WipeOut::kWithColor)
        showColorState();
    else
        showImageState(true);
    preview->invalidate();
    updatePreview();
    withKind = Kind;
}

void WipeOutDialog::updatePreview()
{
    if (withList->getSelectedIndex() != kImageItem)
        return;
    showChosenPicture();
    preview->invalidate();
}

void WipeOutDialog::showColorPicture()
{
    KImagePtr picture(new KImage());
    picture->create(KGraphicSize(kColorPictureWidth, kColorPictureHeight));
    KGraphicDevice& device = picture->getGraphicDevice();
    device.setForeColor(color);
    device.paintRectangle(KGraphicRectangle(0, 0, kColorPictureWidth, kColorPictureHeight));
    preview->setDisabledImage(*picture);
}

void WipeOutDialog::showChosenPicture()
{
    KImagePtr picture(new KImage());
    {
        // The preview is loaded again on every change of state: a damaged
        // file would repeat its reader's message each time. It shows empty.
        const int32_t mode = getErrorMode();
        setErrorMode(kErrorModeRemember);
        picture->createFromFile(chosenFile);
        setErrorMode(mode);
    }
    // A file that is no picture leaves an image without one, or an empty one.
    const KGraphicSize size = picture->getSize();
    if (picture->hasBitmap() && size.getWidth() > 0 && size.getHeight() > 0)
        preview->setDisabledImage(*picture);
    else
        preview->removeDisabledImage();
}

void WipeOutDialog::chooseListed() { chosenFile.setPath(MediaLibrary::pathOf(imageList->getSelectedItem())); }

bool WipeOutDialog::doUpdate(KWindowEvent& E)
{
    if (icon.hasObject())
        icon->draw(*this,
            KGraphicRectangle(static_cast<int16_t>(getFrameRectangle().getWidth() - kIconRight), kIconTop,
                kIconSide, kIconSide));
    if (preview.hasObject()) {
        KGraphicRectangle around = preview->getFrame();
        around.outset(2, 2);
        drawSunkenFrame(around);
    }
    return KDialog::doUpdate(E);
}

// False lets the dialog close: no element, or the element taken.
bool WipeOutDialog::accept()
{
    if (!element.hasObject())
        return false;
    if (withList->getSelectedIndex() == kImageItem && !chosenFile.doesExist()) {
        knsAlert(ApplicationDialogFrame::text("Tessuma"), ApplicationDialogFrame::text("Please Select An Image File."));
        return true;
    }
    WipeOut& wipe = getWipeOut();
    writeWipeOut(wipe);
    wipe.setDrawn(false);
    if (editing && TumbalWindow::existsTumbalWindow() && TumbalWindow::getTumbalWindow().hasTape()) {
        // The page is drawn again from its start.
        Tape& tape = TumbalWindow::getTumbalWindow().getTape();
        tape.clearDrawnFlagsUntilNextPage(tape.getPosition(), false);
    }
    ApplicationDialogFrame::elementAccepted(editing ? nullptr : &wipe);
    return false;
}

bool WipeOutDialog::doControlAction(KControlActionEvent& E)
{
    KControlPtr held;
    if (!E.getControl(held))
        return false;
    const KControl& acting = held.getObject();
    if (hasOKButton() && &acting == &getOKButton())
        return accept();
    if (actedOn(acting, withList)) {
        showWithKind(static_cast<int32_t>(withList->getSelectedIndex() - 1));
        return true;
    }
    if (actedOn(acting, colorButton)) {
        color = colorButton->getColor();
        colorButton->setColor(color);
        showColorPicture();
        preview->invalidate();
        return true;
    }
    if (actedOn(acting, importButton)) {
        KDialogPtr self(*this);
        if (MediaLibrary::import(*imageList, KImage::getReadableFileTypes(),
                KFileSystem::getFileSystem().getPicturesDirectory(), ApplicationDialogFrame::text("Tessuma"),
                chosenFile))
            updatePreview();
        return true;
    }
    if (actedOn(acting, imageList)) {
        chooseListed();
        updatePreview();
        return true;
    }
    if (hasCancelButton() && &acting == &getCancelButton())
        return false;
    return true;
}

void WipeOutDialog::close()
{
    KDialogPtr self(*this);
    releaseWipeOut();
    effectList.releaseObject();
    withList.releaseObject();
    colorButton.releaseObject();
    preview.releaseObject();
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}
