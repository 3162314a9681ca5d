#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "app/tape/TumbalSound.h"
#include "controls/KCheckBoxControl.h"
#include "controls/KPushButtonControl.h"
#include "core/KClass.h"
#include "core/KFileReference.h"
#include "graphics/KAlphaImage.h"
#include "kernel/KIdleWaitBound.h"
#include "multimedia/KSound.h"
#include "ui/KDialog.h"
#include "widgets/KGraphicSliderControl.h"
#include "widgets/KLabelPopUpListControl.h"

#include <cstdint>

class KControlActionEvent;
class KWindowEvent;

// Edits a sound element: which sound file of the project's "Media" folder
// it plays, how loud, and whether the story waits for its end. Files come
// in by import or by recording; "Play" lets the user hear the choice. The
// dialog is an idle task only while its preview plays.
class SoundDialog : public KDialog, public KIdleWaitBound {
    K_DECLARE_CLASS(SoundDialog)
public:
    static constexpr int16_t kIconNumber = 10350;
    static constexpr int16_t kIconMaskNumber = 10351;
    // The preview's end is looked for once a tick.
    static constexpr int32_t kPreviewTickMs = 20;

    SoundDialog();
    ~SoundDialog() override;

    // Only the element's own opening is offered.
    void open(OpenMode Mode) override;
    void close() override;
    void idle() override;
    int32_t getIdleWaitLimit() const override;
    bool doUpdate(KWindowEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    virtual void setSound(const TumbalSound& S);
    virtual void releaseSound();
    // For a new element, which OK inserts at the tape position.
    virtual void open(const TumbalSound& S);
    // For the element already in the tape: OK changes it in place.
    virtual void openForEdit(const TumbalSound& S);

    // Error 18 when none is set.
    TumbalSound& getSound() const;
    bool hasSound() const { return element.hasObject(); }
    bool getSound(TumbalSoundPtr& Out) const;
    bool isEditing() const { return editing; }
    void fillSoundList();

    KLabelPopUpListControl& getSoundList() const { return soundList.getObject(); }
    KPushButtonControl& getImportButton() const { return importButton.getObject(); }
    KPushButtonControl& getRecordButton() const { return recordButton.getObject(); }
    KPushButtonControl& getPlayButton() const { return playButton.getObject(); }
    KCheckBoxControl& getWaitBox() const { return waitBox.getObject(); }
    KGraphicSliderControl& getVolumeSlider() const { return volumeSlider.getObject(); }
    KAlphaImage& getIcon() const { return icon.getObject(); }
    bool hasPreview() const { return preview.hasObject(); }
    KSound& getPreview() const { return preview.getObject(); }
    // The file the dialog has chosen, which OK gives the element.
    const KFileReference& getChosenFile() const { return chosen.getObject(); }

    static ApplicationDialogFrame& rememberedFrame();

private:
    bool previewPlaying() const;
    void startPreview();
    void stopPreview();
    // While the preview plays no other file can be chosen.
    void enableChoosing(bool On);
    // Chooses the "Media" file Name and enables "Play" when it exists.
    void choose(const KString& Name);
    void enablePlayByChoice();
    void record();
    void import();
    bool accept();

    KThingPtr element;
    KPushButtonControlPtr importButton;
    KLabelPopUpListControlPtr soundList;
    KPushButtonControlPtr recordButton;
    KPushButtonControlPtr playButton;
    KCheckBoxControlPtr waitBox;
    KGraphicSliderControlPtr volumeSlider;
    bool editing = false;
    KAlphaImagePtr icon;
    KFileReferencePtr chosen;
    KSoundPtr preview;
};

K_DECLARE_PTR(SoundDialog, KDialogPtr);
