/*
 * Shows a picture, scrolling credit text and an OK button in a dialog sized from the picture.
 * Credit lines collect in a bag beforehand; open loads the picture, works out and places the
 * frame, fills the text display and only then opens the base dialog. One static frame and one
 * placed flag, shared by all boxes, carry the last position over to the next.
 */
#include "widgets/KAboutDialog.h"

#include "controls/KControlActionEvent.h"
#include "graphics/KAlphaImage.h"
#include "ui/KScreenFit.h"
#include "ui/KWindowEvent.h"

K_DEFINE_CLASS(KAboutDialog)

namespace {

constexpr int32_t kLineCapacity = 100;

// The run's first box opens centred; later ones where the last closed.
bool placedBefore = false;

}

KGraphicRectangle& KAboutDialog::rememberedFrame()
{
    static KGraphicRectangle frame(100, 100, 420, 300);
    return frame;
}

KAboutDialog::KAboutDialog()
    : creditLines(new KBag())
{
    creditLines->setMinSize(kLineCapacity);
    creditLines->setGrowSize(kLineCapacity);
}

KAboutDialog::~KAboutDialog()
{
    textDisplay.releaseObject();
    picture.releaseObject();
    creditLines.releaseObject();
}

void KAboutDialog::addCreditLine(const KString& Line)
{
    KString* kept = new KString(Line.isEmpty() ? KString(" ") : Line);
    creditLines->append(*kept);
}

void KAboutDialog::open(OpenMode)
{
    KAboutDialogPtr self(*this);
    picture.setObject(*new KAlphaImage());
    // No picture of the number leaves it empty: the box is then only its
    // text band and button strip.
    picture->createFromResource(pictureNumber);
    const int16_t width = picture->getSize().getWidth();
    const int16_t height = picture->getSize().getHeight();

    KGraphicRectangle& remembered = rememberedFrame();
    // Only the size changes; the position stays the remembered one. A 400 x 200 picture gives a
    // 400 x 360 frame: 200 for the picture, 120 for the text, 40 for the buttons.
    remembered.setWidth(width);
    remembered.setHeight(static_cast<int16_t>(height + kTextHeight + kButtonStrip));
    setFrameRectangle(remembered);
    KScreenFit::placeDialog(*this, !placedBefore);
    placedBefore = true;
    // Read back after placement, so the shared frame holds what the window really got.
    remembered = getFrameRectangle();
    KDialog::setTitle(title);
    setStandardButtons(OKButton);

    textDisplay.setObject(*new KTextDisplayControl());
    textDisplay->setFrame(KGraphicRectangle(0, height, width, kTextHeight));
    textDisplay->resetFramed();
    const KBag& lines = *creditLines;
    for (int32_t i = 0; i < lines.getSize(); ++i)
        textDisplay->appendLine(static_cast<const KString&>(lines.getAt(i)));
    textDisplay->setScrolling(true);
    addControl(*textDisplay);
    KDialog::open(OpenAndShow);
}

void KAboutDialog::close()
{
    KAboutDialogPtr self(*this);
    if (textDisplay.hasObject())
        textDisplay->stopScrolling();
    KDialog::close();
}

bool KAboutDialog::doUpdate(KWindowEvent&)
{
    // The width test passes over a picture that stayed empty because its resource was not found.
    if (picture.hasObject() && picture->getSize().getWidth() > 0)
        picture->draw(*this, KGraphicPoint(0, 0));
    return false;
}

bool KAboutDialog::doControlAction(KControlActionEvent& E)
{
    // hasControl and hasOKButton come first because they guard the two getters compared after
    // them.
    if (E.getType() == KInteractiveElement::PressEnded && E.hasControl() && hasOKButton()
        && &E.getControl() == &getOKButton())
        rememberedFrame() = getFrameRectangle();
    return false;
}
