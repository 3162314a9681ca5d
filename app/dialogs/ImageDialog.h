#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "app/tape/TumbalImage.h"
#include "controls/KCheckBoxControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KStaticImageControl.h"
#include "core/KClass.h"
#include "core/KFileReference.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KGraphicRectangle.h"
#include "ui/KDialog.h"
#include "widgets/KLabelPopUpListControl.h"
#include "widgets/KLabelSliderControl.h"

#include <cstdint>

class KControlActionEvent;
class KWindowEvent;

// Edits an image element: which picture of the project's "Media" folder it
// shows, the rectangle it gets on the page, and whether its light parts let
// the page through. The preview shows the picture as the element will draw
// it. Only OK changes the element; a new one enters the tape only then.
class ImageDialog : public KDialog {
    K_DECLARE_CLASS(ImageDialog)
public:
    static constexpr int16_t kIconNumber = 10390;
    static constexpr int16_t kIconMaskNumber = 10391;
    // Bounds proposed for a picture that is larger, or that cannot be read.
    static constexpr int16_t kFitWidth = 320;
    static constexpr int16_t kFitHeight = 240;

    ImageDialog();
    ~ImageDialog() override;

    // Only the element's own opening is offered.
    void open(OpenMode Mode) override;
    void close() override;
    bool doUpdate(KWindowEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    virtual void setImage(TumbalImage& W);
    virtual void releaseImage();
    // For a new element, which OK inserts at the tape position.
    virtual void open(TumbalImage& W);
    // For the element already in the tape: OK changes it in place.
    virtual void openForEdit(TumbalImage& W);

    // Error 18 when none is set.
    TumbalImage& getImage() const;
    bool hasImage() const { return element.hasObject(); }
    bool getImage(TumbalImagePtr& Out) const;

    void readImage(const TumbalImage& W);
    void writeImage(TumbalImage& W);
    void fillImageList();
    void fitImageToPage();
    void updatePreview();
    bool isOriginalSize();
    bool isCentered() const;

    bool isEditing() const { return editing; }
    const KFileReference& getChosenFile() const { return chosenFile; }
    const KGraphicRectangle& getProposedBounds() const { return bounds; }
    KPushButtonControl& getImportButton() const { return importButton.getObject(); }
    KLabelPopUpListControl& getImageList() const { return imageList.getObject(); }
    KPushButtonControl& getOriginalSizeButton() const { return originalSizeButton.getObject(); }
    KPushButtonControl& getCenterButton() const { return centerButton.getObject(); }
    KCheckBoxControl& getTransparentBox() const { return transparentBox.getObject(); }
    KCheckBoxControl& getBlurBox() const { return blurBox.getObject(); }
    KLabelSliderControl& getThresholdSlider() const { return thresholdSlider.getObject(); }
    KCheckBoxControl& getFlipVerticalBox() const { return flipVerticalBox.getObject(); }
    KCheckBoxControl& getFlipHorizontalBox() const { return flipHorizontalBox.getObject(); }
    KStaticImageControl& getPreview() const { return preview.getObject(); }
    KAlphaImage& getIcon() const { return icon.getObject(); }

    static ApplicationDialogFrame& rememberedFrame();
    // The last threshold the slider was released at, for all image dialogs.
    static long& lastThreshold();
    // The element's threshold for a slider value: the top value means pure
    // white only.
    static int32_t thresholdOf(long SliderValue);
    // The main window's page at the origin.
    static KGraphicRectangle pageRectangle();

private:
    // The chosen picture's size, false when it gives no picture.
    bool pictureSize(KGraphicSize& Size) const;
    void chooseListed();
    void updateSizeButtons();

    KThingPtr element;
    KPushButtonControlPtr importButton;
    KLabelPopUpListControlPtr imageList;
    KPushButtonControlPtr originalSizeButton;
    KPushButtonControlPtr centerButton;
    KCheckBoxControlPtr transparentBox;
    KCheckBoxControlPtr blurBox;
    KLabelSliderControlPtr thresholdSlider;
    KCheckBoxControlPtr flipVerticalBox;
    KCheckBoxControlPtr flipHorizontalBox;
    KStaticImageControlPtr preview;
    KAlphaImagePtr icon;
    KGraphicRectangle bounds;
    bool editing = false;
    KFileReference chosenFile;
};

K_DECLARE_PTR(ImageDialog, KDialogPtr);
