/*
 * Shows a picture of the keyboard shortcuts, chosen by the application's interface language. The
 * constructor picks the picture number, adds the image and an OK button and takes a first placing
 * from a frame shared by all dialogs of this class. openHere() applies that frame again and
 * close() stores it, so the next dialog follows the last one closed.
 */
#include "app/dialogs/KeyListHelpDialog.h"

#include "app/editor/MenuConditions.h"
#include "app/editor/TumbalApplication.h"
#include "kernel/KNativeOS.h"
#include "ui/KWindowEvent.h"

K_DEFINE_CLASS(KeyListHelpDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kFrameOutset = 2;
constexpr int32_t kOKOnly = 1;

}

ApplicationDialogFrame& KeyListHelpDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

int16_t KeyListHelpDialog::pictureFor(const KString& Language)
{
    // The preferences hold the names as the localiser's cp1252 bytes.
    static const KString german("Deutsch", kPlatformWindows);
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "a" of "ais" would become part of the escape.
    static const KString french("Fran\xE7"
                                "ais",
        kPlatformWindows);
    static const KString italian("Italiano", kPlatformWindows);
    if (Language == german)
        return kGermanPicture;
    if (Language == french)
        return kFrenchPicture;
    if (Language == italian)
        return kItalianPicture;
    return kEnglishPicture;
}

KeyListHelpDialog::KeyListHelpDialog()
{
    setTitle(ApplicationDialogFrame::text("Help"));

    // The application can be absent, so its pointer is tested before the language is read.
    const TumbalApplication* application = MenuConditions::application();
    pictureNumber = pictureFor(application ? application->getApplicationLanguage() : KString());
    keyListImage.setObject(*new KStaticImageControl(static_cast<uint16_t>(pictureNumber)));
    KStaticImageControl& image = *keyListImage;
    image.setPosition(KGraphicPoint(kMargin, kMargin));
    image.getFlags().reset(KInteractiveElement::ShowsRolloverFlag);
    image.getFlags().reset(KInteractiveElement::RedrawOnStateFlag);
    addControl(image);

    setStandardButtons(kOKOnly);
    rememberedFrame().placeAtConstruction(*this);
}

KeyListHelpDialog::~KeyListHelpDialog() { keyListImage.releaseObject(); }

void KeyListHelpDialog::openHere()
{
    // Keeps the dialog alive until openHere() returns, whatever happens to other references while
    // it opens.
    KDialogPtr self(*this);
    rememberedFrame().applyAtOpen(*this);
    KDialog::open(OpenAndShow);
}

void KeyListHelpDialog::close()
{
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}

bool KeyListHelpDialog::doUpdate(KWindowEvent& E)
{
    if (keyListImage.hasObject()) {
        const KGraphicRectangle R = keyListImage->getFrame();
        // The frame lies 2 outside the image on each side, so the size grows by twice that: an
        // image at (16, 16) with width 400 gets a frame at (14, 14) with width 404.
        drawSunkenFrame(KGraphicRectangle(static_cast<int16_t>(R.getX() - kFrameOutset),
            static_cast<int16_t>(R.getY() - kFrameOutset),
            static_cast<int16_t>(R.getWidth() + 2 * kFrameOutset),
            static_cast<int16_t>(R.getHeight() + 2 * kFrameOutset)));
    }
    return KDialog::doUpdate(E);
}
