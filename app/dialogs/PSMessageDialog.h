#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "controls/KCheckBoxControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KClass.h"
#include "ui/KDialog.h"
#include "widgets/KImageControl.h"

class KControlActionEvent;

// The hint Paste Special shows before the pasted elements are placed: how
// to move, size, confirm and cancel. Its box switches the hint off until
// the program ends. Opened without waiting, with OK only.
class PSMessageDialog : public KDialog {
    K_DECLARE_CLASS(PSMessageDialog)
public:
    static constexpr int16_t kSignPicture = 15000;
    static constexpr int16_t kSignMask = 15001;

    PSMessageDialog();
    ~PSMessageDialog() override;

    using KDialog::open;
    void open();
    // Drops the controls with the window.
    void close() override;
    bool doControlAction(KControlActionEvent& E) override;

    KCheckBoxControl& getNoLongerShowBox() const { return noLongerShowBox.getObject(); }
    KImageControl& getIcon() const { return icon.getObject(); }
    KStaticTextNativeControl& getMessage() const { return message.getObject(); }
    static ApplicationDialogFrame& rememberedFrame();
    // The hint's four lines, separated by carriage returns, as one key.
    static const char* const kHintKey;

private:
    KCheckBoxControlPtr noLongerShowBox;
    KImageControlPtr icon;
    KStaticTextNativeControlPtr message;
};

K_DECLARE_PTR(PSMessageDialog, KDialogPtr);
