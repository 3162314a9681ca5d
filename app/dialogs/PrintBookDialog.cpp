/*
 * Lays out four picture and radio button pairs and two check boxes, and exchanges their state with
 * three named variables. open loads the variables before the dialog is shown; when a press on OK
 * ends, doControlAction stores the controls back and leaves the rest of the event to the normal
 * handling. Inside the dialog a layout is an index from 0 to 3, while the variable holds the
 * number of images, so countOf and choiceOf translate between them.
 */
#include "app/dialogs/PrintBookDialog.h"

#include "controls/KControlActionEvent.h"
#include "controls/KStaticImageControl.h"
#include "core/KPlaceholder.h"
#include "core/KVariable.h"

#include <iterator>

K_DEFINE_CLASS(PrintBookDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kGap = 14;
constexpr int16_t kGroupWidth = 420;
constexpr int16_t kPictureSide = 58;
constexpr int16_t kPictureTop = 32;
constexpr int16_t kPictureGap = 150;
constexpr int16_t kBelowLastPicture = 70;
constexpr int16_t kButtonWidth = 120;
constexpr int16_t kBoxWidth = 400;
constexpr int32_t kRightTopsInLine = 3;
constexpr int32_t kRightCentred = 4;
constexpr int32_t kBelowLeftAligned = 9;
// kCounts, kLabels and the picture numbers from kFirstPicture on share one index, and kChoices in
// the header is their length; a new layout has to be added to all of them.
constexpr int32_t kCounts[] = { 1, 2, 4, 9 };
// An index into kCounts, not a count: 2 stands for 4 images.
constexpr long kDefaultChoice = 2;

const char* const kLabels[] = { "1 image", "2 images", "4 images", "9 images" };

const KString kRemoveImageBackground("RemoveImageBackground");
const KString kRemoveColorBackground("RemoveColorBackground");
const KString kImagesPerPage("ImagesPerPage");

}

ApplicationDialogFrame& PrintBookDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

int32_t PrintBookDialog::countOf(long Index)
{
    // Index 3 gives 9; an index outside 0 to 3 gives the default of 4.
    return Index >= 0 && Index < long(std::size(kCounts)) ? kCounts[Index] : kCounts[kDefaultChoice];
}

long PrintBookDialog::choiceOf(int32_t Count)
{
    // A count of 9 gives index 3, while a count of 3 matches nothing.
    for (long i = 0; i < long(std::size(kCounts)); ++i)
        if (kCounts[i] == Count)
            return i;
    return -1;
}

PrintBookDialog::PrintBookDialog()
{
    setTitle(ApplicationDialogFrame::text("Print Book"));

    layoutGroup.setObject(*new KRadioButtonGroup());
    KRadioButtonGroup& group = *layoutGroup;
    group.setTitle(ApplicationDialogFrame::label("Images per page"));
    // Two rows of two: the second picture beside the first, the third
    // below the second and back at the left edge, the fourth beside it.
    const KControl* previous = nullptr;
    for (int32_t i = 0; i < kChoices; ++i) {
        KStaticImageControlPtr picture(new KStaticImageControl(static_cast<uint16_t>(kFirstPicture + i)));
        picture->setFrame(KGraphicRectangle(kMargin, kPictureTop, kPictureSide, kPictureSide));
        if (i == 1 || i == 3) {
            picture->placeRelativeTo(*previous, kRightTopsInLine, kPictureGap);
        } else if (i == 2) {
            picture->placeRelativeTo(*previous, kBelowLeftAligned, kGap);
            picture->setLeft(kMargin);
        }
        group.addChild(*picture);

        KRadioButtonControlPtr button(new KRadioButtonControl());
        button->setTitle(ApplicationDialogFrame::text(kLabels[i]));
        button->setFrame(
            KGraphicRectangle(0, 0, kButtonWidth, ApplicationDialogFrame::standardHeight(*button)));
        button->placeRelativeTo(*picture, kRightCentred, kGap);
        button->setID(i);
        group.addButton(*button);
        // A plain pointer that is used after the local picture pointer has gone, so it relies on
        // the group holding the picture added above.
        previous = picture.getObjectPointer();
    }
    // previous is now the fourth picture, so the group's height follows its last row: 70 below
    // that picture's top, 12 more than the picture's own height of 58.
    group.setFrame(KGraphicRectangle(
        kMargin, kMargin, kGroupWidth, static_cast<int16_t>(previous->getTop() + kBelowLastPicture)));
    // Looks the button up in the group, so it has to come after the loop that fills it.
    getLayoutButton(kDefaultChoice).select(true);
    addControl(group);

    colorTransitionBox.setObject(
        *ApplicationDialogFrame::newCheckBox("Don't print background of color transitions", kBoxWidth));
    colorTransitionBox->placeRelativeTo(group, kBelowLeftAligned, kGap);
    colorTransitionBox->select(true);
    addControl(*colorTransitionBox);

    imageTransitionBox.setObject(
        *ApplicationDialogFrame::newCheckBox("Don't print background of image transitions", kBoxWidth));
    imageTransitionBox->placeRelativeTo(*colorTransitionBox, kBelowLeftAligned, kGap);
    addControl(*imageTransitionBox);

    rememberedFrame().placeAtConstruction(*this);
}

PrintBookDialog::~PrintBookDialog()
{
    layoutGroup.releaseObject();
    colorTransitionBox.releaseObject();
    imageTransitionBox.releaseObject();
}

KRadioButtonControl& PrintBookDialog::getLayoutButton(int32_t Index) const
{
    const KBag& buttons = layoutGroup->getButtons();
    // A bad index reports an error and gives back a placeholder, so the caller still receives a
    // reference.
    if (Index < 0 || Index >= buttons.getSize()) {
        reportError(18, "KRadioButtonControl& PrintBookDialog::getLayoutButton(int32_t) const");
        return placeholderOf<KRadioButtonControl>();
    }
    return static_cast<KRadioButtonControl&>(buttons.getAt(Index));
}

void PrintBookDialog::loadVariables()
{
    // A variable that isn't set leaves its control as it is, which at the first open means the
    // constructor's choice.
    KVariablePtr v;
    if (getVariable(kRemoveImageBackground, v))
        imageTransitionBox->select(v->getBool());
    if (getVariable(kRemoveColorBackground, v))
        colorTransitionBox->select(v->getBool());
    if (getVariable(kImagesPerPage, v)) {
        // A count no choice offers leaves the choice as it is.
        const long choice = choiceOf(v->getLong());
        // Sets every button, so the earlier choice is switched off as well as the new one on.
        for (int32_t i = 0; choice >= 0 && i < kChoices; ++i)
            getLayoutButton(i).select(i == choice);
    }
}

void PrintBookDialog::storeVariables()
{
    KVariablePtr image(new KVariable(imageTransitionBox->isSelected()));
    KVariablePtr color(new KVariable(colorTransitionBox->isSelected()));
    // Stores the number of images rather than the index; an index outside the choices is stored as
    // 4.
    KVariablePtr count(new KVariable(countOf(layoutGroup->getSelectedIndex())));
    setVariable(kRemoveImageBackground, *image);
    setVariable(kRemoveColorBackground, *color);
    setVariable(kImagesPerPage, *count);
}

void PrintBookDialog::open(OpenMode Mode)
{
    KDialogPtr self(*this);
    // Must come before KDialog::open, because a modal open returns only once the dialog is
    // finished.
    loadVariables();
    rememberedFrame().applyAtOpen(*this);
    KDialog::open(Mode);
}

void PrintBookDialog::close()
{
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}

bool PrintBookDialog::doControlAction(KControlActionEvent& E)
{
    // The button's existence is tested before it is fetched. Only OK stores, so after Cancel the
    // variables keep the values they had; returning false lets the frame's own handling of the
    // button run.
    if (E.hasControl() && E.getType() == KInteractiveElement::PressEnded && hasOKButton()
        && &E.getControl() == &getOKButton())
        storeVariables();
    return false;
}
