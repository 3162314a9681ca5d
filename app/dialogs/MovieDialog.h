#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "app/tape/TumbalMovie.h"
#include "controls/KCheckBoxControl.h"
#include "controls/KPushButtonControl.h"
#include "core/KClass.h"
#include "core/KFileReference.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KGraphicRectangle.h"
#include "kernel/KIdleWaitBound.h"
#include "multimedia/KMovie.h"
#include "ui/KDialog.h"
#include "widgets/KGraphicSliderControl.h"
#include "widgets/KImageControl.h"
#include "widgets/KLabelPopUpListControl.h"

#include <cstdint>

class KControlActionEvent;
class KMouseEvent;
class KWindowEvent;

// Edits a movie element: which movie of the project's media it plays, its
// rectangle on the page, its volume and whether it can be stopped. The
// preview shows the movie's first frame and plays the movie inside the
// dialog on request; the dialog is an idle task only while it plays. Only
// OK changes the element, and a new one enters the tape only then.
class MovieDialog : public KDialog, public KIdleWaitBound {
    K_DECLARE_CLASS(MovieDialog)
public:
    static constexpr int16_t kIconNumber = 10380;
    static constexpr int16_t kIconMaskNumber = 10381;

    MovieDialog();
    ~MovieDialog() override;

    // Only the element's own opening is offered.
    void open(OpenMode Mode) override;
    void close() override;
    void idle() override;
    int32_t getIdleWaitLimit() const override;
    bool doUpdate(KWindowEvent& E) override;
    int32_t doMouseDown(KMouseEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    virtual void setMovie(const TumbalMovie& W);
    virtual void releaseMovie();
    // For a new element, which OK inserts at the tape position.
    virtual void open(const TumbalMovie& W);
    // For the element already in the tape: OK changes it in place.
    virtual void openForEdit(const TumbalMovie& W);

    // Error 18 when none is set.
    TumbalMovie& getMovie() const;
    bool hasMovie() const { return element.hasObject(); }
    bool getMovie(TumbalMoviePtr& Out) const;
    void readMovie(const TumbalMovie& W);
    void writeMovie(TumbalMovie& W);
    void fillMovieList();
    void updatePreview();
    bool isOriginalSize();
    bool isCentered() const;

    bool isEditing() const { return editing; }
    bool isPreviewPlaying() const;
    const KGraphicRectangle& getProposedBounds() const { return bounds; }
    const KFileReference& getChosenFile() const { return chosenFile.getObject(); }
    bool hasChosenFile() const { return chosenFile.hasObject(); }
    KLabelPopUpListControl& getMovieList() const { return movieList.getObject(); }
    KPushButtonControl& getImportButton() const { return importButton.getObject(); }
    KPushButtonControl& getOriginalSizeButton() const { return originalSizeButton.getObject(); }
    KPushButtonControl& getCenterButton() const { return centerButton.getObject(); }
    KCheckBoxControl& getStoppableBox() const { return stoppableBox.getObject(); }
    KGraphicSliderControl& getVolumeSlider() const { return volumeSlider.getObject(); }
    KImageControl& getPreview() const { return preview.getObject(); }
    KPushButtonControl& getPlayButton() const { return playButton.getObject(); }
    KAlphaImage& getIcon() const { return icon.getObject(); }
    bool hasPreviewMovie() const { return previewMovie.hasObject(); }
    KMovie& getPreviewMovie() const { return previewMovie.getObject(); }

    static ApplicationDialogFrame& rememberedFrame();
    // The slider's position for a volume of 0.0 to 1.0.
    static long sliderValueOf(double Volume);
    // Size fitted into Area keeping its proportions, centred in Area.
    static KGraphicRectangle fitted(const KGraphicSize& Size, const KGraphicRectangle& Area);
    // Whether the movie layer started; when it did not, the user is told
    // once per run.
    static bool movieEngineStarted();

private:
    void startPreview();
    void stopPreview();
    void togglePreview();
    // The preview movie loaded from the chosen file; false when it cannot
    // be (no file, no engine, a file the engines refuse).
    bool loadPreviewMovie();
    void updateSizeButtons();
    void accept();

    KThingPtr element;
    KPushButtonControlPtr importButton;
    KLabelPopUpListControlPtr movieList;
    KPushButtonControlPtr originalSizeButton;
    KPushButtonControlPtr centerButton;
    KCheckBoxControlPtr stoppableBox;
    KGraphicSliderControlPtr volumeSlider;
    KImageControlPtr preview;
    KPushButtonControlPtr playButton;
    KAlphaImagePtr icon;
    KGraphicRectangle bounds;
    bool editing = false;
    KFileReferencePtr chosenFile;
    KMoviePtr previewMovie;
};

K_DECLARE_PTR(MovieDialog, KDialogPtr);
