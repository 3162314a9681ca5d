#pragma once

#include "controls/KProgressBarControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KString.h"
#include "ui/KDialog.h"

#include <cstdint>
#include <functional>

// A small non-modal window with two lines of text, a progress bar and a
// Cancel button. The long operation drives it: it sets the bar and lets
// the loop turn once per step; a closed dialog (Cancel) tells it to stop.
class KProgressDialog : public KDialog {
    K_DECLARE_CLASS(KProgressDialog)
public:
    KProgressDialog();
    ~KProgressDialog() override;

    // Whatever mode is asked, the dialog opens visible.
    void open(OpenMode Mode) override;

    virtual void setProgressBar(KProgressBarControl& Control);
    virtual void resetProgressBar();
    virtual void setMessageText(KStaticTextNativeControl& Control);
    virtual void resetMessageText();
    virtual void setDetailText(KStaticTextNativeControl& Control);
    virtual void resetDetailText();

    // Error 18 when empty.
    KProgressBarControl& getProgressBar() const { return progressBar.getObject(); }
    KStaticTextNativeControl& getMessageText() const { return messageText.getObject(); }
    KStaticTextNativeControl& getDetailText() const { return detailText.getObject(); }
    bool hasProgressBar() const { return progressBar.hasObject(); }
    bool hasMessageText() const { return messageText.hasObject(); }
    bool hasDetailText() const { return detailText.hasObject(); }
    bool getProgressBar(KProgressBarControlPtr& Out) const;
    bool getMessageText(KStaticTextNativeControlPtr& Out) const;
    bool getDetailText(KStaticTextNativeControlPtr& Out) const;

    // The driving protocol of a long operation of Steps steps: the wait
    // cursor, a new dialog with the two texts, the bar at the share of
    // steps done before each one, one loop pass per step, and the stop
    // after a Cancel (the step during which Cancel came and the next one
    // still run). False when the user cancelled.
    static bool runSteps(int32_t Steps, const KString& Message, const KString& Detail,
        const std::function<void(int32_t, KProgressDialog&)>& Step);

private:
    KProgressBarControlPtr progressBar;
    KStaticTextNativeControlPtr messageText;
    KStaticTextNativeControlPtr detailText;
};

K_DECLARE_PTR(KProgressDialog, KDialogPtr);
