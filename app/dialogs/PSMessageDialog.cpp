/*
 * Shows a short hint with an icon and a check box, and turns the hint off for later when OK is
 * pressed with the box checked. The constructor builds the controls, open adds the OK button and
 * shows the dialog without waiting, and close lets the controls go before the window closes. Code
 * that can run after close must therefore test the control pointers first.
 */
#include "app/dialogs/PSMessageDialog.h"

#include "app/editor/TumbalApplication.h"
#include "controls/KControlActionEvent.h"
#include "graphics/KAlphaImage.h"

K_DEFINE_CLASS(PSMessageDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kIconSide = 32;
// The icon's right edge is at 16 + 32 = 48, so the text starts another 16 further on.
constexpr int16_t kTextLeft = 64;
constexpr int16_t kTextWidth = 320;
constexpr int16_t kTextHeight = 82;
constexpr int16_t kBoxWidth = 256;
constexpr int16_t kGap = 14;
constexpr int32_t kBelowRightAligned = 11;

}

// The pieces join into one string, which is looked up as a whole, so changing any character
// changes the key. The space after the second "Press" keeps it apart from "<Escape>" in the next
// piece.
const char* const PSMessageDialog::kHintKey
    = "Move And Resize The Object.\rPress <Enter> Or <Return> To Paste.\rPress "
      "<Escape> To Cancel.\rYou Can Use The Navigation Buttons Or The "
      "Navigation Dialog To Search For The Desired Paste Position.";

ApplicationDialogFrame& PSMessageDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

PSMessageDialog::PSMessageDialog()
{
    setTitle(ApplicationDialogFrame::text("Tessuma"));

    icon.setObject(*new KImageControl());
    KImageControl& sign = *icon;
    KAlphaImagePtr picture(new KAlphaImage());
    picture->createFromResources(kSignPicture, kSignMask);
    picture->setAlphaMode(0);
    sign.setNormalImage(*picture);
    sign.getFlags().set(KControl::EraseBackgroundFlag);
    sign.setFrame(KGraphicRectangle(kMargin, kMargin, kIconSide, kIconSide));
    sign.disable();
    addControl(sign);

    message.setObject(*new KStaticTextNativeControl());
    message->setText(ApplicationDialogFrame::text(kHintKey));
    message->setFrame(KGraphicRectangle(kTextLeft, kMargin, kTextWidth, kTextHeight));
    addControl(*message);

    noLongerShowBox.setObject(*ApplicationDialogFrame::newCheckBox("No Longer Show This Message", kBoxWidth));
    noLongerShowBox->placeRelativeTo(*message, kBelowRightAligned, kGap);
    // This replaces the horizontal position just set by the placement, lining the box up with the
    // message. Only the vertical position below the message is kept from that call.
    noLongerShowBox->setLeft(kTextLeft);
    addControl(*noLongerShowBox);

    rememberedFrame().placeAtConstruction(*this);
}

PSMessageDialog::~PSMessageDialog()
{
    noLongerShowBox.releaseObject();
    icon.releaseObject();
    message.releaseObject();
}

void PSMessageDialog::open()
{
    KDialogPtr self(*this);
    rememberedFrame().applyAtOpen(*this);
    setStandardButtons(OKButton);
    KDialog::open(OpenAndShow);
}

void PSMessageDialog::close()
{
    // Holds the dialog through the whole call, since members are still used after the controls
    // have been released.
    KDialogPtr self(*this);
    noLongerShowBox.releaseObject();
    icon.releaseObject();
    message.releaseObject();
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}

bool PSMessageDialog::doControlAction(KControlActionEvent& E)
{
    // The box is tested as well because close releases it. The OK button is asked for only after
    // hasOKButton has confirmed that there is one.
    if (!E.hasControl() || E.getType() != KInteractiveElement::PressEnded || !hasOKButton()
        || &E.getControl() != &getOKButton() || !noLongerShowBox.hasObject())
        return false;
    if (auto* application = dynamic_cast<TumbalApplication*>(KApplication::getApplication()))
        application->setShowPasteHint(!noLongerShowBox->isSelected());
    return false;
}
