// A copy of the player in a folder handed on takes nothing from that
// folder: no qt.conf, no plugin, no library.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void plant(const fs::path& File, const std::string& Text)
{
    fs::create_directories(File.parent_path());
    std::ofstream(File) << Text;
}

}

TEST(PlayerFolder, AQtConfAndPluginsBesideTheProgramStayUnused)
{
    char pattern[] = "/tmp/kelvaro-folder-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    const fs::path folder = root / "Story";
    fs::create_directories(folder);
    fs::copy_file(KELVARO_PLAYER_PROGRAM, folder / "Start Here!");
    fs::permissions(folder / "Start Here!", fs::perms(0755));
    // Each would stop the start or be loaded, were it read.
    const std::string redirect = "[Paths]\nPrefix=" + (folder / "planted").string() + "\nPlugins=plugins\n";
    plant(folder / "qt.conf", redirect);
    plant(folder / "qt6.conf", redirect);
    for (const char* plugin : { "platforms/libqoffscreen.so", "platforms/libqplanted.so",
             "platformthemes/libqplanted.so", "styles/libqplanted.so", "imageformats/libqplanted.so",
             "planted/plugins/platforms/libqoffscreen.so" })
        plant(folder / plugin, "not a plugin\n");
    fs::create_directories(root / "home");

    const std::string command = "cd '" + root.string() + "' && env HOME='" + (root / "home").string()
        + "' XDG_CONFIG_HOME='" + (root / "home" / ".config").string()
        + "' QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy QT_DEBUG_PLUGINS=1 KELVARO_TEST_QUIT=100 '"
        + (folder / "Start Here!").string() + "' 2>&1";
    FILE* child = ::popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char chunk[4096];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, child))
        output.append(chunk, n);
    const int status = ::pclose(child);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // Qt told where it looked, and the folder is nowhere in it.
    EXPECT_NE(output.find("checking directory path"), std::string::npos) << output;
    EXPECT_EQ(output.find(folder.string()), std::string::npos) << output;
    std::error_code ignored;
    fs::remove_all(root, ignored);
}
