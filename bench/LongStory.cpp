// Writes a long story for the player's long-run memory figures
// (scripts/long-run.sh): FOLDER/Story.TPD of ROUNDS rounds, each a page
// transition, a picture, a stroke, a text read aloud, a sound, a sentence
// spoken and a pause, with its files in FOLDER/Media. Not a test.
#include "animation/KAnimationClassBinding.h"
#include "app/document/TumbalProject.h"
#include "app/tape/TapeClassRegistration.h"
#include "core/KClassReader.h"
#include "kernel/KApplication.h"
#include "kernel/KDocument.h"
#include "multimedia/KMediaClassRegistration.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "tape/StoryRounds.h"
#include "widgets/KFrameworkBinding.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 3 || std::atoi(argv[2]) <= 0) {
        std::fprintf(stderr, "usage: %s FOLDER ROUNDS\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const int rounds = std::atoi(argv[2]);
    bindFrameworkLayers();
    bindMultimediaClasses();
    bindAnimationClasses();
    KApplicationPtr application(new KApplication());
    registerMediaClasses();
    registerTapeClasses();
    KSpeechExtrasLibrary::registerClasses();

    std::filesystem::create_directories(folder / "Media");
    const std::filesystem::path picture = folder / "Media" / "Picture.BMP";
    const std::filesystem::path sound = folder / "Media" / "Bell.WAV";
    storyrounds::writePicture(picture);
    storyrounds::writeSound(sound, 0.4);
    TumbalProjectPtr project(new TumbalProject());
    Tape& tape = project->getTape();
    // The transitions in turn, a cut among them.
    for (int i = 0; i < rounds; ++i)
        storyrounds::addRound(tape, i % 10, picture, sound, i);
    KFileReferencePtr document(new KFileReference(storyrounds::pathOf(folder / "Story.TPD")));
    if (!project->save(*document)) {
        std::fprintf(stderr, "cannot write %s\n", (folder / "Story.TPD").c_str());
        return 1;
    }
    // Read back as the player reads it: every record whole.
    KDocumentPtr check(new KDocument());
    check->setFileReference(*document);
    check->setTypeCode(TumbalProject::kSignature);
    check->setVersion(TumbalProject::kVersion);
    if (!check->load() || check->isPartiallyRead()) {
        std::fprintf(stderr, "read back in part: %d mismatched, %d unfinished, %d emptied\n",
            KReadTolerance::mismatchedBlocks, KReadTolerance::unfinishedBlocks, KReadTolerance::emptiedElements);
        return 1;
    }
    std::printf("%s: %d rounds, %d elements\n", (folder / "Story.TPD").c_str(), rounds, int(tape.getSize()));
    return 0;
}
