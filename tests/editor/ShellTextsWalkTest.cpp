// Every menu and shell dialog shown in each interface language, with the
// program's localiser collecting the keys it has no entry for: what the
// walk collects is what the tables lack.
#include "LaterAction.h"
#include "MenuFixture.h"
#include "TestSpeech.h"

#include "app/dialogs/AdvancedPrefsDialog.h"
#include "app/dialogs/StartupDialog.h"
#include "app/editor/ToolPalette.h"
#include "app/tape/WaitObject.h"
#include "core/KLocalizer.h"
#include "core/KLocalizerString.h"
#include "core/KVariable.h"
#include "support/DialogAnswerer.h"
#include "support/MessageBoxAnswerer.h"
#include "ui/KDialog.h"
#include "ui/KMenuNativeWin32.h"

#include <filesystem>
#include <functional>
#include <set>

namespace {

using namespace menutest;
namespace fs = std::filesystem;

std::set<std::string> keysOf(const KLocalizer& L)
{
    std::set<std::string> out;
    L.forEachEntry([&](const KLocalizerString& entry) { out.insert(text(entry)); });
    return out;
}

class ShellTextsWalkTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        folder = fs::temp_directory_path() / ("kelvaro-texts-walk-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The speech editors need a voice to open on.
        speech.enter(folder / "data");
        elementtest::TestSpeech::open({ { "Zeta", "English (Great Britain)" } }, KSpeechSupport::SpeechAPI5);
        // The program's localiser, as the start-up makes it; it collects.
        app().createLocalizer();
        ASSERT_TRUE(app().getLocalizer().isCollectingMissing());
        known = keysOf(app().getLocalizer());
    }
    void TearDown() override
    {
        closeDialogs();
        app().closeStartupDialog();
        if (tape().getState() != Tape::kStopped)
            tape().stop();
        MenuFixture::TearDown();
        elementtest::TestSpeech::close();
        speech.leave();
        fs::remove_all(folder);
    }

    // The language made current as the start-up does, and the bar built
    // afresh in it.
    void speak(const char* Language)
    {
        app().getLocalizer().setLanguage(KString(Language));
        KToolsLibrary::getToolsLibrary().getLocalizer().setLanguage(KString(Language));
        KMenuManager::getMenuManager().removeMenuBar();
        app().formatMenu.releaseObject();
        app().buildMenuBar();
        pump();
    }
    // The titles the window's bar shows, in order.
    static std::vector<std::string> barTitles()
    {
        const platform::MenuHandle shown = platform::getWindowMenu(window().getNativeWindow());
        std::vector<std::string> out;
        for (int32_t i = 0; i < platform::getMenuItemCount(shown); ++i)
            out.push_back(platform::getMenuEntry(shown, i).text);
        return out;
    }
    static void closeDialogs()
    {
        while (KDialog* open = front<KDialog>()) {
            open->close();
            pump();
        }
    }
    // Every menu of the bar, its submenus and the Help menu, opened.
    static void openEveryMenu()
    {
        const KBag& menus = bar().getMenus();
        for (int32_t i = 0; i < menus.getSize(); ++i)
            open(static_cast<KMenu&>(menus.getAt(i)));
        open(toolbox());
        if (KMenu* help = getHelpMenuWin32(bar()))
            open(*help);
    }
    // The picked item's dialog, then whatever it opened, closed.
    static void pickAndClose(KMenu& M, int32_t ID)
    {
        pick(M, ID);
        closeDialogs();
    }

    // Menus in each state they title differently, and every dialog the
    // shell has.
    void walk()
    {
        openEveryMenu();
        if (!TumbalActions::getTumbalActions().hasProject())
            makeProject(folder.string());
        addStroke();
        openEveryMenu();
        tape().setPosition(0);
        openEveryMenu();
        window().setWindowMode(TumbalWindow::ActorEditing);
        openEveryMenu();
        window().setWindowMode(TumbalWindow::StoryEditing);
        playUntilStopped();
        openEveryMenu();
        tape().stop();
        pump();

        pickAndClose(file(), FileMenu::NewProjectID);
        pickAndClose(anim(), AnimMenu::AnimationSetupID);
        for (int32_t id = ItemsMenu::TextID; id <= ItemsMenu::PauseID; ++id)
            pickAndClose(toolbox(), id);
        pickAndClose(edit(), EditMenu::SetVoiceSpecialID);
        pickAndClose(edit(), EditMenu::PreferencesID);
        KMenu* help = getHelpMenuWin32(bar());
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(platform::openMenuForTest(help->getNativeMenu()));
        int32_t native = -1;
        ASSERT_TRUE(help->getItemAt(1).isShownNatively(&native));
        EXPECT_TRUE(platform::pickMenuItemForTest(help->getNativeMenu(), native));
        pump();
        closeDialogs();
        app().showAboutBox();
        pump();
        closeDialogs();
        app().showStartupDialog();
        pump();
        app().closeStartupDialog();
        pump();
        // The speed dialog runs modally: closed from inside its run.
        AdvancedPrefsDialogPtr speed(new AdvancedPrefsDialog());
        speed->setVariable(KString("SpeechSpeed"), *KVariablePtr(new KVariable(int16_t(-1))));
        speed->setVariable(KString("CustomSpeechSpeed"), *KVariablePtr(new KVariable(false)));
        speed->setVariable(KString("AllowDuplicatedActors"), *KVariablePtr(new KVariable(false)));
        KThingPtr later;
        KTimerPtr timer = runLater(later, 50, [] { closeDialogs(); });
        speed->loadVariables();
        pump();
    }
    static void playUntilStopped()
    {
        WaitObjectPtr wait(new WaitObject());
        tape().insertTapeObject(*wait);
        tape().start(0);
        ASSERT_EQ(tape().getState(), Tape::kPlaying);
    }

    fs::path folder;
    elementtest::TestSpeech speech;
    std::set<std::string> known;
};

TEST_F(ShellTextsWalkTest, EveryMenuAndShellDialogFindsItsTextsInEachLanguage)
{
    MessageBoxAnswerer boxes;
    DialogAnswerer dialogs;
    ToolPalette::createToolPalette();
    ToolPalette::getToolPalette().open(OpenHidden);
    struct Case {
        const char* language;
        std::vector<std::string> bar; // as the native bar holds them
    };
    const Case cases[] = {
        { "Fran\xE7"
          "ais",
            { "Fichier",
                "\xC9"
                "dition",
                "Format", "Animer", "Aide" } },
        { "Italiano", { "File", "Modifica", "Formato", "Anima", "Aiuto" } },
        // The program's rows win over the kernel's "?" for Help.
        { "Deutsch", { "Datei", "Bearbeiten", "Format", "Animieren", "Hilfe" } },
        { "English_KV", { "File", "Edit", "Format", "Animate", "Help" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        speak(c.language);
        EXPECT_EQ(barTitles(), c.bar);
        walk();
    }
    std::set<std::string> collected;
    for (const std::string& key : keysOf(app().getLocalizer()))
        if (!known.count(key))
            collected.insert(key);
    // The about box's thanks line has no row and stays English.
    EXPECT_EQ(collected,
        std::set<std::string> { "Many thanks to all teachers and therapists involved in the project" });
}

}
