/*
 * Keeps one screen frame per dialog class and builds the small controls and texts that the
 * application's dialogs have in common. A dialog's constructor ends in placeAtConstruction, which
 * settles the frame to remember; applyAtOpen later gives that frame to the dialog, and
 * rememberAtClose replaces it with the one the user left behind. The frame and the first-open flag
 * are the only state, and the builders, text helpers and checks are static and leave both alone.
 */
#include "app/dialogs/ApplicationDialogFrame.h"

#include "app/setup/ProgramLocalizer.h"
#include "controls/KCheckBoxControl.h"
#include "controls/KControl.h"
#include "controls/KPushButtonControl.h"
#include "graphics/KAlphaImage.h"
#include "widgets/KGraphicSliderControl.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KSpeechSupport.h"
#include "ui/KDialog.h"

#include <algorithm>

void ApplicationDialogFrame::rememberAtConstruction(const KDialog& D, int16_t ShiftUp)
{
    // On the first construction the stored frame has not come from a dialog yet, so it is not even
    // tested. Later a frame that no longer fits, for instance after a change of screen size, gives
    // way to the centred one.
    if (!firstOpen && liesOnScreen(frame))
        return;
    KGraphicRectangle current = D.getFrameRectangle();
    // Only the remembered copy moves, not the dialog: centred at top 200 with ShiftUp 40, it is
    // remembered at 160 and gets there in applyAtOpen.
    if (firstOpen)
        current.setY(static_cast<int16_t>(current.getY() - ShiftUp));
    firstOpen = false;
    frame = current;
}

void ApplicationDialogFrame::placeAtConstruction(KDialog& D)
{
    D.adjustSize();
    D.centerOnScreen();
    rememberAtConstruction(D);
}

KAlphaImage* ApplicationDialogFrame::newIcon(int32_t Image, int32_t Mask)
{
    auto* icon = new KAlphaImage();
    icon->createFromResources(Image, Mask);
    icon->setAlphaMode(2);
    return icon;
}

KGraphicSliderControl* ApplicationDialogFrame::newVolumeSlider(int16_t Width)
{
    auto* slider = new KGraphicSliderControl(10200, 10202, 10201, 10203);
    slider->setMinimum(1);
    slider->setMaximum(100);
    slider->setValue(100);
    // The height is asked of the slider itself, so it has to exist before its frame can be worked
    // out.
    slider->setFrame(KGraphicRectangle(0, 0, Width, standardHeight(*slider)));
    return slider;
}

KPushButtonControl* ApplicationDialogFrame::newButton(const KString& Title, int16_t Width)
{
    auto* button = new KPushButtonControl();
    button->setTitle(Title);
    button->setFrame(KGraphicRectangle(0, 0, Width, standardHeight(*button)));
    return button;
}

KCheckBoxControl* ApplicationDialogFrame::newCheckBox(const char* Key, int16_t Width)
{
    auto* box = new KCheckBoxControl();
    box->setTitle(text(Key));
    box->setFrame(KGraphicRectangle(0, 0, Width, standardHeight(*box)));
    return box;
}

bool ApplicationDialogFrame::acceptsProjectName(const KString& Name, int32_t MaxLength)
{
    // A name of exactly MaxLength passes. Length is tested first, so a name that breaks both rules
    // brings up one alert, not two.
    if (Name.getLength() > MaxLength) {
        knsAlert(text("Warning!"), text("The project name is too long, only 26 characters allowed."));
        return false;
    }
    if (Name.containsAnyOf(KString("/\\:*?\"<>|"))) {
        knsAlert(text("Warning!"), text("The project name contains illegal characters."));
        return false;
    }
    return true;
}

std::vector<KString> ApplicationDialogFrame::installedVoiceNames()
{
    std::vector<KString> names;
    if (KSpeechSupport::hasSpeechSupport()) {
        KSpeechSupport& support = KSpeechSupport::getSpeechSupport();
        for (int32_t i = 0; i < support.voices.getSize(); ++i)
            names.push_back(support.getVoiceAt(static_cast<int16_t>(i)));
    }
    std::sort(names.begin(), names.end(), [](const KString& A, const KString& B) { return A < B; });
    // Added after the sort and only to an empty list, so callers get at least one name and may
    // take the first without a check.
    if (names.empty())
        names.emplace_back("Fred");
    return names;
}

void ApplicationDialogFrame::applyAtOpen(KDialog& D) const
{
    // An empty frame, as forget leaves it, is skipped and the dialog stays where it is.
    if (frame.getWidth() > 0 && frame.getHeight() > 0)
        D.setFrameRectangle(frame);
}

void ApplicationDialogFrame::rememberAtClose(const KDialog& D) { frame = D.getFrameRectangle(); }

void ApplicationDialogFrame::forget()
{
    frame = KGraphicRectangle();
    firstOpen = true;
}

bool ApplicationDialogFrame::liesOnScreen(const KGraphicRectangle& R)
{
    return R.getX() >= 0 && R.getY() >= 0 && int32_t(R.getX()) + R.getWidth() <= knsGetScreenWidth()
        && int32_t(R.getY()) + R.getHeight() <= knsGetScreenHeight();
}

KString ApplicationDialogFrame::text(const char* Key) { return KApplication::translate(Key); }
KString ApplicationDialogFrame::label(const char* Key) { return text(Key) + interfaceMark(':'); }
KString ApplicationDialogFrame::opener(const char* Key) { return text(Key) + "..."; }

int16_t ApplicationDialogFrame::standardHeight(const KControl& C)
{
    return C.getStandardSize(knsGetPlatform()).getHeight();
}
