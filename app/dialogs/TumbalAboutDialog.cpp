#include "app/dialogs/TumbalAboutDialog.h"

#include "kernel/KApplication.h"

#include <algorithm>

K_DEFINE_CLASS(TumbalAboutDialog)

ApplicationDialogFrame& TumbalAboutDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

TumbalAboutDialog::TumbalAboutDialog()
    : ZAboutDialog(kDefaultPicture)
{
    bannerTimer.setObject(*new KTimer());
    KTimer& timer = *bannerTimer;
    timer.setPeriod(kTickPeriod);
    timer.setMode(KTimer::BoundedCatchUp);
    timer.setCatchUpLimit(kCatchUpLimit);
    timer.setRepeat(1);
    // Started by the opening: the timer holds its target, so a box made and
    // never opened would otherwise be held until its first tick.

    banner.setObject(*new KImage());
    banner->createFromResource(kBannerPicture);
    bannerOffset = 0;
    bannerStep = 1;

    // The program and when it was built; the text block is the opener's.
    KString product = KApplication::translate("Tessuma");
    if (KApplication* application = KApplication::getApplication())
        product += KString(" v") + application->getVersionString();
    getLine(1).setText(product);
    getLine(2).setText(KString(__DATE__));
    getLine(3).setText(KString(__TIME__));

    getStyleFlags().reset(CaptionStyle);
    getStyleFlags().set(BorderStyle);

    ApplicationDialogFrame& remembered = rememberedFrame();
    if (!remembered.isFirstOpen() && ApplicationDialogFrame::liesOnScreen(remembered.getFrame()))
        setFrameRectangle(remembered.getFrame());
    else
        remembered.rememberAtConstruction(*this);
}

TumbalAboutDialog::~TumbalAboutDialog()
{
    stopBanner();
    bannerTimer.releaseObject();
    banner.releaseObject();
}

void TumbalAboutDialog::open(bool WithOKButton)
{
    KDialogPtr self(*this);
    if (bannerTimer.hasObject() && !bannerTimer->isRunning()) {
        bannerTimer->setTarget(*this);
        bannerTimer->start();
    }
    ZAboutDialog::open(WithOKButton);
}

void TumbalAboutDialog::handleTimer(KTimer& T)
{
    if (!bannerTimer.hasObject() || &T != bannerTimer.getObjectPointer())
        return;
    // A box made and never opened (or gone) would tick on for ever, held by
    // its own timer.
    if (!isOpen()) {
        stopBanner();
        return;
    }
    if (!hasNativeDevice())
        return;
    bannerOffset = static_cast<int16_t>(bannerOffset + bannerStep);
    if (bannerOffset >= kLastOffset) {
        bannerOffset = kLastOffset;
        bannerStep = static_cast<int16_t>(-bannerStep);
    } else if (bannerOffset < 0) {
        bannerOffset = 0;
        bannerStep = static_cast<int16_t>(-bannerStep);
    }
    if (!banner.hasObject())
        return;
    // A strip smaller than the window's reach shows only what it has.
    const int16_t width
        = std::min<int16_t>(kBannerWidth, static_cast<int16_t>(banner->getSize().getWidth() - bannerOffset));
    const int16_t height = std::min<int16_t>(kBannerHeight, banner->getSize().getHeight());
    if (width <= 0 || height <= 0)
        return;
    banner->draw(*this, KGraphicRectangle(bannerOffset, 0, width, height),
        KGraphicRectangle(kBannerX, kBannerY, width, height));
}

void TumbalAboutDialog::stopBanner()
{
    if (!bannerTimer.hasObject())
        return;
    bannerTimer->stop();
    bannerTimer->resetTarget();
}

void TumbalAboutDialog::close()
{
    if (!isOpen())
        return;
    KDialogPtr self(*this);
    rememberedFrame().rememberAtClose(*this);
    // The timer holds the box as its target: stopped and let go, nothing
    // ticks on and the box can go.
    stopBanner();
    KDialog::close();
}
