/*
 * Runs a dialog window from opening to its result. Opening makes the native window, then the
 * standard buttons, and lists the dialog with the window manager last. A press on a standard
 * button stores the result and, except for Apply, closes the dialog; a modal run is a loop that
 * handles events until that close and then reads the stored result. Outside a modal run the press
 * also posts an event to the registered objects. Button making depends on one maker pointer shared
 * by the dialogs, and without it they open with no standard buttons.
 */
#include "ui/KDialog.h"

#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "core/KVariable.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicSize.h"
#include "kernel/KApplication.h"
#include "kernel/KEvent.h"
#include "kernel/KEventQueue.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/Window.h"
#include "ui/KDialogControls.h"
#include "ui/KLayer.h"
#include "ui/KWindowEvent.h"
#include "ui/KWindowManager.h"

#include <string>

K_DEFINE_CLASS(KDialog)

namespace {

constexpr uint32_t kDialogExStyle = platform::WS_EX_APPWINDOW | platform::WS_EX_ACCEPTFILES | 0x1;
constexpr uint32_t kModalFrameStyle = 0x80;
constexpr const char* kOpenFailure = "KDialog::open(OpenMode Mode, long StandardButtons)";

KDialogControls* dialogControls = nullptr;

// The owner of a new dialog: the front window, else the main window.
platform::WindowHandle dialogOwner()
{
    KWindowPtr front;
    if (KWindowManager::hasWindowManager() && KWindowManager::getWindowManager().findFrontWindow(front))
        return front->getNativeWindow();
    return findMainNativeWindowWin32();
}

}

void KDialog::setDialogControls(KDialogControls* Controls) { dialogControls = Controls; }
KDialogControls* KDialog::getDialogControls() { return dialogControls; }

// The titles are translated when the dialog is constructed, not when its buttons are made, so
// setButtonTitle can replace them at any point before opening.
KDialog::KDialog()
    : okTitle(KApplication::translate("OK"))
    , cancelTitle(KApplication::translate("Cancel"))
    , applyTitle(KApplication::translate("Apply"))
{
    windowLayer = DialogLayer;
    styleFlags.setFlags(CaptionStyle);
    setBackColor(KColor(kColorDialogFace));
    variables.setCaseSensitive(true);
}

KDialog::~KDialog()
{
    // Runs while the button pointers, the window's default and cancel buttons and the controls are
    // still alive, since it touches all of them.
    removeStandardButtons();
    objects.removeAll();
    variables.removeAll();
}

uint32_t KDialog::getNativeStyle() const { return KWindow::getNativeStyle(); }

bool KDialog::doKey(KKeyEvent&) { return true; }

// --- opening -----------------------------------------------------------------

void KDialog::open(OpenMode Mode)
{
    // Each opening starts as not modal; runModal raises the flag again once this call has
    // returned.
    modal = 0;
    KThingPtr self(static_cast<KThing&>(*this));
    if (nativeWindow)
        knsFatalError("KDialog::open()", "Already Open.");
    platform::WindowHandle W = createNativeWindow(
        KDialogClassName, kDialogExStyle, dialogOwner(), false, computeNativeFrame(), kModalFrameStyle);
    if (!W) {
        // Stays closed and unlisted: nothing would ever close it. A result
        // left from an earlier run must not read as this run's answer.
        reportError(18, kOpenFailure);
        modalResult = NoResult;
        return;
    }
    setNativeWindow(W);
    // The attach hook runs only when both hooks are installed and the test says yes.
    if (movieWindowTest && movieWindowAttach && movieWindowTest())
        movieWindowAttach(W);
    // Made before the window is shown, so the buttons are already in place when it appears.
    createStandardButtons(standardButtons);
    if (Mode == OpenAndShow) {
        show(true);
        postEvent(*new KWindowEvent(KWindowEvent::Activated, *this));
    } else {
        windowFlags.reset(ShownFlag);
    }
    windowFlags.set(OpenFlag);
    // Open, so that a widened frame reaches the native window.
    if (dialogControls)
        dialogControls->fitTexts(*this);
    if (KWindowManager::hasWindowManager())
        KWindowManager::getWindowManager().addWindow(*this);
}

// --- standard buttons --------------------------------------------------------

void KDialog::setOKButton(KInteractiveElement& Button) { okButton.setObject(Button); }
void KDialog::resetOKButton() { okButton.setObject(nullptr); }
void KDialog::setCancelPushButton(KInteractiveElement& Button) { cancelPushButton.setObject(Button); }
void KDialog::resetCancelPushButton() { cancelPushButton.setObject(nullptr); }
void KDialog::setApplyButton(KInteractiveElement& Button) { applyButton.setObject(Button); }
void KDialog::resetApplyButton() { applyButton.setObject(nullptr); }

// Makes the missing buttons from right to left, each taking 100 pixels: 90 of button and 10 of
// gap. In a 400 x 130 frame the mask OK | Cancel gives y = 100, Cancel at x = 300 and OK at x =
// 200; with Apply added, Apply stands at 300, Cancel at 200 and OK at 100. A button that exists
// already is neither remade nor moved, and takes no place in the row.
void KDialog::createStandardButtons(int32_t Mask)
{
    KDialogControls* controls = dialogControls;
    if (!controls)
        return;
    // A right-aligned row 30 pixels above the bottom edge; Apply rightmost.
    const int16_t y = static_cast<int16_t>(frame.getHeight() - 30);
    int16_t x = frame.getWidth();
    if ((Mask & ApplyButton) && !hasApplyButton()) {
        x = static_cast<int16_t>(x - 100);
        KInteractiveElement* B = controls->makePushButton(applyTitle, KGraphicRectangle(x, y, 90, 20));
        B->setID(applyValue);
        setApplyButton(*B);
    }
    if ((Mask & CancelButton) && !hasCancelButton()) {
        x = static_cast<int16_t>(x - 100);
        KInteractiveElement* B = controls->makePushButton(cancelTitle, KGraphicRectangle(x, y, 90, 20));
        B->setID(cancelValue);
        setCancelPushButton(*B);
    }
    if ((Mask & OKButton) && !hasOKButton()) {
        x = static_cast<int16_t>(x - 100);
        KInteractiveElement* B = controls->makePushButton(okTitle, KGraphicRectangle(x, y, 90, 20));
        B->setID(okValue);
        setOKButton(*B);
    }
    // Adding is separate from making, so a button supplied through a setter joins the controls
    // too. The order here is OK, Cancel, Apply, the reverse of the order in which they were made.
    if ((Mask & OKButton) && hasOKButton())
        addControl(getOKButton());
    if ((Mask & CancelButton) && hasCancelButton())
        addControl(getCancelButton());
    if ((Mask & ApplyButton) && hasApplyButton())
        addControl(getApplyButton());
    if ((Mask & CancelButton) && hasCancelButton())
        KWindow::setCancelButton(getCancelButton());
    if ((Mask & OKButton) && hasOKButton())
        setDefaultButton(getOKButton());
}

// Goes through the three buttons with one loop, each slot pairing a pointer with the reset method
// that empties it. The resets are virtual, so a subclass override is called, except during
// destruction, when KDialog's own versions run.
void KDialog::removeStandardButtons()
{
    struct Slot {
        KInteractiveElementPtr& button;
        void (KDialog::*reset)();
    };
    const Slot slots[] = {
        { okButton, &KDialog::resetOKButton },
        { cancelPushButton, &KDialog::resetCancelPushButton },
        { applyButton, &KDialog::resetApplyButton },
    };
    for (const Slot& slot : slots) {
        if (!slot.button.hasObject())
            continue;
        // Keeps the button alive through the steps below, which drop the other references to it
        // while it is still being compared.
        KInteractiveElementPtr hold(static_cast<KInteractiveElement&>(slot.button.getObject()));
        KInteractiveElement& B = static_cast<KInteractiveElement&>(hold.getObject());
        if (containsControl(B))
            removeControl(B);
        // Return and Escape must not press a button that is gone.
        if (defaultButton == B)
            resetDefaultButton();
        if (cancelButton == B)
            KWindow::resetCancelButton();
        (this->*slot.reset)();
    }
}

void KDialog::setButtonTitle(int32_t Button, const KString& Title)
{
    switch (Button) {
    case OKButton:
        okTitle = Title;
        break;
    case CancelButton:
        cancelTitle = Title;
        break;
    case ApplyButton:
        applyTitle = Title;
        break;
    default:
        break;
    }
}

// The value is stored for a button made later and also given to one that exists, so the order of
// setting and opening does not matter.
void KDialog::setButtonValue(int32_t Button, int32_t Value)
{
    KInteractiveElementPtr* button = nullptr;
    switch (Button) {
    case OKButton:
        okValue = Value;
        button = &okButton;
        break;
    case CancelButton:
        cancelValue = Value;
        button = &cancelPushButton;
        break;
    case ApplyButton:
        applyValue = Value;
        button = &applyButton;
        break;
    default:
        return;
    }
    if (button->hasObject())
        static_cast<KInteractiveElement&>(button->getObject()).setID(Value);
}

// On a closed dialog only the mask changes, and open() makes the buttons from it. On an open one
// the old buttons go first; otherwise those no longer in the mask would stay.
void KDialog::setStandardButtons(int32_t Mask)
{
    standardButtons = Mask;
    if (isOpen()) {
        removeStandardButtons();
        createStandardButtons(Mask);
    }
}

KInteractiveElement& KDialog::getOKButton() const
{
    return memberOrPlaceholder<KInteractiveElement>(okButton);
}
KInteractiveElement& KDialog::getCancelButton() const
{
    return memberOrPlaceholder<KInteractiveElement>(cancelPushButton);
}
KInteractiveElement& KDialog::getApplyButton() const
{
    return memberOrPlaceholder<KInteractiveElement>(applyButton);
}
bool KDialog::getOKButton(KInteractiveElementPtr& Out) const { return fillFrom(okButton, Out); }
bool KDialog::getCancelButton(KInteractiveElementPtr& Out) const { return fillFrom(cancelPushButton, Out); }
bool KDialog::getApplyButton(KInteractiveElementPtr& Out) const { return fillFrom(applyButton, Out); }

// Finds which standard button was pressed, the first match winning, and returns false for any
// other element without changing anything.
bool KDialog::pressStandardButton(KInteractiveElement& Button)
{
    int32_t eventType = 0;
    int32_t result = NoResult;
    bool closes = true;
    if (okButton == Button) {
        eventType = OKPressed;
        result = OKResult;
    } else if (cancelPushButton == Button) {
        eventType = CancelPressed;
        result = CancelResult;
    } else if (applyButton == Button) {
        eventType = ApplyPressed;
        result = ApplyResult;
        closes = false;
    } else {
        return false;
    }
    // Closing may drop the last outside reference, so the dialog holds itself until the method
    // returns.
    KThingPtr self(static_cast<KThing&>(*this));
    if (!isModal()) {
        auto* event = new KEvent();
        event->setType(eventType);
        event->setTarget(*this);
        event->addHandlers(objects);
        postEvent(*event);
    }
    // Stored before close(), so the result is in place by the time a modal wait sees the dialog
    // closed.
    modalResult = result;
    if (closes)
        close();
    return true;
}

// --- the modal run -------------------------------------------------------------

int32_t KDialog::runModal(OpenMode Mode)
{
    KThingPtr self(static_cast<KThing&>(*this));
    open(Mode);
    // Must follow open(), which clears the flag. While it is set, pressStandardButton posts no
    // events to the objects.
    modal = 1;
    // Only the dialog's own elements: focus behind a modal dialog would
    // take its keys.
    focusFirstElement();
    // If open() failed, the dialog is not open, the wait ends at once and the caller gets
    // NoResult.
    waitUntilClosed();
    return modalResult;
}

void KDialog::waitUntilClosed()
{
    KThingPtr self(static_cast<KThing&>(*this));
    KApplication* app = KApplication::getApplication();
    if (!app)
        return; // no loop could ever close it
    // The loop handles arbitrary events, so both the application and the dialog are held for as
    // long as it runs.
    KApplicationPtr holdApp(*app);
    while (isOpen()) {
        if (!app->waitAndPollEvents()) {
            // The program is ending: the main loop stops once we return.
            close();
            break;
        }
    }
}

// --- named objects and informed objects ------------------------------------------

void KDialog::setVariable(const KString& Name, KThing& Object)
{
    variables.putNamedObject(Name, Object, true);
}

KThing& KDialog::getVariable(const KString& Name) const { return variables.getNamedObject(Name); }

bool KDialog::getVariable(const KString& Name, KVariablePtr& Out) const
{
    // Asked first because looking up an absent name is an error, while here absence is an ordinary
    // false.
    if (!variables.hasName(Name))
        return false;
    auto* variable = dynamic_cast<KVariable*>(&variables.getNamedObject(Name));
    if (!variable)
        return false;
    Out.setObject(*variable);
    return true;
}

void KDialog::removeVariable(const KString& Name) { variables.removeNamedObject(Name); }

void KDialog::addObject(KThing& Object)
{
    // An object is listed once however often it is added, so a single removeObject is enough to
    // take it out.
    if (!objects.has(Object))
        objects.append(Object);
}

void KDialog::addObjects(const KBag& Objects)
{
    for (int32_t i = 0; i < Objects.getSize(); ++i)
        if (Objects.hasObjectAt(i))
            addObject(Objects.getAt(i));
}

void KDialog::removeObject(KThing& Object)
{
    int32_t position = 0;
    if (objects.has(Object, &position))
        objects.removeAt(position);
}

// --- size ------------------------------------------------------------------------------

void KDialog::adjustSize()
{
    KLayerPtr layer;
    const KGraphicRectangle bounds
        = getControlsLayer(layer) ? static_cast<KLayer&>(layer.getObject()).getBounds() : KGraphicRectangle();
    // Before opening, the buttons are not yet among the controls, so room is kept for them.
    // Controls of 200 x 100 give 232 x 172 then, and 232 x 132 when the dialog is open or has no
    // standard buttons.
    const int16_t margin = (!isOpen() && standardButtons != 0) ? 36 : 16;
    setSize(KGraphicSize(
        static_cast<int16_t>(bounds.getWidth() + 32), static_cast<int16_t>(bounds.getHeight() + 2 * margin)));
}
