/*
 * Shows the progress of a long operation that runs on the calling thread. runSteps alternates
 * between moving the bar, polling events and calling the step, so a click on Cancel is only
 * noticed when the loop next polls. Whether the dialog is still open is the one signal of a
 * cancel.
 */
#include "widgets/KProgressDialog.h"

#include "kernel/KApplication.h"
#include "kernel/KBusyCursor.h"

K_DEFINE_CLASS(KProgressDialog)

KProgressDialog::KProgressDialog()
{
    setFrameRectangle(KGraphicRectangle(0, 0, 350, 140));
    centerOnScreen();

    // Each control is framed before it joins the window, which is not held
    // by anybody yet.
    auto* bar = new KProgressBarControl();
    setProgressBar(*bar);
    bar->setValue(0.0f);
    bar->setFrame(KGraphicRectangle(10, 35, 330, 20));
    addControl(*bar);

    auto* message = new KStaticTextNativeControl();
    setMessageText(*message);
    message->setFrame(KGraphicRectangle(10, 10, 330, 20));
    addControl(*message);

    auto* detail = new KStaticTextNativeControl();
    setDetailText(*detail);
    detail->setFrame(KGraphicRectangle(10, 60, 230, 20));
    addControl(*detail);

    setStandardButtons(CancelButton);
}

KProgressDialog::~KProgressDialog()
{
    progressBar.releaseObject();
    messageText.releaseObject();
    detailText.releaseObject();
}

void KProgressDialog::open(OpenMode) { KDialog::open(OpenAndShow); }

void KProgressDialog::setProgressBar(KProgressBarControl& Control) { progressBar.setObject(Control); }
void KProgressDialog::resetProgressBar() { progressBar.releaseObject(); }
void KProgressDialog::setMessageText(KStaticTextNativeControl& Control) { messageText.setObject(Control); }
void KProgressDialog::resetMessageText() { messageText.releaseObject(); }
void KProgressDialog::setDetailText(KStaticTextNativeControl& Control) { detailText.setObject(Control); }
void KProgressDialog::resetDetailText() { detailText.releaseObject(); }

bool KProgressDialog::getProgressBar(KProgressBarControlPtr& Out) const
{
    Out = progressBar;
    return Out.hasObject();
}

bool KProgressDialog::getMessageText(KStaticTextNativeControlPtr& Out) const
{
    Out = messageText;
    return Out.hasObject();
}

bool KProgressDialog::getDetailText(KStaticTextNativeControlPtr& Out) const
{
    Out = detailText;
    return Out.hasObject();
}

bool KProgressDialog::runSteps(
    int32_t Steps, const KString& Message, const KString& Detail,
    const std::function<void(int32_t, KProgressDialog&)>& Step)
{
    KBusyCursor wait;
    KApplication* app = KApplication::getApplication();
    // This holder keeps the dialog object alive after the user closes it, so isOpen can still be
    // asked.
    KProgressDialogPtr dialog(*new KProgressDialog());
    dialog->getMessageText().setText(Message);
    dialog->getDetailText().setText(Detail);
    dialog->open(OpenAndShow);
    // One pass before the first step lets the new window handle its events. Without an application
    // object no events are polled.
    if (app)
        app->pollEvents();

    bool cancelled = false;
    for (int32_t i = 0; i < Steps; ++i) {
        if (cancelled)
            break;
        // If Cancel arrives in the poll before step 3, step 3 runs, the check at step 4 sets the
        // flag, step 4 runs too, and the loop ends before step 5.
        if (!dialog->isOpen()) {
            // The current step still runs; the loop stops before the next.
            cancelled = true;
        } else {
            // The product is taken in 64 bits so a large step count cannot overflow it, and the
            // division truncates: three steps show 0, 33 and 66. Steps of zero or less never enter
            // the loop, so there is no division by zero.
            dialog->getProgressBar().setValue(static_cast<float>(int64_t(i) * 100 / Steps));
            if (app)
                app->pollEvents();
        }
        if (Step)
            Step(i, *dialog);
    }

    // A Cancel during the last step's pass is a cancel as well.
    const bool closedByUser = cancelled || !dialog->isOpen();
    // The result had to be worked out before this, because closing here would look the same as a
    // cancel.
    if (dialog->isOpen())
        dialog->close();
    dialog.releaseObject();
    return !closedByUser;
}
