/*
 * Builds the player's file menu with its window mode and language sub-menus, and carries out their
 * commands. doMenuInit turns the menu off while a dialog is open or a story runs, and renews the
 * window mode mark from the application. Both kinds of choice are saved in the preferences; a
 * window mode is applied at once, while a language is only stored for the next start.
 */
#include "FileMenu.h"

#include "TumbalApplication.h"
#include "TumbalWindow.h"
#include "app/document/TumbalActions.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"

K_DEFINE_CLASS(FileMenu)

namespace {

struct LanguageRow {
    // The title is also the language's name, by way of languageOf. The French one is split after
    // \xe7 because the hex escape would otherwise take in the following "a".
    const char* title;
    int32_t id;
};

// Not translated: each is written in its own language ("Fran\xe7" in the
// Windows character set).
const LanguageRow languages[] = {
    { "Deutsch", FileMenu::DeutschID },
    { "Fran\xe7" "ais", FileMenu::FrancaisID },
    { "Italiano", FileMenu::ItalianoID },
    { "English", FileMenu::EnglishID },
};

// "English" becomes "English_KV", while "Deutsch" stays as it is.
KString languageOf(const KString& Title) { return Title == "English" ? KString("English_KV") : Title; }

}

FileMenu::FileMenu()
{
    setTitle(KApplication::translate("File"));
    appendItem(KApplication::translate("Open Project") + "...", 'O', OpenProjectID);
    appendSeparator();

    // Kept in a member, since doMenuInit and doMenuItem move the mark in it later.
    windowModeMenu = new KMenu();
    windowModeMenu->appendItem(KApplication::translate("Window"), WindowID);
    windowModeMenu->appendItem(KApplication::translate("Full screen (backdrop window)"), FullScreenBackdropID);
    windowModeMenu->appendItem(KApplication::translate("Full screen with resolution change"), FullScreenResolutionID);
    appendSubMenu(*windowModeMenu, KApplication::translate("Window Mode"));

    languageMenu = new KMenu();
    for (const LanguageRow& row : languages)
        languageMenu->appendItem(KString(row.title), row.id);
    appendSubMenu(*languageMenu, KApplication::translate("Language"));
    // The running program's language; a choice takes effect at the next
    // start, so the mark stays.
    if (TumbalApplication* application = TumbalApplication::getPlayerApplication())
        for (const LanguageRow& row : languages)
            if (languageOf(KString(row.title)) == application->getApplicationLanguage())
                languageMenu->getItemWithID(row.id).setChecked(true);
}

FileMenu::~FileMenu() = default;

bool FileMenu::doMenuInit(KMenuEvent&)
{
    TumbalWindow* window = TumbalWindow::getPlayerWindow();
    // Without a window or a tape the menu keeps its present state.
    if (!window || !window->hasTape())
        return true;
    TumbalApplication* application = TumbalApplication::getPlayerApplication();
    if (TumbalWindow::modalDialogOpen() || window->getTape().getState() != Tape::kStopped || !application) {
        disable();
        return true;
    }
    enable(true);
    // The old mark goes first so that one item is marked: mode 1 is the backdrop, 2 the resolution
    // change, and any other value the plain window.
    windowModeMenu->uncheckAllItems();
    const int32_t mode = application->getEditingWindowMode();
    windowModeMenu->getItemWithID(mode == 1 ? FullScreenBackdropID : mode == 2 ? FullScreenResolutionID : WindowID)
        .setChecked(true);
    return false;
}

bool FileMenu::doMenuItem(KMenuEvent& Event)
{
    if (!Event.hasMenuItem())
        return true;
    const int32_t id = Event.getMenuItem().getID();
    switch (id) {
    case OpenProjectID:
        // The window is reset only when the open command reports success.
        if (TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().openProjectCommand())
            if (TumbalWindow* window = TumbalWindow::getPlayerWindow())
                window->resetForNewTape();
        break;
    case WindowID:
    case FullScreenBackdropID:
    case FullScreenResolutionID:
        chooseWindowMode(*windowModeMenu, id);
        break;
    case DeutschID:
    case FrancaisID:
    case ItalianoID:
    case EnglishID:
        // The titles are not translated, so the chosen one can serve directly as the language
        // name.
        chooseLanguage(Event.getMenuItem().getTitle());
        break;
    default:
        break;
    }
    return true;
}

// The separate menu-bar window needs no raising here: the window manager
// keeps it above the full-screen window.
void FileMenu::chooseWindowMode(KMenu& Menu, int32_t ID)
{
    TumbalApplication* application = TumbalApplication::getPlayerApplication();
    if (!application)
        return;
    // Turns the item ID into a mode: 15, 16 and 17 give 0, 1 and 2. The three IDs must stay
    // consecutive and in this order, which doMenuInit relies on too.
    application->setEditingWindowMode(ID - WindowID);
    application->applyEditingWindowMode();
    Menu.uncheckAllItems();
    // The menu comes from the caller and may lack this item.
    if (Menu.hasItemWithID(ID))
        Menu.getItemWithID(ID).setChecked(true);
    application->savePreferences();
}

void FileMenu::chooseLanguage(const KString& Title)
{
    TumbalApplication* application = TumbalApplication::getPlayerApplication();
    if (!application)
        return;
    const KString language = languageOf(Title);
    // Choosing the language already set shows no alert and saves nothing.
    if (language == application->getApplicationLanguage())
        return;
    // The texts are looked up before the new language is set.
    knsAlert(KApplication::translate("New Language"),
        KApplication::translate("Exit and Restart Program to Activate New Language"));
    application->setApplicationLanguage(language);
    application->savePreferences();
}
