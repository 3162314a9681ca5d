#pragma once

#include "controls/KEditFieldControl.h"
#include "ui/KWindow.h"

// A window filled by one styled edit field that takes part in the format
// events: it applies a format or an editing command to the edit field
// holding the focus in it, and lets the event go on when there is none.
class KTextDocumentWindow : public KWindow {
    K_DECLARE_CLASS(KTextDocumentWindow)
public:
    // Border, vertical scroll bar and option 2, handed on as they are.
    static constexpr uint32_t EditFieldOptions = 19;

    KTextDocumentWindow();
    ~KTextDocumentWindow() override;

    // Neither adds nor removes the field from the controls layer.
    virtual void setEditField(KEditFieldControl& Field);
    virtual void resetEditField();

    // Error 18 without one; the out form empties Out first.
    KEditFieldControl& getEditField() const { return editField.getObject(); }
    bool hasEditField() const { return editField.hasObject(); }
    bool getEditField(KEditFieldControlPtr& Out) const;

    // True for a format event this window applied.
    bool handleEvent(KEvent& event) override;
    void open(OpenMode Mode) override;
    bool doUpdate(KWindowEvent& E) override;
    // Not handled, so the application's own handling still runs.
    bool doResized(KWindowEvent& E) override;

    // The edit field a format event is for: the keyboard focus when it is an
    // edit field of this window, else, with no focus anywhere, the edit field
    // the window remembers as its focus. Null when there is none.
    KEditFieldControl* findTargetField() const;

private:
    KEditFieldControlPtr editField;
};

K_DECLARE_PTR(KTextDocumentWindow, KWindowPtr);
