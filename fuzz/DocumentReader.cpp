// Loads arbitrary bytes as a document, in both file modes, and saves and
// reloads what was read. Every damaged file must give a clean failure or a
// partial read: no crash, hang, leak, huge allocation or fatal stop.
//
// The classes are the program's own, bound and registered as the program
// does it, and its libraries are made as its start-up makes them; built
// with KELVARO_FUZZ_WITH_APPLICATION an application runs meanwhile, its
// start-up done. The error table acts as in the program, so a fatal stop
// aborts the run and its input is kept.
#include "app/editor/TumbalApplication.h"
#include "app/setup/ProgramClasses.h"
#include "core/KError.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "kernel/KApplication.h"
#include "kernel/KDocument.h"
#include "kernel/KFrameworkRegistration.h"

#include "FuzzScratch.h"
#include "FuzzStartup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string inputPath;
std::string outputPath;

#ifdef KELVARO_FUZZ_WITH_APPLICATION
// Made as the programs make theirs.
class FuzzApplication : public KApplication {
public:
    FuzzApplication()
    {
        registerProgramClasses();
        TumbalApplication::registerApplicationClasses();
    }
    using KApplication::init;
    using KApplication::shutdown;
};
#endif

void registerClasses()
{
    bindProgramClasses();
#ifdef KELVARO_FUZZ_WITH_APPLICATION
    // The application's constructor registers the classes; it lives to the
    // end of the run, and is shut down as the program would.
    KApplicationPtr application(new FuzzApplication());
    static_cast<FuzzApplication&>(*application).init(KString("KWindow"));
    std::atexit([] {
        if (auto* running = static_cast<FuzzApplication*>(KApplication::getApplication())) {
            running->shutdown();
            KApplication::releaseApplication();
        }
    });
#else
    registerProgramClasses();
    TumbalApplication::registerApplicationClasses();
    registerFrameworkFileTypes();
#endif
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
    fuzzstartup::enterAsTheProgram();
    registerClasses();
    fuzzstartup::makeProgramLibraries();
    const std::string folder = fuzzscratch::makeFolder("kelvaro-fuzz-document-");
    inputPath = folder + "/input.TPD";
    outputPath = folder + "/output.TPD";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzscratch::writeInput(inputPath, data, size);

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
