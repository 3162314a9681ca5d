#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "controls/KStaticImageControl.h"
#include "core/KClass.h"
#include "ui/KDialog.h"

class KWindowEvent;

// A picture of the editor's keyboard shortcuts in the interface's
// language, with an OK button. Not modal; each command opens a new one
// where the last was closed.
class KeyListHelpDialog : public KDialog {
    K_DECLARE_CLASS(KeyListHelpDialog)
public:
    static constexpr int16_t kGermanPicture = 32700;
    static constexpr int16_t kFrenchPicture = 32701;
    static constexpr int16_t kItalianPicture = 32702;
    static constexpr int16_t kEnglishPicture = 32703;

    KeyListHelpDialog();
    ~KeyListHelpDialog() override;

    // Shown at once at the remembered frame.
    void openHere();
    void close() override;
    bool doUpdate(KWindowEvent& E) override;

    int16_t getPictureNumber() const { return pictureNumber; }
    bool hasKeyListImage() const { return keyListImage.hasObject(); }
    KStaticImageControl& getKeyListImage() const { return keyListImage.getObject(); }
    static ApplicationDialogFrame& rememberedFrame();
    // The picture of an interface language, the English one for any name
    // not known exactly.
    static int16_t pictureFor(const KString& Language);

private:
    KStaticImageControlPtr keyListImage;
    int16_t pictureNumber = kEnglishPicture;
};

K_DECLARE_PTR(KeyListHelpDialog, KDialogPtr);
