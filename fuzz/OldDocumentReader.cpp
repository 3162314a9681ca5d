// Reads arbitrary bytes as an old-version document and converts it into a
// new project in a scratch folder, the questions answered (Macintosh or
// Windows by the input's last byte), and reads the same bytes as an old
// colour file. A damaged file must end with the conversion's alert and no
// project, or convert into a project that reads back: no crash, hang, leak,
// allocation beyond what the file's size explains, or fatal stop.
#include "app/document/OldVersionQuestions.h"
#include "app/document/TumbalProject.h"
#include "app/editor/TumbalApplication.h"
#include "app/legacy/ZColor.h"
#include "app/legacy/ZFile.h"
#include "app/setup/ProgramClasses.h"
#include "app/tape/TumbalSpeech.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "kernel/KDocument.h"
#include "kernel/KFrameworkRegistration.h"

#include "FuzzScratch.h"
#include "FuzzStartup.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string folder;
std::string inputPath;

class Answers : public OldVersionQuestions {
public:
    bool askToConvert() override { return true; }
    int32_t askForNewProject(const KString&, KString& Directory, KString& Name) override
    {
        Directory = KString((folder + "/Projects").c_str());
        Name = KString("Converted");
        return 1;
    }
    bool askFromMacintosh() override { return macintosh; }
    bool macintosh = false;
};

Answers answers;

KFileReferencePtr referenceTo(const std::string& path)
{
    KPath p;
    p.setFromNativeString(KString(path.c_str()));
    return KFileReferencePtr(new KFileReference(p));
}

void readAsColourFile()
{
    ZFile file{ ZString(inputPath.c_str()) };
    file.open();
    int32_t signature = 0;
    file.readLong(signature);
    if (!file.isGood() || signature != 0x54554350) // "TUCP"
        return;
    // Each colour takes 14 bytes at least: the loop ends with the file.
    while (file.isGood()) {
        ZColor c;
        c.read(file);
        uint16_t r, g, b;
        c.getRGB(r, g, b);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzstartup::enterAsTheProgram();
    bindProgramClasses();
    registerProgramClasses();
    TumbalApplication::registerApplicationClasses();
    TumbalApplication::registerLegacyClasses();
    registerFrameworkFileTypes();
    fuzzstartup::makeProgramLibraries();
    TumbalSpeech::claimMissingEngineReport();
    folder = fuzzscratch::makeFolder("kelvaro-fuzz-old-document-");
    std::filesystem::create_directories(folder + "/Old/Media");
    inputPath = folder + "/Old/Story.TUO";
    OldVersionQuestions::setCurrent(&answers);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzscratch::writeInput(inputPath, data, size);
    std::error_code ignored;
    std::filesystem::remove_all(folder + "/Projects", ignored);
    std::filesystem::create_directories(folder + "/Projects");
    answers.macintosh = size > 0 && (data[size - 1] & 1);

    TumbalProjectPtr project(new TumbalProject());
    KFileReferencePtr file = referenceTo(inputPath);
    const bool converted = project->convertOldVersion(*file);
    const bool made = std::filesystem::exists(folder + "/Projects/Converted", ignored);
    // A failed read makes no folder; a conversion leaves a document that
    // reads as a project.
    if (!converted && made)
        std::abort();
    if (converted) {
        KDocumentPtr doc(new KDocument());
        doc->setFileReference(*file);
        doc->setTypeCode(TumbalProject::kSignature);
        if (!doc->load() || !doc->hasName(KString("Tape")))
            std::abort();
        doc->removeAll();
    }
    readAsColourFile();
    return 0;
}
