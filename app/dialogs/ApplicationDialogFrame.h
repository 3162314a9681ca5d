#pragma once

#include "core/KString.h"
#include "graphics/KGraphicRectangle.h"

#include <cstdint>
#include <vector>

class KAlphaImage;
class KCheckBoxControl;
class KGraphicSliderControl;
class KPushButtonControl;
class KDialog;
class TapeObject;

// What every application dialog class shares: the screen frame its last
// dialog was closed at, given to the next one, and the texts of labels and
// of buttons that open a further dialog. Each dialog class keeps one
// frame for the run.
class ApplicationDialogFrame {
public:
    // A dialog's last construction steps once its controls are in: the
    // window takes their extent, is centred, and the frame rule applies.
    void placeAtConstruction(KDialog& D);
    // After the dialog was centred: a remembered frame that lies on the
    // screen is kept, except at the class's first construction; otherwise
    // the dialog's frame, moved up by ShiftUp on the first construction,
    // is remembered.
    void rememberAtConstruction(const KDialog& D, int16_t ShiftUp = 0);
    // The dialog opens where the last one was closed.
    void applyAtOpen(KDialog& D) const;
    void rememberAtClose(const KDialog& D);

    const KGraphicRectangle& getFrame() const { return frame; }
    bool isFirstOpen() const { return firstOpen; }
    // For tests: the run's first dialog of the class comes again.
    void forget();

    // Left and top not negative, right and bottom within the screen.
    static bool liesOnScreen(const KGraphicRectangle& R);
    // The localiser's text; with ":" for a field label, with "..." for a
    // button that opens a further dialog.
    static KString text(const char* Key);
    static KString label(const char* Key);
    static KString opener(const char* Key);
    // A dialog's icon: the picture of two bitmap resources, image and
    // mask, drawn with its alpha.
    static KAlphaImage* newIcon(int32_t Image, int32_t Mask);
    // The element editors' volume slider, 1 to 100 and at 100 at first,
    // Width wide and of the standard height.
    static KGraphicSliderControl* newVolumeSlider(int16_t Width);
    // A push button and a check box titled so, Width wide and of the
    // standard height; the check box's title is the localiser's text of Key.
    static KPushButtonControl* newButton(const KString& Title, int16_t Width);
    static KCheckBoxControl* newCheckBox(const char* Key, int16_t Width);
    // A project name the new-project and publish dialogs take: one longer
    // than MaxLength or with a character no file name may hold is refused
    // with an alert.
    static bool acceptsProjectName(const KString& Name, int32_t MaxLength);
    // The installed voices, sorted; "Fred" stands in when there are none.
    static std::vector<KString> installedVoiceNames();
    // The standard height of a control of the kind for this platform.
    static int16_t standardHeight(const class KControl& C);
    // The end of an element editor's accepted OK: a new element (null when
    // the element was edited in place) enters the main window's tape at its
    // position, and the window shows the change.
    static void elementAccepted(TapeObject* Fresh);

private:
    KGraphicRectangle frame;
    bool firstOpen = true;
};
