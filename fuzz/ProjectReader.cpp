// Loads arbitrary bytes as a project document with every tape class
// registered, copies the story, writes it and reads it back. A damaged
// project must give a clean failure or a partial read: no crash, hang or
// huge allocation, and a tape whose position stays inside it.
#include "app/tape/Tape.h"
#include "app/tape/TapeClassRegistration.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "kernel/KDocument.h"
#include "kernel/KFrameworkRegistration.h"
#include "widgets/KFrameworkBinding.h"

#include "FuzzScratch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::string inputPath;
std::string outputPath;

KFileReferencePtr referenceTo(const std::string& path)
{
    KPath p;
    p.setFromNativeString(KString(path.c_str()));
    return KFileReferencePtr(new KFileReference(p));
}

// The story of the document at Path, or null.
Tape* loadStory(const std::string& Path, KDocument& Document)
{
    KFileReferencePtr ref = referenceTo(Path);
    Document.setFileReference(*ref);
    Document.setTypeCode(0x54554446);
    Document.setVersion(3);
    if (!Document.load() || !Document.hasName(KString("Tape")))
        return nullptr;
    return dynamic_cast<Tape*>(&Document.getNamedObject(KString("Tape")));
}

void check(const Tape& T)
{
    if (T.getPosition() < 0 || T.getPosition() > T.getSize())
        std::abort();
    for (int32_t i = 0; i < T.getSize(); ++i)
        if (&T.getTapeObjectAt(i).getOwner() != &T)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    bindFrameworkLayers();
    registerFrameworkClasses();
    registerTapeClasses();
    const std::string folder = fuzzscratch::makeFolder("kelvaro-fuzz-project-");
    inputPath = folder + "/input.TPD";
    outputPath = folder + "/output.TPD";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzscratch::writeInput(inputPath, data, size);

    KDocumentPtr document(new KDocument());
    Tape* story = loadStory(inputPath, *document);
    if (!story)
        return 0;
    TapePtr keep(story);
    check(*story);
    TapePtr copy(new Tape(*story));
    check(*copy);
    story->getBounds();
    story->goToPosition(story->getSize());
    KDocumentPtr out(new KDocument());
    KFileReferencePtr ref = referenceTo(outputPath);
    out->setFileReference(*ref);
    out->setTypeCode(0x54554446);
    out->setVersion(3);
    out->putNamedObject(KString("Tape"), *copy, true);
    if (!out->save())
        return 0;
    out->removeAll();
    KDocumentPtr again(new KDocument());
    Tape* back = loadStory(outputPath, *again);
    if (!back || back->getSize() != copy->getSize())
        std::abort();
    return 0;
}
