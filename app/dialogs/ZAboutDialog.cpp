#include "app/dialogs/ZAboutDialog.h"

#include "controls/KControlActionEvent.h"
#include "graphics/KTextLine.h"
#include "kernel/KApplication.h"
#include "ui/KWindowEvent.h"

#include <algorithm>

K_DEFINE_CLASS(ZAboutDialog)

namespace {

constexpr int16_t kButtonWidth = 80;
constexpr int16_t kButtonHeight = 20;
constexpr int16_t kButtonDrop = 62;
constexpr int16_t kTextTop = 4;
constexpr int16_t kTextHeight = 48;
constexpr int16_t kLineStep = 12;
constexpr int16_t kFrameInset = 2;
constexpr int16_t kHeightWithButton = 92;
constexpr int16_t kHeightWithoutButton = 52;

}

ApplicationDialogFrame& ZAboutDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

ZAboutDialog::ZAboutDialog(int16_t PictureNumber)
{
    picture.setObject(*new KImage());
    picture->createFromResource(PictureNumber);
    const int16_t W = std::max(picture->getSize().getWidth(), kLeastWidth);
    const int16_t H = std::max(picture->getSize().getHeight(), kLeastHeight);
    layoutSize.set(W, H);

    // The framework's word, not the application's: the box is the same in
    // every program that carries it.
    okButton.setObject(*new KPushButtonControl());
    okButton->setTitle(KApplication::translate("OK"));
    okButton->setFrame(KGraphicRectangle(static_cast<int16_t>(W / 2 - kButtonWidth / 2),
        static_cast<int16_t>(H + kButtonDrop), kButtonWidth, kButtonHeight));

    line4.setObject(*new KStaticTextNativeControl());
    line4->setFrame(KGraphicRectangle(kFrameInset, static_cast<int16_t>(H + kTextTop),
        static_cast<int16_t>((2 * W) / 3), kTextHeight));
    line4->setAlignment(kTextAlignLeft);
    KStaticTextNativeControlPtr* right[] = { &line1, &line2, &line3 };
    for (int i = 0; i < 3; ++i) {
        right[i]->setObject(*new KStaticTextNativeControl());
        (*right[i])->setFrame(KGraphicRectangle(static_cast<int16_t>(2 * (W / 3)),
            static_cast<int16_t>(H + kTextTop + i * kLineStep), static_cast<int16_t>(W / 3), kTextHeight));
        (*right[i])->setAlignment(kTextAlignRight);
    }

    addControl(*okButton);
    addControl(*line1);
    addControl(*line2);
    addControl(*line3);
    addControl(*line4);
    setStandardButtons(0);
}

ZAboutDialog::~ZAboutDialog()
{
    okButton.releaseObject();
    picture.releaseObject();
    line1.releaseObject();
    line2.releaseObject();
    line3.releaseObject();
    line4.releaseObject();
}

KStaticTextNativeControl& ZAboutDialog::getLine(int32_t Number) const
{
    switch (Number) {
    case 1:
        return line1.getObject();
    case 2:
        return line2.getObject();
    case 3:
        return line3.getObject();
    default:
        return line4.getObject();
    }
}

void ZAboutDialog::open(bool WithOKButton)
{
    KDialogPtr self(*this);
    ApplicationDialogFrame& remembered = rememberedFrame();
    if (remembered.isFirstOpen() || !ApplicationDialogFrame::liesOnScreen(remembered.getFrame())) {
        const int16_t W = layoutSize.getWidth();
        const int16_t H = layoutSize.getHeight();
        setFrameRectangle(KGraphicRectangle(0, 0, static_cast<int16_t>(W + 2 * kFrameInset),
            static_cast<int16_t>(H + (WithOKButton ? kHeightWithButton : kHeightWithoutButton))));
        centerOnScreen();
        remembered.rememberAtConstruction(*this);
    }
    setFrameRectangle(remembered.getFrame());
    KDialog::open(OpenAndShow);
    // Taken out at close; the layer ignores it while it is there.
    if (WithOKButton && isOpen())
        addControl(*okButton);
}

void ZAboutDialog::close()
{
    if (!isOpen())
        return;
    KDialogPtr self(*this);
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
    if (okButton.hasObject() && containsControl(*okButton))
        removeControl(*okButton);
}

bool ZAboutDialog::doUpdate(KWindowEvent&)
{
    if (!picture.hasObject() || picture->getSize().getWidth() <= 0)
        return false;
    const int16_t W = layoutSize.getWidth();
    const int16_t H = layoutSize.getHeight();
    drawSunkenFrame(KGraphicRectangle(0, 0, static_cast<int16_t>(W + 2 * kFrameInset),
        static_cast<int16_t>(H + 2 * kFrameInset)));
    picture->draw(*this, KGraphicRectangle(kFrameInset, kFrameInset, W, H));
    return false;
}

bool ZAboutDialog::doControlAction(KControlActionEvent& E)
{
    if (okButton.hasObject() && E.hasControl() && &E.getControl() == okButton.getObjectPointer())
        close();
    return false;
}

void ZAboutDialog::setInfoText(const KString& Text)
{
    line4->setText(Text);
    invalidate();
}
