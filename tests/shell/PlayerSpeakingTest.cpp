/*
 * Runs the built Player as a separate process on a text file and on a sound highlight file, and
 * judges it by its exit code and by the raw samples that SDL's disk driver writes to a file. The
 * highlight file is first made in the test process with the framework's own classes, then played
 * whole and again cut to half. Each test works in a temporary folder named by the process id,
 * which the player also gets as its shared data folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/KFile.h"
#include "core/KFileReference.h"
#include "kernel/KFrameworkRegistration.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/WaveBytes.h"
#include "speechextras/KSoundHiliteMarker.h"
#include "speechextras/KSoundHiliteMedia.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "widgets/KFrameworkBinding.h"

extern char** environ;

namespace {

// Runs the player on the file with the disk sound driver and the shared data
// folder given; its exit code, or a negative number when it did not end by
// itself.
int runPlayer(const std::string& file, const std::string& output, const std::string& sharedData)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v(*e);
        // The inherited values are dropped before the test's own are added, as a name that stands
        // twice leaves open which value the player reads.
        if (v.rfind("SDL_AUDIODRIVER=", 0) != 0 && v.rfind("SDL_DISKAUDIOFILE=", 0) != 0
            && v.rfind("KELVARO_TEST_QUIT=", 0) != 0 && v.rfind("XDG_DATA_DIRS=", 0) != 0)
            env.push_back(v);
    }
    env.push_back("SDL_AUDIODRIVER=disk");
    env.push_back("SDL_DISKAUDIOFILE=" + output);
    env.push_back("XDG_DATA_DIRS=" + sharedData);
    env.push_back("KELVARO_TEST_QUIT=20000,9");
    std::vector<char*> envp;
    // The pointers lead into the strings of env, so env must not grow or change from here until
    // the spawn.
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = (std::filesystem::current_path().parent_path() / "bin" / "Player").string();
    std::vector<char*> argv = { program.data(), const_cast<char*>(file.c_str()), nullptr };
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -2;
    int status = 0;
    // This wait has no time limit and relies on the quit setting above: a run cut off by it
    // answers 9, which neither test accepts. A run ended by a signal answers -3.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

TEST(PlayerSpeaking, SpeaksTheTextFileNamedOnItsCommandLineDespiteADamagedExceptionsFile)
{
    const auto folder = std::filesystem::temp_directory_path() / ("kelvaro-speaking-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "KSpeechExceptions");
    // "KSPX", a count of 5 and a block cut short.
    const char damaged[] = { 'K', 'S', 'P', 'X', 0, 0, 0, 0, 0, 0, 0, 5, 0x23, 0x7E, 0, 0, 0, 0 };
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the player starts.
    std::ofstream(folder / "KSpeechExceptions" / "KSpeechExceptions.DAT", std::ios::binary)
        .write(damaged, sizeof damaged);
    std::ofstream(folder / "words.txt") << "Hello world, in the house.";
    const auto output = folder / "out.raw";

    EXPECT_EQ(runPlayer((folder / "words.txt").string(), output.string(), folder.string()), 0);
    std::vector<char> raw;
    {
        std::ifstream in(output, std::ios::binary);
        raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t sounding = 0;
    // Each step takes two bytes, one 16-bit sample of one channel, and counts it unless both bytes
    // are zero. The bound of 44100 samples is thus half a second of stereo sound.
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        sounding += raw[i] != 0 || raw[i + 1] != 0;
    // About a second and a half of speech, stereo at 44100 Hz.
    EXPECT_GT(sounding, 44100u);

    EXPECT_EQ(runPlayer((folder / "missing.txt").string(), output.string(), folder.string()), 2);
    std::filesystem::remove_all(folder);
}

KPath pathOf(const std::filesystem::path& p)
{
    KPath k;
    k.setFromNativeString(KString(p.string().c_str()));
    return k;
}

TEST(PlayerSpeaking, PlaysASoundHighlightFileToItsEndAndRefusesADamagedOne)
{
    // The test process makes and writes the medium itself, so it needs the classes registered
    // first; the player is a process of its own and gains nothing from this.
    bindFrameworkLayers();
    registerFrameworkClasses();
    bindMultimediaClasses();
    registerMediaClasses();
    KSpeechExtrasLibrary::registerClasses();
    const auto folder = std::filesystem::temp_directory_path() / ("kelvaro-shi-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // One second of sound: 44100 frames of two channels with two bytes each.
    wavebytes::Bytes samples(44100 * 4);
    // Odd bytes are the high halves, 20, and even ones the low halves, 1 to 89. The first sample
    // is 20 * 256 + 1 = 5121, and none is zero, so silence in the output cannot come from the
    // file.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<uint8_t>(i % 2 ? 20 : 1 + i % 89);
    wavebytes::writeFile(folder / "said.wav", wavebytes::pcmWave(2, 44100, 16, samples));
    {
        KSoundHiliteMediaPtr medium(new KSoundHiliteMedia());
        medium->setText(KString("said aloud"));
        medium->setSoundFile(KFileReference(pathOf(folder / "said.wav")));
        KBagPtr markers(new KBag());
        KSoundHiliteMarkerPtr first(new KSoundHiliteMarker()), second(new KSoundHiliteMarker());
        first->setText(KString("said"));
        second->setText(KString("aloud"));
        second->setTime(500);
        // The offset of "aloud" within "said aloud", counted from 0.
        second->setWordStart(5);
        markers->append(*first);
        markers->append(*second);
        medium->setMarkers(*markers);
        KFile out(pathOf(folder / "said.shi"));
        out.create();
        out.open();
        // This number stands ahead of the medium's data in the file, so it has to be written
        // first.
        out.writeLong(1000);
        medium->writeToFile(out, 1);
        out.close();
    }
    const auto output = folder / "out.raw";
    EXPECT_EQ(runPlayer((folder / "said.shi").string(), output.string(), folder.string()), 0);
    std::vector<char> raw;
    {
        std::ifstream in(output, std::ios::binary);
        raw.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t sounding = 0;
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        sounding += raw[i] != 0 || raw[i + 1] != 0;
    EXPECT_GT(sounding, 44100u); // the second of sound, both channels

    const auto size = std::filesystem::file_size(folder / "said.shi");
    // The same file that just played to its end now breaks off halfway, so the exit code 2 comes
    // from the cut alone.
    std::filesystem::resize_file(folder / "said.shi", size / 2);
    EXPECT_EQ(runPlayer((folder / "said.shi").string(), output.string(), folder.string()), 2);
    std::filesystem::remove_all(folder);
}

}
