// Feeds arbitrary bytes to the sound highlight editor's SHI reader, as a
// whole file and as a medium block behind a valid duration, then places the
// markers read on a strip as the editor does. A damaged file must be
// refused or read as far as it goes: no crash, read past a buffer, huge
// allocation, hang or fatal stop.
#include "app/setup/ProgramClasses.h"
#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "speechextras/KSoundHiliteEditorDialog.h"
#include "speechextras/KSoundHiliteMarker.h"
#include "speechextras/KSoundHiliteMedia.h"
#include "speechextras/KSpeechExtrasLibrary.h"

#include "FuzzStartup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string filePath;

void writeFile(const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(filePath.c_str(), "wb");
    if (!f)
        std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
}

void readAndPlace()
{
    KPath path;
    path.setFromNativeString(KString(filePath.c_str()));
    KSoundHiliteMediaPtr medium(new KSoundHiliteMedia());
    int32_t duration = 0;
    if (!KSoundHiliteEditorDialog::readHighlightFile(KFileReference(path), duration, *medium))
        return;
    if (duration <= 0 || duration > KSoundHiliteEditorDialog::kLongestDuration)
        std::abort();
    const KBag& markers = medium->getMarkers();
    const int32_t width = KSoundHiliteEditorDialog::stripWidthFor(markers.getSize());
    const KGraphicRectangle strip(0, 0, static_cast<int16_t>(width), 100);
    for (int32_t i = 0; i < markers.getSize(); ++i) {
        const auto* m = dynamic_cast<const KSoundHiliteMarker*>(&markers.getAt(i));
        if (!m)
            std::abort();
        (void)m->getHitRectangle(strip, duration);
    }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzstartup::enterAsTheProgram();
    bindProgramClasses();
    registerProgramClasses();
    std::error_code ignored;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
        ? std::filesystem::path("/dev/shm")
        : std::filesystem::temp_directory_path();
    filePath = (base / ("kelvaro-fuzz-shi-" + std::to_string(::getpid()) + ".SHI")).string();
    std::atexit([] { std::remove(filePath.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeFile(std::vector<uint8_t>(data, data + size));
    readAndPlace();
    // Behind a valid duration and the medium's class ID, so the block
    // itself is what gets damaged.
    const int32_t id = KClass::classIDOfName("KSoundHiliteMedia");
    std::vector<uint8_t> file = { 0, 0, 0x27, 0x10, uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id) };
    file.insert(file.end(), data, data + size);
    writeFile(file);
    readAndPlace();
    return 0;
}
