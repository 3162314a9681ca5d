#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KNamedBag.h"
#include "core/KString.h"
#include "ui/KInteractiveElement.h"
#include "ui/KWindow.h"

#include <cstdint>

class KDialogControls;
class KVariablePtr;

// The framework's dialog window: a captioned pop-up above the front window
// with up to three standard push buttons (OK, Cancel, Apply) in a row along
// its bottom edge, a result for a modal run, named objects passed between
// the dialog and the code that opens it, and objects told of button presses
// when it is not run modally. While any dialog is open the window manager
// blocks the windows behind it and switches the menu bar off.
//
// The buttons are controls, made through the controls' installed makers;
// they are held as the elements they are. The dialog's own Cancel push
// button is a separate setting from the window's cancel button (Escape),
// hence its setter's name.
class KDialog : public KWindow {
    K_DECLARE_CLASS(KDialog)
public:
    enum StandardButton : int32_t {
        OKButton = 1,
        CancelButton = 2,
        ApplyButton = 4,
    };
    enum Result : int32_t {
        NoResult = 0, // closed by other means than a standard button
        OKResult = 1,
        CancelResult = 2,
        ApplyResult = 4,
    };
    // The types of the events posted to the dialog's objects.
    enum ButtonEvent : int32_t {
        OKPressed = 3,
        CancelPressed = 4,
        ApplyPressed = 5,
    };

    KDialog();
    // Removes the standard buttons first.
    ~KDialog() override;

    uint32_t getNativeStyle() const override;
    // Fatal "Already Open." when the native window exists; a native window
    // that cannot be made leaves the dialog closed.
    void open(OpenMode Mode) override;
    // A key offered to an open dialog stays there.
    bool doKey(KKeyEvent& E) override;

    virtual void setOKButton(KInteractiveElement& Button);
    virtual void resetOKButton();
    virtual void setCancelPushButton(KInteractiveElement& Button);
    virtual void resetCancelPushButton();
    virtual void setApplyButton(KInteractiveElement& Button);
    virtual void resetApplyButton();
    virtual bool isDialogWindow() const { return true; }
    // Makes the missing buttons of the mask and sets the window's default
    // (OK) and cancel (Cancel) buttons.
    virtual void createStandardButtons(int32_t Mask);
    // Takes the buttons out of the controls layer and drops them; the
    // window's default and cancel buttons no longer name them.
    virtual void removeStandardButtons();
    // Opens the dialog and waits, without spinning, until it closes; the
    // result. A quit taken during the wait closes the dialog.
    virtual int32_t runModal(OpenMode Mode);
    virtual void waitUntilClosed();

    // Button 1, 2 or 4; other numbers do nothing. A title is read when the
    // button is made; a value is the button element's ID.
    void setButtonTitle(int32_t Button, const KString& Title);
    void setButtonValue(int32_t Button, int32_t Value);
    void setStandardButtons(int32_t Mask);
    int32_t getStandardButtons() const { return standardButtons; }
    void setModalResult(int32_t R) { modalResult = R; }
    int32_t getModalResult() const { return modalResult; }
    bool isModal() const { return modal != 0; }

    // Error 18 when the button does not exist.
    KInteractiveElement& getOKButton() const;
    KInteractiveElement& getCancelButton() const;
    KInteractiveElement& getApplyButton() const;
    bool hasOKButton() const { return okButton.hasObject(); }
    bool hasCancelButton() const { return cancelPushButton.hasObject(); }
    bool hasApplyButton() const { return applyButton.hasObject(); }
    // Empty Out, fill it when the button exists and tell whether it does.
    bool getOKButton(KInteractiveElementPtr& Out) const;
    bool getCancelButton(KInteractiveElementPtr& Out) const;
    bool getApplyButton(KInteractiveElementPtr& Out) const;

    // Names are case-sensitive; the dialog never reads the entries itself.
    void setVariable(const KString& Name, KThing& Object);
    void setNamedObject(const KString& Name, KThing& Object) { setVariable(Name, Object); }
    // Error 18 when the name is absent.
    KThing& getVariable(const KString& Name) const;
    bool hasVariable(const KString& Name) const { return variables.hasName(Name); }
    // False, leaving Out as it was, when the name is absent or its entry is
    // no variable.
    bool getVariable(const KString& Name, KVariablePtr& Out) const;
    void removeVariable(const KString& Name);

    void addObject(KThing& Object);
    void addObjects(const KBag& Objects);
    void removeObject(KThing& Object);
    KBag& getObjects() { return objects; }
    const KBag& getObjects() const { return objects; }

    // Sizes the window to its controls: 16 pixels around them, 36 above and
    // below while standard buttons are still to come.
    void adjustSize();

    // A kind-4 action of a push button standing in this dialog that no
    // hook handled: OK and Cancel set the result and close, Apply sets it
    // and stays; unless modal, the objects get an event. Whether the
    // button was a standard one.
    bool pressStandardButton(KInteractiveElement& Button);

    // The controls' makers; until they are installed a dialog has no
    // buttons. Not owned.
    static void setDialogControls(KDialogControls* Controls);
    static KDialogControls* getDialogControls();

protected:
    KInteractiveElementPtr okButton;
    KInteractiveElementPtr cancelPushButton;
    KInteractiveElementPtr applyButton;
    KString okTitle;
    KString cancelTitle;
    KString applyTitle;
    KNamedBag variables;
    KBag objects;
    int32_t standardButtons = OKButton | CancelButton;
    int32_t okValue = 0;
    int32_t cancelValue = 0;
    int32_t applyValue = 0;
    uint8_t modal = 0;
    int32_t modalResult = NoResult;
};

K_DECLARE_PTR(KDialog, KWindowPtr);
