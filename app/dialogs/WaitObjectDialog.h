#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "app/tape/WaitObject.h"
#include "controls/KCheckBoxControl.h"
#include "core/KClass.h"
#include "graphics/KAlphaImage.h"
#include "ui/KDialog.h"

#include <cstdint>

class KControlActionEvent;
class KWindowEvent;

// Edits what a wait element waits for and what it stops, as six check
// boxes. It opens without waiting; only OK changes the element, and a new
// one enters the tape only then.
class WaitObjectDialog : public KDialog {
    K_DECLARE_CLASS(WaitObjectDialog)
public:
    static constexpr int16_t kIconNumber = 10300;
    static constexpr int16_t kIconMaskNumber = 10301;

    // The boxes, in the order they stand.
    enum Box : int32_t {
        kWaitSound,
        kWaitSpeech,
        kWaitInput,
        kVisualWarning,
        kStopSounds,
        kStopSpeech,
        kBoxCount
    };

    WaitObjectDialog();
    ~WaitObjectDialog() override;

    // Refused with a message: the dialog needs its element.
    void open(OpenMode Mode) override;
    virtual void setWaitObject(WaitObject& W);
    virtual void releaseWaitObject();
    // For the element already in the tape: OK changes it in place.
    virtual void openForEdit(WaitObject& W);
    // For a new element, which OK inserts at the tape position.
    virtual void open(WaitObject& W);

    void close() override;
    bool doUpdate(KWindowEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    WaitObject& getWaitObject() const;
    bool hasWaitObject() const { return element.hasObject(); }
    bool getWaitObject(WaitObjectPtr& Out) const;
    void readWaitObject(const WaitObject& W);
    void writeWaitObject(WaitObject& W) const;
    // A box that a chosen wait makes pointless is disabled, keeping its mark.
    void updateEnabling();

    bool isEditing() const { return editing; }
    KCheckBoxControl& getBox(Box B) const { return boxes[B].getObject(); }
    KAlphaImage& getIcon() const { return icon.getObject(); }
    static ApplicationDialogFrame& rememberedFrame();

private:
    KThingPtr element;
    KCheckBoxControlPtr boxes[kBoxCount];
    KAlphaImagePtr icon;
    bool editing = false;
};

K_DECLARE_PTR(WaitObjectDialog, KDialogPtr);
