#pragma once

#include "graphics/KGraphicRectangle.h"
#include "graphics/KImage.h"
#include "ui/KDialog.h"

// A ready-made message dialog: a line of text, an optional picture at its
// top left corner and the two default standard buttons. It beeps when it
// opens, always shown, and opens where the user last left an alert whose
// button was pressed.
class KAlert : public KDialog {
    K_DECLARE_CLASS(KAlert)
public:
    // Titled "Alert", framed at the last alert frame, with its text control.
    KAlert();
    ~KAlert() override;

    // Beeps, then opens shown whatever mode was asked for.
    void open(OpenMode Mode) override;
    // Draws the image at (0, 0).
    bool doUpdate(KWindowEvent& E) override;
    // Remembers the frame, then lets the standard buttons act.
    bool doControlAction(KControlActionEvent& E) override;

    void setMessage(const KString& Text);
    // Null empties it; the text moves right of the image.
    void setImage(KImage* Image);
    KAlert& setSpareValue(int32_t V);

    bool hasImage() const { return image.hasObject(); }
    // The text control; null until the controls are installed.
    KInteractiveElement* getMessageText() const { return messageText.getObjectPointer(); }

    // Where the next alert opens; (100, 100) 400 x 130 at start.
    static KGraphicRectangle& lastAlertFrame();

private:
    KImagePtr image;
    KInteractiveElementPtr messageText;
    int32_t spareValue = 0;
};

K_DECLARE_PTR(KAlert, KDialogPtr);
