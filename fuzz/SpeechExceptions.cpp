// Feeds arbitrary bytes to the speech exceptions reader, as the whole file
// and as one exception block behind a valid file head, then substitutes a
// text made of the input with whatever was loaded. A damaged file must give
// the exceptions before the damage and nothing else: no crash, read past a
// buffer, huge allocation, hang or fatal stop. What was read, saved as the
// exceptions dialog saves it, must read back whole and the same.
#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KError.h"
#include "core/KFileSystem.h"
#include "core/KString.h"
#include "core/KTree.h"
#include "speechextras/KSpeechException.h"
#include "speechextras/KSpeechExceptionHandler.h"
#include "speechextras/KSpeechExceptionsFile.h"

#include "FuzzStartup.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

std::string folder;
std::string filePath;
std::string savedPath;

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

std::string textOf(const KString& S) { return S.getText() ? std::string(S.getText(), size_t(S.getLength())) : ""; }

std::vector<std::pair<std::string, std::string>> pairsOf(const KTree& Tree)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (int32_t i = 0; i < Tree.getCount(); ++i) {
        const auto& e = static_cast<const KSpeechException&>(Tree.getNodeAt(i)->getData());
        out.push_back({ textOf(e), textOf(e.getSpokenAs()) });
    }
    // Equal written forms may come back in another order among themselves.
    std::sort(out.begin(), out.end());
    return out;
}

// The dialog's read of the file, then its save of the rows and a read of
// what was saved.
void readSaveAndReadBack()
{
    KPath path;
    path.setFromNativeString(KString(filePath.c_str()));
    KTree read;
    const KSpeechExceptionsFile::ReadResult result = KSpeechExceptionsFile::read(path, read);
    if (result == KSpeechExceptionsFile::Missing || result == KSpeechExceptionsFile::NotAFile)
        std::abort();
    if (result == KSpeechExceptionsFile::NotExceptions && read.getCount() != 0)
        std::abort();
    std::vector<KSpeechException*> rows;
    for (int32_t i = 0; i < read.getCount(); ++i)
        rows.push_back(static_cast<KSpeechException*>(&read.getNodeAt(i)->getData()));
    KPath saved;
    saved.setFromNativeString(KString(savedPath.c_str()));
    if (KSpeechExceptionsFile::write(saved, rows) != 0)
        std::abort();
    KTree back;
    if (KSpeechExceptionsFile::read(saved, back) != KSpeechExceptionsFile::Complete || pairsOf(back) != pairsOf(read))
        std::abort();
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
    savedPath = folder + "/saved/KSpeechExceptions/KSpeechExceptions.DAT";
    std::filesystem::create_directories(folder + "/saved", ignored);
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
    readSaveAndReadBack();

    // Behind a valid head with a large count, so the blocks themselves are
    // what gets damaged.
    std::vector<uint8_t> file = { 'K', 'S', 'P', 'X', 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF };
    file.insert(file.end(), data, data + size);
    writeFile(file);
    loadAndSubstitute(data, size);
    readSaveAndReadBack();
    return 0;
}
