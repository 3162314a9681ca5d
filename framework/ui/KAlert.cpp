/*
 * Builds a message dialog from one static text control and an optional picture drawn straight into
 * the window. The constructor takes its frame from a rectangle shared by the alerts, and a control
 * action writes the current frame back, so place and size carry over to the next one. The text
 * control is made only if the dialog control makers were installed before construction; without
 * it, setting a message or image leaves the text alone.
 */
#include "ui/KAlert.h"

#include "kernel/KNativeOS.h"
#include "ui/KDialogControls.h"
#include "ui/KWindowEvent.h"

#include <algorithm>

K_DEFINE_CLASS(KAlert)

namespace {

constexpr int16_t kTextLeft = 10;
constexpr int16_t kTextTop = 10;
constexpr int16_t kTextWidth = 380;
constexpr int16_t kTextHeight = 90;

}

// Allocated on first use and never deleted, so the reference stays valid even during static
// destruction.
KGraphicRectangle& KAlert::lastAlertFrame()
{
    static KGraphicRectangle* frame = new KGraphicRectangle(100, 100, 400, 130);
    return *frame;
}

KAlert::KAlert()
{
    setTitle(KString("Alert"));
    setFrameRectangle(lastAlertFrame());
    if (KDialogControls* controls = getDialogControls()) {
        KInteractiveElement* text
            = controls->makeStaticText(KGraphicRectangle(kTextLeft, kTextTop, kTextWidth, kTextHeight));
        messageText.setObject(*text);
        addControl(*text);
    }
}

KAlert::~KAlert()
{
    messageText.setObject(nullptr);
    image.setObject(nullptr);
}

void KAlert::open(OpenMode)
{
    knsBeep();
    KDialog::open(OpenAndShow);
}

bool KAlert::doUpdate(KWindowEvent&)
{
    if (image.hasObject())
        image->draw(*this, KGraphicPoint(0, 0));
    return false;
}

bool KAlert::doControlAction(KControlActionEvent&)
{
    lastAlertFrame() = getFrameRectangle();
    return false;
}

void KAlert::setMessage(const KString& Text)
{
    if (KDialogControls* controls = getDialogControls(); controls && messageText.hasObject())
        controls->setStaticText(static_cast<KInteractiveElement&>(messageText.getObject()), Text);
}

void KAlert::setImage(KImage* Image)
{
    image.setObject(Image);
    // The text gives up what the picture takes: a picture 30 wide puts the text at x 40 with width
    // 350, so its right edge stays at 390.
    const int16_t w = Image ? Image->getSize().getWidth() : 0;
    // A picture wider than the text's place leaves the text no width, not a
    // negative one.
    const int16_t textWidth = static_cast<int16_t>(std::max(kTextWidth - w, 0));
    if (KDialogControls* controls = getDialogControls(); controls && messageText.hasObject())
        controls->setControlFrame(static_cast<KInteractiveElement&>(messageText.getObject()),
            KGraphicRectangle(static_cast<int16_t>(w + kTextLeft), kTextTop, textWidth, kTextHeight));
}

KAlert& KAlert::setSpareValue(int32_t V)
{
    spareValue = V;
    return *this;
}
