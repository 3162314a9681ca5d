/*
 * Shows a bag of pictures as a strip in a list box and hands the chosen row back through the
 * dialog variable "ImageIndex". The images have to be set before open(), which builds the rows,
 * selects the stored index, places the window and then opens it. OK writes the selection back, and
 * close() empties the strip and drops the images, so a further opening needs them set again. The
 * static helpers take the dialog and its frames as arguments, so they work without an
 * ImageSelectorDialog object.
 */
#include "app/dialogs/ImageSelectorDialog.h"

#include "controls/KControlActionEvent.h"
#include "core/KVariable.h"
#include "widgets/KImageIGO.h"
#include "widgets/KListArrangementIGO.h"

K_DEFINE_CLASS(ImageSelectorDialog)

namespace {

constexpr int32_t kReleased = 4;
constexpr int32_t kSideBySide = 0;

}

SelectorFrames& ImageSelectorDialog::frames()
{
    static SelectorFrames f;
    return f;
}

void ImageSelectorDialog::build(KDialog& D, const KGraphicRectangle& Initial,
    KStaticTextNativeControlPtr& Message, KListBoxControlPtr& List, const char* MessageKey)
{
    // The dialog keeps this size: the strip scrolls instead.
    D.setFrameRectangle(Initial);
    Message.setObject(*new KStaticTextNativeControl());
    Message->setFrame(KGraphicRectangle(10, 10, 480, 20));
    Message->setText(ApplicationDialogFrame::label(MessageKey));
    D.addControl(*Message);
    List.setObject(*new KListBoxControl());
    List->setFrame(KGraphicRectangle(10, 40, 480, 160));
    // The rows are chosen, not reordered by dragging.
    List->getListArrangement().getOptions().reset(KListArrangementIGO::ReorderOption);
    D.addControl(*List);
}

KImageIGO* ImageSelectorDialog::newRow(KGraphicObject& Image)
{
    auto* row = new KImageIGO();
    row->setNormalImage(Image);
    row->setRolloverImage(Image);
    row->setPressedImage(Image);
    row->setMargin(kRowMargin);
    row->setSize(KWideSize(kRowSide, kRowSide));
    row->setPlacement(KImageIGO::FittedCentred);
    return row;
}

int32_t ImageSelectorDialog::shortOf(const KDialog& D, const char* Name)
{
    KVariablePtr value;
    if (!D.getVariable(KString(Name), value))
        return -1;
    return value->getShort();
}

// An existing variable is changed in place and keeps its identity; a new one is made only when the
// name is absent. The value is narrowed to 16 bits, which is ample for a row index and for -1.
void ImageSelectorDialog::storeShort(KDialog& D, const char* Name, int32_t Value)
{
    KVariablePtr value;
    if (D.getVariable(KString(Name), value)) {
        value->setShort(static_cast<int16_t>(Value));
        return;
    }
    KVariablePtr made(new KVariable(static_cast<int16_t>(Value)));
    D.setVariable(KString(Name), *made);
}

void ImageSelectorDialog::applyRememberedFrame(KDialog& D, SelectorFrames& F)
{
    F.remembered.rememberAtConstruction(D);
    F.remembered.applyAtOpen(D);
}

// Takes frames() directly because a virtual classFrames() called from this constructor would
// resolve to this class anyway.
ImageSelectorDialog::ImageSelectorDialog() { build(*this, frames().initial, message, list, "Select Image"); }

ImageSelectorDialog::~ImageSelectorDialog()
{
    images.releaseObject();
    list.releaseObject();
    message.releaseObject();
}

void ImageSelectorDialog::setImages(KBag& Images) { images.setObject(Images); }

void ImageSelectorDialog::releaseImages() { images.releaseObject(); }

bool ImageSelectorDialog::getImages(KBagPtr& Out) const
{
    // Cleared first, so that after a false answer the caller holds no bag from an earlier call.
    Out.releaseObject();
    if (!images.hasObject())
        return false;
    Out.setObject(getImages());
    return true;
}

int32_t ImageSelectorDialog::getSelection() const { return list.hasObject() ? list->getSelectedIndex() : -1; }

bool ImageSelectorDialog::hasSelection(int32_t* Index) const
{
    const int32_t selected = getSelection();
    if (selected < 0)
        return false;
    if (Index)
        *Index = selected;
    return true;
}

void ImageSelectorDialog::fillList()
{
    KListBoxControl& rows = getList();
    // The list is emptied and refilled inside one update bracket; every beginUpdate() needs its
    // endUpdate(), also when there are no images and the loop is skipped.
    rows.beginUpdate();
    rows.removeAllItems();
    rows.setOrientation(kSideBySide);
    if (images.hasObject()) {
        const KBag& bag = getImages();
        for (int32_t i = 0; i < bag.getSize(); ++i) {
            KInteractiveGraphicObjectPtr row(newRow(static_cast<KGraphicObject&>(bag.getAt(i))));
            rows.addItem(*row);
        }
    }
    rows.endUpdate();
    // Error 18 when the caller set no "ImageIndex".
    static_cast<void>(getVariable(KString("ImageIndex")));
    rows.selectItem(shortOf(*this, "ImageIndex"));
}

void ImageSelectorDialog::setMessage(const KString& Text) { getMessage().setText(Text); }

void ImageSelectorDialog::open(OpenMode Mode)
{
    // The rows and the frame are settled before the base class opens the dialog, so it appears
    // complete and in its place.
    fillList();
    applyRememberedFrame(*this, classFrames());
    KDialog::open(Mode);
}

void ImageSelectorDialog::close()
{
    // The frame is read while the dialog is still open. The rows go before the images they were
    // built from.
    classFrames().remembered.rememberAtClose(*this);
    if (list.hasObject()) {
        list->beginUpdate();
        list->removeAllItems();
        list->endUpdate();
    }
    releaseImages();
    KDialog::close();
}

bool ImageSelectorDialog::doControlAction(KControlActionEvent& E)
{
    if (E.getType() != kReleased || !E.hasControl())
        return false;
    KControl& acting = E.getControl();
    // The has test guards the getter, so a dialog without that button is simply not matched.
    const bool ok = hasOKButton() && &acting == &getOKButton();
    const bool cancel = hasCancelButton() && &acting == &getCancelButton();
    // Cancel skips this, so "ImageIndex" keeps the value it had at opening. Both buttons record
    // the frame with which the next dialog of the class is built.
    if (ok)
        storeShort(*this, "ImageIndex", getSelection());
    if (ok || cancel)
        classFrames().initial = getFrameRectangle();
    return false;
}
