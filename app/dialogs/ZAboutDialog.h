#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "controls/KPushButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KClass.h"
#include "graphics/KGraphicSize.h"
#include "graphics/KImage.h"
#include "ui/KDialog.h"

#include <cstdint>

class KControlActionEvent;
class KWindowEvent;

// The program's own generic about box: a picture in a sunken frame, three
// right-aligned lines in the right third under it, a text block in the
// left two thirds, and an OK button of its own. Made through the class
// registry; opened without waiting.
class ZAboutDialog : public KDialog {
    K_DECLARE_CLASS(ZAboutDialog)
public:
    static constexpr int16_t kDefaultPicture = 32767;
    // The layout's least size, whatever the picture.
    static constexpr int16_t kLeastWidth = 220;
    static constexpr int16_t kLeastHeight = 150;

    explicit ZAboutDialog(int16_t PictureNumber = kDefaultPicture);
    ~ZAboutDialog() override;

    using KDialog::open;
    // Without the OK button the window ends 40 pixels higher up, so the
    // button lies outside it.
    virtual void open(bool WithOKButton);
    void close() override;
    bool doUpdate(KWindowEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    // The text block in the left two thirds.
    void setInfoText(const KString& Text);

    const KGraphicSize& getLayoutSize() const { return layoutSize; }
    bool hasPicture() const { return picture.hasObject(); }
    KImage& getPicture() const { return picture.getObject(); }
    KPushButtonControl& getOwnOKButton() const { return okButton.getObject(); }
    // Lines 1 to 3 (right-aligned) and 4 (the text block).
    KStaticTextNativeControl& getLine(int32_t Number) const;
    static ApplicationDialogFrame& rememberedFrame();

private:
    KPushButtonControlPtr okButton;
    KImagePtr picture;
    KStaticTextNativeControlPtr line1;
    KStaticTextNativeControlPtr line2;
    KStaticTextNativeControlPtr line3;
    KStaticTextNativeControlPtr line4;
    KGraphicSize layoutSize;
};

K_DECLARE_PTR(ZAboutDialog, KDialogPtr);
