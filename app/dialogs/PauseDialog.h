#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "app/tape/TumbalPause.h"
#include "core/KClass.h"
#include "graphics/KAlphaImage.h"
#include "ui/KDialog.h"
#include "widgets/KEditValueControl.h"

#include <cstdint>

class KControlActionEvent;
class KWindowEvent;

// Edits how long a pause element holds the story, in seconds with one
// decimal. It opens without waiting; only OK changes the element, and a new
// one enters the tape only then.
class PauseDialog : public KDialog {
    K_DECLARE_CLASS(PauseDialog)
public:
    static constexpr int16_t kIconNumber = 10340;
    static constexpr int16_t kIconMaskNumber = 10341;
    static constexpr double kMinimumSeconds = 0.1;
    static constexpr double kMaximumSeconds = 60.0;

    PauseDialog();
    ~PauseDialog() override;

    // The plain open shows the dialog without an element: its OK then only
    // marks the document changed.
    using KDialog::open;
    virtual void setPause(TumbalPause& W);
    virtual void releasePause();
    // For the element already in the tape: OK changes it in place.
    virtual void openForEdit(TumbalPause& W);
    // For a new element, which OK inserts at the tape position.
    virtual void open(TumbalPause& W);

    void close() override;
    bool doUpdate(KWindowEvent& E) override;
    bool doControlAction(KControlActionEvent& E) override;

    TumbalPause& getPause() const;
    bool hasPause() const { return element.hasObject(); }
    bool getPause(TumbalPausePtr& Out) const;
    bool isEditing() const { return editing; }
    KEditValueControl& getValueField() const { return valueField.getObject(); }
    bool hasValueField() const { return valueField.hasObject(); }
    KAlphaImage& getIcon() const { return icon.getObject(); }
    static ApplicationDialogFrame& rememberedFrame();
    // Seconds as the element stores them.
    static int32_t millisecondsOf(double Seconds);

private:
    KThingPtr element;
    KEditValueControlPtr valueField;
    KAlphaImagePtr icon;
    bool editing = false;
};

K_DECLARE_PTR(PauseDialog, KDialogPtr);
