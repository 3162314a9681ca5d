#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "controls/KCheckBoxControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KRadioButtonControl.h"
#include "controls/KRadioButtonGroup.h"
#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KFileReference.h"
#include "ui/KDialog.h"
#include "widgets/KLabelPopUpListControl.h"
#include "widgets/KTextDisplayControl.h"

#include <cstdint>

class KControlActionEvent;

// The editor's main preferences and the project's editing lock. Opened
// without waiting; its own OK stores the values in the application,
// applies what can take effect at once, writes the group to the registry
// and closes the dialog, so the frame's OK and Cancel never run for it.
// The speech settings are kept here until that OK, whatever the advanced
// dialog confirmed.
class PrefsDialog : public KDialog {
    K_DECLARE_CLASS(PrefsDialog)
public:
    // The language the localiser calls English.
    static constexpr const char* kEnglishName = "English_KV";

    PrefsDialog();
    ~PrefsDialog() override;

    void openWithPreferences();
    void close() override;
    bool doControlAction(KControlActionEvent& E) override;

    KPushButtonControl& getSetDefaultColorsButton() const { return setDefaultColorsButton.getObject(); }
    KTextDisplayControl& getPaletteDisplay() const { return paletteDisplay.getObject(); }
    KCheckBoxControl& getChildModeBox() const { return childModeBox.getObject(); }
    KCheckBoxControl& getLockEditingBox() const { return lockEditingBox.getObject(); }
    KPushButtonControl& getAdvancedButton() const { return advancedButton.getObject(); }
    KLabelPopUpListControl& getDocSizeList() const { return docSizeList.getObject(); }
    KCheckBoxControl& getAutoEditBox() const { return autoEditBox.getObject(); }
    KCheckBoxControl& getHighlightBox() const { return highlightBox.getObject(); }
    KRadioButtonGroup& getWindowModeGroup() const { return windowModeGroup.getObject(); }
    KLabelPopUpListControl& getLanguageList() const { return languageList.getObject(); }
    const KBag& getScreenSizes() const { return screenSizes; }
    const KFileReference& getPaletteFile() const { return paletteFile; }
    int16_t getSpeechSpeed() const { return speechSpeed; }
    bool getCustomSpeechSpeed() const { return customSpeechSpeed; }
    bool getAllowDuplicatedActors() const { return allowDuplicatedActors; }
    static ApplicationDialogFrame& rememberedFrame();

    // An item of the size list: "800 x 600", the recommended size marked.
    static KString sizeItemText(int16_t Width, int16_t Height);

private:
    void showPalette();
    void choosePalette();
    void runAdvanced();
    void accept();

    KPushButtonControlPtr setDefaultColorsButton;
    KTextDisplayControlPtr paletteDisplay;
    KCheckBoxControlPtr childModeBox;
    KCheckBoxControlPtr lockEditingBox;
    KPushButtonControlPtr advancedButton;
    KLabelPopUpListControlPtr docSizeList;
    KCheckBoxControlPtr autoEditBox;
    KCheckBoxControlPtr highlightBox;
    KRadioButtonGroupPtr windowModeGroup;
    KRadioButtonControlPtr windowButton;
    KRadioButtonControlPtr backdropButton;
    KRadioButtonControlPtr resolutionButton;
    KLabelPopUpListControlPtr languageList;
    int16_t speechSpeed = -1;
    bool customSpeechSpeed = false;
    bool allowDuplicatedActors = false;
    KBag screenSizes;
    KFileReference paletteFile;
};

K_DECLARE_PTR(PrefsDialog, KDialogPtr);
