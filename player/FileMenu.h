#pragma once

#include "core/KClass.h"
#include "ui/KMenu.h"

#include <cstdint>

class KMenuEvent;

// The player's "File" menu: Open Project, the Window Mode and Language
// sub-menus; the menu bar appends the framework's exit item after it.
class FileMenu : public KMenu {
    K_DECLARE_CLASS(FileMenu)
public:
    enum ItemID : int32_t {
        OpenProjectID = 1,
        WindowID = 15,
        FullScreenBackdropID = 16,
        FullScreenResolutionID = 17,
        ItalianoID = 18,
        FrancaisID = 19,
        DeutschID = 20,
        EnglishID = 21,
    };

    FileMenu();
    ~FileMenu() override;

    bool doMenuInit(KMenuEvent& Event) override;
    bool doMenuItem(KMenuEvent& Event) override;

    KMenu& getWindowModeMenu() const { return windowModeMenu.getObject(); }
    KMenu& getLanguageMenu() const { return languageMenu.getObject(); }

    // Chosen in the Language sub-menu: the title names the language, and
    // "English" stands for "English_KV".
    static void chooseLanguage(const KString& Title);
    static void chooseWindowMode(KMenu& Menu, int32_t ID);

private:
    KMenuPtr windowModeMenu;
    KMenuPtr languageMenu;
};

K_DECLARE_PTR(FileMenu, KMenuPtr);
