#pragma once

#include "app/dialogs/FormatSamplerControls.h"
#include "controls/KPushButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "ui/KDialog.h"
#include "ui/KMenu.h"
#include "widgets/KStaticTextControl.h"

#include <cstdint>

// Stands in for the editor's dialogs built from the widget library until
// they exist: one row per widget, each acting as its dialogs will use it,
// and a line telling which widget acted last.
class WidgetSamplerDialog : public KDialog {
public:
    WidgetSamplerDialog();
    void open(OpenMode Mode) override;
    bool doControlAction(KControlActionEvent& E) override;
    // Format events of the text-format menus are shown, not applied.
    bool handleEvent(KEvent& E) override;

    // An item opening the dialog modally, appended to the menu.
    static void appendMenuItem(KMenu& menu);

    const KString& getStatus() const { return status->getText(); }

private:
    void makeRows();
    // The next row, as high as given, across the dialog.
    void addRow(KControl& widget, int16_t height);
    // A button in the current row, left of the row's origin.
    template <class T> T& addButton(T* button, const char* title, int16_t left, int16_t width);
    void askActorName();
    void askSound();
    void renderSteps();

    KPushButtonControlPtr nameActor;
    KPushButtonControlPtr pickSound;
    KPushButtonControlPtr renderPreview;
    KStaticTextControlPtr caption;
    KStaticTextNativeControlPtr status;
    FormatSamplerControls formats;
    int16_t nextTop = 10;
};
