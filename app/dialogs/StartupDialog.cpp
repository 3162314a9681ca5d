/*
 * Offers two radio buttons, for a new or an existing project, and turns the answer into a variable
 * or a request to quit. open and the arrow keys set both buttons through choose, while a click
 * reaches doControlAction, which turns the other button off. OK stores the answer as "Selection"
 * on the dialog, to which the constructor attached a ProjectDialogReceiver. The frame is applied
 * at open and remembered at close through one record shared by all instances.
 */
#include "app/dialogs/StartupDialog.h"

#include "app/dialogs/ProjectDialogReceiver.h"
#include "controls/KControlActionEvent.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"
#include "kernel/KKeyCodes.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KKeyboardManager.h"
#include "ui/KWindowEvent.h"

K_DEFINE_CLASS(StartupDialog)

namespace {

constexpr int16_t kLogoWidth = 200;
constexpr int16_t kLogoAt = 16;
// Comes to 250, so choices 200 wide end at 450, the width the constructor gives the dialog.
constexpr int16_t kChoiceLeft = kLogoWidth + 50;
constexpr int16_t kChoiceWidth = 200;
constexpr int16_t kNewTop = 50;
constexpr int16_t kOpenTop = 80;
// The first dialog of a run stands this much above the centre.
constexpr int16_t kFirstShiftUp = 40;

}

ApplicationDialogFrame& StartupDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

StartupDialog::StartupDialog()
{
    setTitle(ApplicationDialogFrame::text("Tessuma"));
    addObject(*new ProjectDialogReceiver());

    logo.setObject(*ApplicationDialogFrame::newIcon(kLogoNumber, kLogoMaskNumber));

    newProjectButton.setObject(*new KRadioButtonControl());
    openProjectButton.setObject(*new KRadioButtonControl());
    // The table holds references to the buttons, so the loop sets up the real controls and both
    // get the same treatment.
    const struct {
        KRadioButtonControl& button;
        const char* key;
        int16_t top;
    } choices[] = {
        { *newProjectButton, "Start New Project", kNewTop },
        { *openProjectButton, "Open Existing Project", kOpenTop },
    };
    for (const auto& choice : choices) {
        choice.button.setTitle(ApplicationDialogFrame::text(choice.key));
        choice.button.setFrame(KGraphicRectangle(
            kChoiceLeft, choice.top, kChoiceWidth, ApplicationDialogFrame::standardHeight(choice.button)));
        addControl(choice.button);
    }

    // Size first, then centring, then remembering: the later steps work on the frame the earlier
    // ones left.
    setFrameRectangle(KGraphicRectangle(100, 100, 450, 200));
    centerOnScreen();
    rememberedFrame().rememberAtConstruction(*this, kFirstShiftUp);
}

StartupDialog::~StartupDialog()
{
    newProjectButton.releaseObject();
    openProjectButton.releaseObject();
    logo.releaseObject();
}

void StartupDialog::choose(KRadioButtonControl& On, KRadioButtonControl& Off)
{
    // Switched off first, so the two are not both on in between.
    Off.deselect();
    On.select(true);
}

void StartupDialog::open(OpenMode)
{
    setButtonTitle(CancelButton, ApplicationDialogFrame::text("Exit"));
    setFocusElement(*newProjectButton);
    // Every open starts from the new project again, whatever was chosen before.
    choose(*newProjectButton, *openProjectButton);
    rememberedFrame().applyAtOpen(*this);
    KDialog::open(OpenAndShow);
}

void StartupDialog::close()
{
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}

bool StartupDialog::doUpdate(KWindowEvent& E)
{
    if (logo.hasObject())
        logo->draw(*this, KGraphicPoint(kLogoAt, kLogoAt));
    return KDialog::doUpdate(E);
}

bool StartupDialog::doKey(KKeyEvent& E)
{
    KRadioButtonControl* chosen = nullptr;
    // Up means the new project and Down the existing one, whichever is chosen now, so the choice
    // does not wrap around. Any other key leaves chosen null.
    if (E.getKeyCode() == kKeyUp) {
        choose(*newProjectButton, *openProjectButton);
        chosen = newProjectButton.getObjectPointer();
    } else if (E.getKeyCode() == kKeyDown) {
        choose(*openProjectButton, *newProjectButton);
        chosen = openProjectButton.getObjectPointer();
    }
    // The focus follows the choice, but only to a button that can take it. The key then still goes
    // to the base class.
    if (chosen && chosen->isFocusable())
        getKeyboardManager().setFocusElement(*chosen);
    return KDialog::doKey(E);
}

bool StartupDialog::doControlAction(KControlActionEvent& E)
{
    if (!E.hasControl())
        return false;
    const KControl* control = &E.getControl();
    // The radio buttons are handled before the test for a completed press, so any action from one
    // of them turns the other off.
    if (control == newProjectButton.getObjectPointer()) {
        openProjectButton->deselect();
        return false;
    }
    if (control == openProjectButton.getObjectPointer()) {
        newProjectButton->deselect();
        return false;
    }
    if (E.getType() != KInteractiveElement::PressEnded)
        return false;
    // Cancel carries the title "Exit" here: it asks the application to quit and is the one case
    // that returns true.
    if (hasCancelButton() && control == &getCancelButton()) {
        if (KApplication* application = KApplication::getApplication())
            application->requestQuit();
        return true;
    }
    if (hasOKButton() && control == &getOKButton()) {
        // Gives 0 when the new project is selected and 1 in every other case.
        KVariablePtr selection(new KVariable(static_cast<int16_t>(newProjectButton->isSelected() ? 0 : 1)));
        setVariable(KString("Selection"), *selection);
    }
    return false;
}
