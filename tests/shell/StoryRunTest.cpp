#include "document/ProjectBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace tapebytes;

// Runs the program on the arguments with a fallback quit after QuitMs (with
// FallbackCode as its exit code when one is given); the exit code and how
// long it ran.
int runProgram(const char* name, const std::vector<std::string>& args, int quitMs, double& seconds,
    int fallbackCode = -1)
{
    const std::filesystem::path program = std::filesystem::current_path().parent_path() / "bin" / name;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("KELVARO_TEST_QUIT=", 0) != 0)
            env.emplace_back(*e);
    env.push_back("KELVARO_TEST_QUIT=" + std::to_string(quitMs)
        + (fallbackCode >= 0 ? "," + std::to_string(fallbackCode) : std::string()));
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words { program.string() };
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -2;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - begin > std::chrono::seconds(60)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

int runEditor(const std::vector<std::string>& args, int quitMs, double& seconds)
{
    return runProgram("Kelvaro", args, quitMs, seconds);
}

std::filesystem::path storyOf(const char* name, const std::vector<Element>& elements)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("kelvaro-story-" + std::to_string(::getpid())) / name;
    std::filesystem::create_directories(folder);
    const std::filesystem::path document = folder / "Story.TPD";
    const Bytes bytes = projectDocument(tapeBlock(elements, elements.empty() ? 0 : 1, 20), 3, true, 640, 480);
    std::ofstream(document, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return document;
}

std::filesystem::path twoPauses(const char* name)
{
    return storyOf(name, { { "TumbalPause", pauseBlock(300) }, { "TumbalPause", pauseBlock(300) } });
}

// Two pauses of 300 ms: "S" plays the story, "Q" quits at its end, long
// before the fallback; without "Q" the editor stays open.
TEST(StoryRunTest, TheEditorPlaysTheProjectOnItsCommandLineAndQuitsAtItsEnd)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("kelvaro-story-" + std::to_string(::getpid())) / "Story";
    std::filesystem::create_directories(folder);
    const std::filesystem::path document = folder / "Story.TPD";
    const Bytes bytes = projectDocument(
        tapeBlock({ { "TumbalPause", pauseBlock(300) }, { "TumbalPause", pauseBlock(300) } }, 1, 20), 3, true, 640,
        480);
    std::ofstream(document, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));

    double seconds = 0;
    // The fallback's own exit code tells a quit at the story's end from it.
    EXPECT_EQ(runProgram("Kelvaro", { document.string(), "/S", "/Q" }, 30000, seconds, 99), 0);
    EXPECT_EQ(runEditor({ document.string(), "/S" }, 2000, seconds), 0);
    EXPECT_GE(seconds, 1.9);
    std::filesystem::remove_all(folder.parent_path());
}

// The player plays the project it was started with and quits at its end,
// with or without "Q"; a document it cannot read leaves it open on an
// empty page, so the fallback's own code ends it.
TEST(StoryRunTest, ThePlayerPlaysAProject)
{
    const std::filesystem::path document = twoPauses("Player");
    double seconds = 0;
    EXPECT_EQ(runProgram("Player", { document.string(), "/Q" }, 30000, seconds, 99), 0);
    EXPECT_EQ(runProgram("Player", { document.string() }, 30000, seconds, 99), 0);
    const std::filesystem::path broken = document.parent_path() / "Broken.TPD";
    std::ofstream(broken, std::ios::binary) << "TUDF and nothing else";
    EXPECT_EQ(runProgram("Player", { broken.string(), "/Q" }, 8000, seconds, 99), 99);
    std::filesystem::remove_all(document.parent_path().parent_path());
}

// A story with nothing in it has ended as soon as it is played: "Q" quits
// then, in both programs, instead of waiting for the fallback's code.
TEST(StoryRunTest, AnEmptyStoryPlayedWithQuitEndsTheProgram)
{
    const std::filesystem::path document = storyOf("Empty", {});
    struct Case {
        const char* program;
        std::vector<std::string> args;
    } cases[] = {
        { "Kelvaro", { document.string(), "/S", "/Q" } },
        { "Player", { document.string(), "/Q" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        double seconds = 0;
        EXPECT_EQ(runProgram(c.program, c.args, 20000, seconds, 9), 0);
    }
    std::filesystem::remove_all(document.parent_path().parent_path());
}


// A bag of the slots as stored: objects (class ID and block, or a zero for
// an empty slot), with the item count given.
Bytes bagOfSlots(const std::vector<Bytes>& slots, int32_t items)
{
    const Bytes array = block("KArray", { section(1, cat({ longBE(int32_t(slots.size())), Bytes { 0 }, cat(slots) })) });
    return block("KBag", { section(1, cat({ array, longBE(items), longBE(1), longBE(0) })) });
}

Bytes slotOf(const char* className, const Bytes& body) { return cat({ longBE(idOf(className)), body }); }

Bytes storyOfBag(const Bytes& elements)
{
    const Bytes tape = block("Tape", { section(1, cat({ elements, longBE(0), longBE(20), setBlock(), shortBE(0) })) });
    return projectDocument(tape, 3, true, 640, 480);
}

// An old document's class record: the ID of the name and a version.
Bytes oldRecord(const char* name, int32_t version = 1) { return cat({ longBE(idOf(name)), longBE(version) }); }

// Inputs that once stopped a program with a fatal error, as the programs
// are given a story: both must end normally, the editor playing and
// quitting, the player quitting, or either staying on its message until
// the fallback's own code ends it.
TEST(StoryRunTest, DamagedStoriesNeverStopEitherProgram)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("kelvaro-story-" + std::to_string(::getpid())) / "Damaged";
    std::filesystem::create_directories(folder / "Media");
    const Bytes pause = slotOf("TumbalPause", pauseBlock(100));
    const Bytes sound = slotOf("TumbalSound",
        block("TumbalSound",
            { section(1, cat({ tapeObjectBlock(6, true, ""), fileReferenceBlock("", { "Media" }, "ding", "wav", true),
                Bytes { 0 }, doubleBE(1.0) })) }));
    const Bytes names = bagOfSlots({ slotOf("KString", stringBlock("Tape")) }, 1);
    struct Case {
        const char* label;
        const char* file;
        Bytes bytes;
    };
    const Case cases[] = {
        { "an empty slot under the tape's name", "Story.TPD",
            cat({ text("TUDF"), longBE(3), block("KNamedBag", { section(1, cat({ names, bagOfSlots({ longBE(0) }, 1) })) }) }) },
        { "a sound whose folder list is direct", "Story.TPD", storyOfBag(bagOfSlots({ pause, sound }, 2)) },
        { "a tape of the least item count behind a left-out element", "Story.TPD",
            storyOfBag(bagOfSlots({ slotOf("NoSuchClass", block("NoSuchClass", {})), pause }, INT32_MIN)) },
        { "an old document whose tape is direct", "Story.TUO",
            cat({ text("TUDF"), oldRecord("ZArray", 2), longBE(2), Bytes { 1, 1 }, longBE(5), longBE(7), oldRecord("ZBag"),
                longBE(2), longBE(1), longBE(0), oldRecord("Tape"), longBE(0), longBE(30), Bytes { 0, 1 } }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::filesystem::path document = folder / c.file;
        std::ofstream(document, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), long(c.bytes.size()));
        const std::vector<std::pair<const char*, std::vector<std::string>>> runs
            = { { "Player", { document.string(), "/Q" } }, { "Kelvaro", { document.string(), "/S", "/Q" } } };
        for (const auto& [program, args] : runs) {
            SCOPED_TRACE(program);
            double seconds = 0;
            const int code = runProgram(program, args, 8000, seconds, 99);
            EXPECT_TRUE(code == 0 || code == 99) << "exit code " << code;
        }
        std::filesystem::remove(document);
    }
    std::filesystem::remove_all(folder.parent_path());
}

}
