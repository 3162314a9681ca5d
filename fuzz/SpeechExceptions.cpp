// Feeds arbitrary bytes to the speech exceptions reader, as the whole file
// and as one exception block behind a valid file head, then substitutes a
// text made of the input with whatever was loaded. A damaged file must give
// the exceptions before the damage and nothing else: no crash, read past a
// buffer, huge allocation, hang or fatal stop.
#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KError.h"
#include "core/KFileSystem.h"
#include "core/KString.h"
#include "core/KTree.h"
#include "speechextras/KSpeechException.h"
#include "speechextras/KSpeechExceptionHandler.h"

#include "FuzzStartup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string folder;
std::string filePath;

template <class T> void registerOnce(const char* name, const char* parent)
{
    if (!KClass::isRegistered(name))
        T::registerClass(name, parent ? KClass::findClass(parent) : nullptr, 1);
}

void writeFile(const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(filePath.c_str(), "wb");
    if (!f)
        std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
}

void loadAndSubstitute(const uint8_t* data, size_t size)
{
    KSpeechExceptionHandler::getSpeechExceptionHandler().reloadExceptions();
    std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 256));
    for (char& c : text)
        if (c == 0)
            c = ' ';
    KString spoken;
    KBag map;
    KSpeechExceptionHandler::getSpeechExceptionHandler().substitute(KString(text.c_str()), spoken, map);
    if (map.getSize() != spoken.getLength())
        std::abort();
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzstartup::enterAsTheProgram();
    registerOnce<KThing>("KThing", nullptr);
    registerOnce<KComparable>("KComparable", "KThing");
    registerOnce<KString>("KString", "KComparable");
    registerOnce<KTreeNode>("KTreeNode", "KThing");
    registerOnce<KTree>("KTree", "KThing");
    registerOnce<KSpeechException>("KSpeechException", "KString");
    registerOnce<KSpeechExceptionHandler>("KSpeechExceptionHandler", "KString");

    std::error_code ignored;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
        ? std::filesystem::path("/dev/shm")
        : std::filesystem::temp_directory_path();
    folder = (base / ("kelvaro-fuzz-spx-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder + "/KSpeechExceptions", ignored);
    filePath = folder + "/KSpeechExceptions/KSpeechExceptions.DAT";
    ::setenv("XDG_DATA_DIRS", folder.c_str(), 1);
    KFileSystem::createFileSystem();
    KSpeechExceptionHandler::createSpeechExceptionHandler();
    // Released before the statics they use go away at exit.
    std::atexit([] {
        KSpeechExceptionHandler::destroySpeechExceptionHandler();
        KFileSystem::destroyFileSystem();
        std::error_code ignoredAtExit;
        std::filesystem::remove_all(folder, ignoredAtExit);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeFile(std::vector<uint8_t>(data, data + size));
    loadAndSubstitute(data, size);

    // Behind a valid head with a large count, so the blocks themselves are
    // what gets damaged.
    std::vector<uint8_t> file = { 'K', 'S', 'P', 'X', 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF };
    file.insert(file.end(), data, data + size);
    writeFile(file);
    loadAndSubstitute(data, size);
    return 0;
}
