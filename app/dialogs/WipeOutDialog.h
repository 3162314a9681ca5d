#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "app/editor/TumbalColorButtonControl.h"
#include "app/tape/WipeOut.h"
#include "controls/KPushButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KClass.h"
#include "core/KFileReference.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "ui/KDialog.h"
#include "widgets/KImageControl.h"
#include "widgets/KLabelPopUpListControl.h"

#include <cstdint>

class KControlActionEvent;
class KWindowEvent;

// Edits a page transition: its effect, and whether the new page comes in
// with a plain colour or with one of the project's pictures, previewed in
// the dialog. The colour and the chosen picture are both kept while the
// other is shown; only OK writes them into the element.
class WipeOutDialog : public KDialog {
    K_DECLARE_CLASS(WipeOutDialog)
public:
    static constexpr int16_t kIconNumber = 10360;
    static constexpr int16_t kIconMaskNumber = 10361;
    // The colour picture handed to the preview.
    static constexpr int16_t kColorPictureWidth = 278;
    static constexpr int16_t kColorPictureHeight = 192;

    WipeOutDialog();
    ~WipeOutDialog() override;

    // Only the element's own opening is offered.
    void open(OpenMode Mode) override;
    void close() override;
    bool doUpdate(KWindowEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    virtual void setWipeOut(const WipeOut& W);
    virtual void releaseWipeOut();
    // For a new element, which OK inserts at the tape position.
    virtual void open(const WipeOut& W);
    // For the element already in the tape: OK changes it in place.
    virtual void openForEdit(const WipeOut& W);

    // Error 18 when none is set.
    WipeOut& getWipeOut() const;
    bool hasWipeOut() const { return element.hasObject(); }
    bool getWipeOut(WipeOutPtr& Out) const;

    void readWipeOut(const WipeOut& W);
    void writeWipeOut(WipeOut& W) const;
    void fillImageList();
    // 0 the colour, any other the picture.
    void showWithKind(int32_t Kind);
    void updatePreview();

    KLabelPopUpListControl& getEffectList() const { return effectList.getObject(); }
    KLabelPopUpListControl& getWithList() const { return withList.getObject(); }
    KStaticTextNativeControl& getColorLabel() const { return colorLabel.getObject(); }
    TumbalColorButtonControl& getColorButton() const { return colorButton.getObject(); }
    KPushButtonControl& getImportButton() const { return importButton.getObject(); }
    KLabelPopUpListControl& getImageList() const { return imageList.getObject(); }
    KImageControl& getPreview() const { return preview.getObject(); }
    bool hasPreview() const { return preview.hasObject(); }
    const KFileReference& getChosenFile() const { return chosenFile; }
    const KColor& getColor() const { return color; }
    int32_t getWithKind() const { return withKind; }
    bool isEditing() const { return editing; }
    KAlphaImage& getIcon() const { return icon.getObject(); }

    static ApplicationDialogFrame& rememberedFrame();

private:
    void showColorState();
    void showImageState(bool ChooseListed);
    void showColorPicture();
    // The chosen file in the preview, or no picture when it cannot be shown.
    void showChosenPicture();
    void chooseListed();
    bool accept();

    KThingPtr element;
    KLabelPopUpListControlPtr effectList;
    KLabelPopUpListControlPtr withList;
    KStaticTextNativeControlPtr colorLabel;
    TumbalColorButtonControlPtr colorButton;
    KPushButtonControlPtr importButton;
    KLabelPopUpListControlPtr imageList;
    KImageControlPtr preview;
    KFileReference chosenFile;
    KColor color;
    KAlphaImagePtr icon;
    bool editing = false;
    int32_t withKind = WipeOut::kWithColor;
};

K_DECLARE_PTR(WipeOutDialog, KDialogPtr);
