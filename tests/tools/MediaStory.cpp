// Writes a story of every kind that plays media, for trying a published
// player on another machine:
//
//   media_story FOLDER
//       FOLDER/Story.TPD: a picture, a text read aloud, a sound, a sentence
//       spoken, a pause and a movie of changing colours with a tone, its
//       files in FOLDER/Media.
#include "animation/KAnimationClassBinding.h"
#include "app/document/TumbalProject.h"
#include "app/tape/TapeClassRegistration.h"
#include "app/tape/TumbalMovie.h"
#include "kernel/KApplication.h"
#include "multimedia/KMediaClassRegistration.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "support/MovieFixtures.h"
#include "tape/StoryRounds.h"
#include "widgets/KFrameworkBinding.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: media_story FOLDER\n");
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]);
    bindFrameworkLayers();
    bindMultimediaClasses();
    bindAnimationClasses();
    KApplicationPtr application(new KApplication());
    registerMediaClasses();
    registerTapeClasses();
    KSpeechExtrasLibrary::registerClasses();

    fs::create_directories(folder / "Media");
    const fs::path picture = folder / "Media" / "Picture.BMP";
    const fs::path sound = folder / "Media" / "Bell.WAV";
    const fs::path movie = folder / "Media" / "Movie.AVI";
    storyrounds::writePicture(picture);
    storyrounds::writeSound(sound, 1.0);
    // Four seconds, a colour each quarter of a second.
    moviefixtures::Spec spec = moviefixtures::colours("mpeg4", "pcm_s16le", 16, 4);
    spec.width = 320;
    spec.height = 240;
    if (!moviefixtures::writeMovie(movie.string(), spec)) {
        std::fprintf(stderr, "cannot write %s\n", movie.c_str());
        return 1;
    }

    TumbalProjectPtr project(new TumbalProject());
    Tape& tape = project->getTape();
    storyrounds::addRound(tape, 0, picture, sound);
    TumbalMoviePtr film(new TumbalMovie());
    film->setFileReference(KFileReference(storyrounds::pathOf(movie)));
    film->setBounds(KGraphicRectangle(200, 120, 320, 240));
    tape.insertTapeObject(*film);
    KFileReferencePtr document(new KFileReference(storyrounds::pathOf(folder / "Story.TPD")));
    if (!project->save(*document)) {
        std::fprintf(stderr, "cannot write %s\n", (folder / "Story.TPD").c_str());
        return 1;
    }
    std::printf("%s: %d elements\n", (folder / "Story.TPD").c_str(), int(tape.getSize()));
    return 0;
}
