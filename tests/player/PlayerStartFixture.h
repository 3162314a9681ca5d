#pragma once

// The player's application started with its real start-up inside the
// test: the kernel entered, the program's classes bound, a command line of
// the test's choice, the preferences in a registry of the test's own, a
// home and configuration folder of its own, every box answered and
// recorded. The splash time is left out unless a test asks for it.

#include "editor/ProgramBinding.h"

#include "app/document/TumbalActions.h"
#include "document/ProjectBytes.h"
#include "player/TumbalApplication.h"
#include "player/TumbalWindow.h"
#include "core/KClass.h"
#include "core/KError.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KEventQueue.h"
#include "kernel/KInputRouting.h"
#include "kernel/KKernel.h"
#include "kernel/KPreferences.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/DisplayModes.h"
#include "platform/EventLoop.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "support/EventPump.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace playertest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The run of the kernel without its loop: init, the start-up, and at the
// end the shutdown with the quit. Quit requests are counted, then
// answered as the player answers them.
class StartingPlayer : public TumbalApplication {
public:
    void begin(const std::string& CommandLine)
    {
        setCommandLine(KString(CommandLine.c_str()));
        init("TumbalWindow");
        setState(Starting);
        startUp();
        setState(Running);
    }
    void end()
    {
        if (getState() >= Starting && getState() < Quitting)
            shutdown();
    }
    KEventReturn doQuitRequest(KApplicationEvent& Event) override
    {
        ++quitRequests;
        return TumbalApplication::doQuitRequest(Event);
    }
    int quitRequests = 0;
};

// A value as the registry holds it.
struct Stored {
    std::string name;
    uint32_t type;
    Bytes data;
    bool operator==(const Stored&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Stored& s)
{
    os << s.name << " type " << s.type << " [";
    for (uint8_t b : s.data)
        os << " " << int(b);
    return os << " ]";
}

// The stored forms of the preference kinds: a text as its bytes and a
// terminating zero, a short as a sign-extended little-endian double word,
// a bool or long as its type code byte and the value little-endian.
inline Stored text(const std::string& Name, const std::string& Value)
{
    Bytes data(Value.begin(), Value.end());
    data.push_back(0);
    return { Name, platform::REG_SZ, data };
}

inline Stored shortValue(const std::string& Name, int16_t Value)
{
    const auto v = static_cast<uint32_t>(static_cast<int32_t>(Value));
    return { Name, platform::REG_DWORD, { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) } };
}

inline Stored boolValue(const std::string& Name, bool Value)
{
    return { Name, platform::REG_BINARY, { 1, uint8_t(Value ? 1 : 0) } };
}

inline Stored longValue(const std::string& Name, int32_t Value)
{
    const auto v = static_cast<uint32_t>(Value);
    return { Name, platform::REG_BINARY, { 3, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) } };
}

inline constexpr const char* kGroupPath = "SOFTWARE\\Kelvaro 3\\MainPreferences";

// Every file and folder below Root with its contents, links not followed;
// the sound server's runtime folder, which its client library makes, aside.
inline std::map<std::string, std::string> treeOf(const fs::path& Root)
{
    std::map<std::string, std::string> tree;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(Root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        const std::string name = it->path().lexically_relative(Root).string();
        if (name == ".config/pulse" || name.rfind(".config/pulse/", 0) == 0) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_symlink(ignored)) {
            tree[name] = "link to " + fs::read_symlink(it->path(), ignored).string();
            continue;
        }
        if (it->is_directory(ignored)) {
            tree[name + "/"] = "";
            continue;
        }
        std::ifstream in(it->path(), std::ios::binary);
        tree[name] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return tree;
}

class PlayerStartFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kelvaro-player-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_DATA_HOME" })
            keepEnvironment(name);
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "home" / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "home" / ".local" / "share").c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        // As on a desktop, the configuration folder exists already.
        fs::create_directories(root / "home" / ".config");
        fs::create_directories(root / "story");
        platform::setRegistryFolders((root / "user").string(), (root / "machine").string());
        KPreferences::setApplicationName(KString("Kelvaro 3"));
        KClass::unregisterAll();
        errorModeBefore = getErrorMode();
        knsEnterKernel();
        bindProgramForTest();
        TumbalApplication::setSplashMilliseconds(0);
    }
    void TearDown() override
    {
        end();
        TumbalApplication::setSplashMilliseconds(2000);
        platform::clearPresentedDisplayMode();
        platform::setScreenSizeForTest(0, 0);
        platform::NativeMessage m;
        while (platform::peekMessage(m, nullptr, true)) { }
        knsExitKernel();
        setErrorMode(errorModeBefore);
        KClass::unregisterAll();
        KPreferences::setApplicationName(KString());
        platform::setRegistryFolders("", "");
        for (const auto& [name, value] : environment)
            if (value.second)
                setenv(name.c_str(), value.first.c_str(), 1);
            else
                unsetenv(name.c_str());
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // The application made and its start-up run with the command line; the
    // posted open request is handled.
    void start(const std::string& CommandLine = "")
    {
        bindProgramForTest();
        application = new StartingPlayer();
        KApplicationPtr hold(*application);
        application->begin(CommandLine);
        pumpUntilQuiet();
    }
    // The quit and the rest of the kernel's shutdown; the application goes.
    void end()
    {
        if (!application)
            return;
        pumpUntilQuiet();
        application->end();
        KApplication::releaseApplication();
        setInputRouting(nullptr);
        setWindowServicesWin32(nullptr);
        application = nullptr;
    }

    StartingPlayer& app() { return *application; }
    static TumbalWindow& window() { return *TumbalWindow::getPlayerWindow(); }
    static TumbalActions& actions() { return TumbalActions::getTumbalActions(); }

    // The group as the registry holds it, read without the code under test.
    static std::vector<Stored> storedGroup()
    {
        std::vector<Stored> result;
        platform::RegistryKey key = nullptr;
        if (platform::openRegistryKey(platform::HKEY_CURRENT_USER, kGroupPath, key) != platform::ERROR_SUCCESS)
            return result;
        Stored s;
        for (uint32_t i = 0; platform::enumRegistryValue(key, i, s.name, s.type, s.data) == platform::ERROR_SUCCESS;
             ++i)
            result.push_back(s);
        platform::closeRegistryKey(key);
        return result;
    }
    static void storeGroup(const std::vector<Stored>& Values)
    {
        platform::RegistryKey key = nullptr;
        ASSERT_EQ(platform::createRegistryKey(platform::HKEY_CURRENT_USER, kGroupPath, key), platform::ERROR_SUCCESS);
        for (const Stored& S : Values)
            ASSERT_EQ(platform::setRegistryValue(key, S.name, S.type, S.data.data(), S.data.size()),
                platform::ERROR_SUCCESS);
        platform::closeRegistryKey(key);
    }
    static const Stored* find(const std::vector<Stored>& Group, const std::string& Name)
    {
        for (const Stored& s : Group)
            if (s.name == Name)
                return &s;
        return nullptr;
    }

public:
    // A project document with the elements and page at P, its folder made.
    static void writeProject(const fs::path& P, const std::vector<tapebytes::Element>& Elements, int16_t W = 640,
        int16_t H = 480, int32_t Version = 3)
    {
        using namespace tapebytes;
        fs::create_directories(P.parent_path());
        const Bytes bytes = projectDocument(tapeBlock(Elements, 1, 20), Version, true, W, H);
        std::ofstream(P, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    static void writePauses(const fs::path& P, int32_t Ms = 300, int16_t W = 640, int16_t H = 480)
    {
        using namespace tapebytes;
        writeProject(P, { { "TumbalPause", pauseBlock(Ms) }, { "TumbalPause", pauseBlock(Ms) } }, W, H);
    }

protected:
    // The boxes shown so far whose text or caption holds Part.
    int boxesWith(const std::string& Part) const
    {
        int n = 0;
        for (const auto& box : answerer.boxes())
            if (box.text.find(Part) != std::string::npos || box.caption.find(Part) != std::string::npos)
                ++n;
        return n;
    }

    fs::path root;
    MessageBoxAnswerer answerer;
    StartingPlayer* application = nullptr;

private:
    void keepEnvironment(const char* Name)
    {
        const char* value = std::getenv(Name);
        environment.emplace_back(Name, std::make_pair(std::string(value ? value : ""), value != nullptr));
    }

    std::vector<std::pair<std::string, std::pair<std::string, bool>>> environment;
    int32_t errorModeBefore = 0;
};

}
