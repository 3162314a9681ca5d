// The system's own texts in the interface language: the standard buttons
// of a message box, a box's own button texts, and the file dialog with the
// question it asks before replacing a file.
#include "platform/InterfaceLanguage.h"
#include "platform/MessageBox.h"
#include "platform/StandardDialogs.h"
#include "platform/WindowTesting.h"

#include "WindowTestSupport.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

class InterfaceLanguageTest : public windowtest::WindowFixture {
protected:
    void TearDown() override
    {
        setInterfaceLanguage("en");
        WindowFixture::TearDown();
    }
};

TEST_F(InterfaceLanguageTest, StandardButtonsSpeakTheLanguage)
{
    struct Case {
        const char* code;
        const char* yes;
        const char* no;
        const char* cancel;
    };
    // cp1252, as the program reads them.
    const Case cases[] = {
        { "fr", "&Oui", "&Non", "Annuler" },
        { "de", "&Ja", "&Nein", "Abbrechen" },
        { "it", "&S\xEC", "&No", "Annulla" },
        { "en", "&Yes", "&No", "Cancel" },
        // Not offered: English.
        { "xx", "&Yes", "&No", "Cancel" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(setInterfaceLanguage(c.code) || std::string(c.code) == "xx");
        EXPECT_EQ(standardButtonText(MessageBoxButton::Yes), c.yes);
        EXPECT_EQ(standardButtonText(MessageBoxButton::No), c.no);
        EXPECT_EQ(standardButtonText(MessageBoxButton::Cancel), c.cancel);
        EXPECT_EQ(standardButtonText(MessageBoxButton::Ok), "OK");
    }
    EXPECT_EQ(getInterfaceLanguage(), "en");
}

// The real file dialog, over an existing file: its buttons and its question
// come in the language, the question through the program's own box.
TEST_F(InterfaceLanguageTest, TheFileDialogAndItsReplaceQuestionSpeakTheLanguage)
{
    char pattern[] = "/tmp/language-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    std::ofstream(folder + "/old.aaa") << "x";
    synthetic::setRealDialogsWithoutScreen(true);
    struct Case {
        const char* code;
        std::vector<std::string> buttons; // UTF-8
        const char* question; // cp1252
    };
    const Case cases[] = {
        { "fr", { "&Enregistrer", "Annuler" }, "Le fichier old.aaa existe d\xE9j\xE0\nVoulez-vous l'\xE9"
                                               "craser ?" },
        { "de", { "S&peichern", "Abbrechen" }, "Die Datei old.aaa existiert bereits.\nSoll sie \xFC"
                                               "berschrieben werden?" },
        { "it", { "&Salva", "Annulla" }, "old.aaa esiste gi\xE0.\nVuoi sostituirlo?" },
        { "en", { "&Save", "Cancel" }, "old.aaa already exists.\nDo you want to replace it?" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_TRUE(setInterfaceLanguage(c.code));
        ::MessageBoxAnswerer boxes(MessageBoxButton::Yes);
        synthetic::actOnNextDialog({ true, "old", {}, 0 });
        StandardDialogRequest request;
        request.folder = folder;
        request.defaultExtension = "aaa";
        ASSERT_TRUE(showSaveFileDialog(request));
        auto shown = synthetic::lastShownDialog();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->buttons, c.buttons);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.question);
    }
    synthetic::setRealDialogsWithoutScreen(false);
    std::filesystem::remove_all(folder);
}

}
