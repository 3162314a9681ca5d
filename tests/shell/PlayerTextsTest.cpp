// The player's boxes read as the editor's: its texts and interface
// language, not the keys of the texts.
#include "document/ProjectBytes.h"

#include "core/KString.h"
#include "kernel/KPreferences.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace tapebytes;

// Gives each test a folder of its own under root. Its config part is where storeLanguage writes
// and where boxesOfPlayerOn points the player, so a language must be stored before the run that is
// to show it.
class PlayerTextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("kelvaro-player-texts-" + std::to_string(::getpid()));
        fs::create_directories(root / "config");
    }
    void TearDown() override
    {
        // With an error code given, remove_all reports a failure there instead of throwing out of
        // the clean-up.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The interface language as the editor stores it, where the player run
    // below reads its preferences.
    void storeLanguage(const char* Language)
    {
        // The folder matches the XDG_CONFIG_HOME handed to the player, with "kelvaro" below it.
        // Folders and application name are set before the preferences object is made and saved.
        platform::setRegistryFolders((root / "config" / "kelvaro").string(), (root / "machine").string());
        KPreferences::setApplicationName(KString("Kelvaro 3"));
        {
            KPreferencesPtr preferences(new KPreferences());
            preferences->setString(KString("ApplicationLanguage"), KString(Language));
            preferences->save(KString("MainPreferences"));
        }
        // Name and folders are settings of the whole process, so they are put back for whatever
        // runs after this.
        KPreferences::setApplicationName(KString());
        platform::setRegistryFolders("", "");
    }

    // Runs the player on the document without a screen, where its boxes are
    // written to the error output; that output.
    std::string boxesOfPlayerOn(const fs::path& Document)
    {
        const fs::path program = fs::current_path().parent_path() / "bin" / "Player";
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v(*e);
            // HOME and the configuration folder are replaced too, so that the preferences of the
            // user running the tests cannot decide the language.
            if (v.rfind("KELVARO_TEST_QUIT=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0
                && v.rfind("XDG_CONFIG_HOME=", 0) != 0 && v.rfind("HOME=", 0) != 0)
                env.push_back(v);
        }
        env.push_back("KELVARO_TEST_QUIT=20000,9");
        env.push_back("QT_QPA_PLATFORM=offscreen");
        env.push_back("HOME=" + root.string());
        env.push_back("XDG_CONFIG_HOME=" + (root / "config").string());
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string name = program.string(), file = Document.string(), quit = "/Q";
        std::vector<char*> argv = { name.data(), file.data(), quit.data(), nullptr };
        const fs::path output = root / "boxes.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Every run writes to the same file; truncating it keeps the boxes of an earlier case out
        // of this one's answer.
        posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, name.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // This answer holds none of the expected texts, so a player that cannot be started fails
        // the case.
        if (spawned != 0)
            return "not started";
        int status = 0;
        // The exit code is not judged here. The wait makes sure that the player has written its
        // boxes before the file is read.
        waitpid(pid, &status, 0);
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path write(const char* Name, const Bytes& Content)
    {
        const fs::path folder = root / "story";
        fs::create_directories(folder);
        // The stream is a temporary that closes with this statement, so the document is complete
        // when its path is returned.
        std::ofstream(folder / Name, std::ios::binary)
            .write(reinterpret_cast<const char*>(Content.data()), long(Content.size()));
        return folder / Name;
    }

    fs::path root;
};

TEST_F(PlayerTextsTest, ItsBoxesShowTheProgramsTextsInItsInterfaceLanguage)
{
    const Bytes damaged { 'T', 'U', 'D', 'F', ' ', 'a', 'n', 'd', ' ', 'n', 'o', 't', 'h', 'i', 'n', 'g' };
    // A page no screen shows is refused with a box captioned by the program.
    const Bytes tooLarge = projectDocument(tapeBlock({ { "TumbalPause", pauseBlock(300) } }, 1, 20), 3, true, 30000, 30000);
    struct Case {
        const char* language; // none stored when null
        const char* file;
        const Bytes* content;
        std::vector<std::string> shown;
    };
    // The cases with Large.TPD look for two pieces of the message, leaving what stands between
    // them unchecked. The German text is UTF-8, and its literal is split after \xB6 because the
    // letters "ff" that follow would otherwise be read as more hex digits.
    const Case cases[] = {
        { nullptr, "Damaged.TPD", &damaged, { "This file is not a Kelvaro Document File!" } },
        { nullptr, "Large.TPD", &tooLarge, { ") Kelvaro: ", "); this document cannot be opened." } },
        { "Deutsch", "Damaged.TPD", &damaged, { "Diese Datei ist kein Kelvaro-Dokument!" } },
        { "Deutsch", "Large.TPD", &tooLarge, { ") Kelvaro: ", "); dieses Dokument kann nicht ge\xC3\xB6" "ffnet werden." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language ? c.language : "no language stored") + ", " + c.file);
        std::error_code ignored;
        // The folder is emptied for each case, so a language stored by an earlier one cannot reach
        // a case that expects none.
        fs::remove_all(root / "config", ignored);
        fs::create_directories(root / "config");
        if (c.language)
            storeLanguage(c.language);
        const std::string boxes = boxesOfPlayerOn(write(c.file, *c.content));
        for (const std::string& text : c.shown)
            EXPECT_NE(boxes.find(text), std::string::npos) << boxes;
        // Checked in every case, whatever the language: this word may not appear in a box.
        EXPECT_EQ(boxes.find("Tessuma"), std::string::npos) << boxes;
    }
}

}
