// Loads arbitrary bytes as a document, in both file modes, and saves and
// reloads what was read. Every damaged file must give a clean failure or a
// partial read: no crash, hang, leak or huge allocation.
#include "core/KArray.h"
#include "core/KBag.h"
#include "core/KClassReader.h"
#include "core/KDate.h"
#include "core/KDirectory.h"
#include "core/KDiskObjectReference.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KFileType.h"
#include "core/KFlagSet.h"
#include "core/KIndexedBag.h"
#include "core/KLocalizerString.h"
#include "core/KMemoryBlock.h"
#include "core/KNamedBag.h"
#include "core/KNumber.h"
#include "core/KPath.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "core/KStringBag.h"
#include "core/KTime.h"
#include "core/KVariable.h"
#include "core/KVolume.h"
#include "core/KWidePoint.h"
#include "core/KWideRectangle.h"
#include "core/KWideSize.h"
#include "kernel/KDocument.h"
#include "multimedia/KAbstractMedia.h"
#include "speechextras/KSoundHiliteMarker.h"
#include "speechextras/KSoundHiliteMedia.h"
#include "speechextras/KSpeechException.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string inputPath;
std::string outputPath;

template <class T>
void registerOnce(const char* name, const char* parent)
{
    if (!KClass::isRegistered(name))
        T::registerClass(name, parent ? KClass::findClass(parent) : nullptr, 1);
}

// Every class of the core with a stored form, root first.
void registerClasses()
{
    registerOnce<KThing>("KThing", nullptr);
    registerOnce<KComparable>("KComparable", "KThing");
    registerOnce<KString>("KString", "KComparable");
    registerOnce<KLocalizerString>("KLocalizerString", "KString");
    registerOnce<KArray>("KArray", "KThing");
    registerOnce<KBag>("KBag", "KArray");
    registerOnce<KStringBag>("KStringBag", "KBag");
    registerOnce<KNamedBag>("KNamedBag", "KThing");
    registerOnce<KIndexedBag>("KIndexedBag", "KThing");
    registerOnce<KVariable>("KVariable", "KThing");
    registerOnce<KSet>("KSet", "KThing");
    registerOnce<KFlagSet>("KFlagSet", "KThing");
    registerOnce<KDate>("KDate", "KComparable");
    registerOnce<KTime>("KTime", "KComparable");
    registerOnce<KNumber>("KNumber", "KComparable");
    registerOnce<KPath>("KPath", "KThing");
    registerOnce<KFileType>("KFileType", "KThing");
    registerOnce<KDiskObjectReference>("KDiskObjectReference", "KThing");
    registerOnce<KDirectory>("KDirectory", "KDiskObjectReference");
    registerOnce<KVolume>("KVolume", "KDiskObjectReference");
    registerOnce<KFileReference>("KFileReference", "KDiskObjectReference");
    registerOnce<KFile>("KFile", "KFileReference");
    registerOnce<KMemoryBlock>("KMemoryBlock", "KThing");
    registerOnce<KWidePoint>("KWidePoint", "KThing");
    registerOnce<KWideSize>("KWideSize", "KThing");
    registerOnce<KWideRectangle>("KWideRectangle", "KThing");
    registerOnce<KSpeechException>("KSpeechException", "KString");
    registerOnce<KAbstractMedia>("KAbstractMedia", "KThing");
    registerOnce<KSoundHiliteMarker>("KSoundHiliteMarker", "KThing");
    registerOnce<KSoundHiliteMedia>("KSoundHiliteMedia", "KAbstractMedia");
}

KFileReferencePtr referenceTo(const std::string& path)
{
    KPath p;
    p.setFromNativeString(KString(path.c_str()));
    return KFileReferencePtr(new KFileReference(p));
}

void aim(KDocument& doc, const std::string& path, int32_t typeCode, bool inMemory)
{
    KFileReferencePtr ref = referenceTo(path);
    doc.setFileReference(*ref);
    doc.setTypeCode(typeCode);
    doc.setVersion(0);
    doc.setInMemory(inMemory);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    registerClasses();
    // Memory-backed when the machine has it: every save syncs its file.
    std::error_code ignored;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored) ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    const std::string folder = (base / ("kelvaro-fuzz-document-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(folder, ignored);
    static std::string scratch = folder;
    std::atexit([] {
        std::error_code ignoredAtExit;
        std::filesystem::remove_all(scratch, ignoredAtExit);
    });
    inputPath = folder + "/input.TPD";
    outputPath = folder + "/output.TPD";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(inputPath.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);

    // The expected type code is the file's own, so that the fuzzer gets past
    // the first check at once.
    int32_t typeCode = 0;
    if (size >= 4)
        typeCode = static_cast<int32_t>((uint32_t(data[0]) << 24) | (uint32_t(data[1]) << 16) | (uint32_t(data[2]) << 8) | uint32_t(data[3]));

    int32_t loadedSize[2] = { -1, -1 };
    for (bool inMemory : { false, true }) {
        KDocument doc;
        aim(doc, inputPath, typeCode, inMemory);
        if (doc.load())
            loadedSize[inMemory ? 1 : 0] = doc.getSize();
    }
    // Both modes read the same bytes the same way.
    if (loadedSize[0] != loadedSize[1])
        std::abort();
    if (loadedSize[0] < 0)
        return 0;

    // What was read can be saved and read again with the same entries.
    KDocument doc;
    aim(doc, inputPath, typeCode, true);
    if (!doc.load())
        std::abort();
    KFileReferencePtr out = referenceTo(outputPath);
    doc.setFileReference(*out);
    if (!doc.save())
        std::abort();
    KDocument again;
    aim(again, outputPath, typeCode, true);
    if (!again.load() || again.getSize() != doc.getSize())
        std::abort();
    return 0;
}
