// Writes the projects scripts/hostile-run.sh opens in the real programs:
//
//   hostile_projects media FOLDER KIND NAME
//       FOLDER/FOLDER-name.TPD whose one element (KIND: image, sound or
//       movie) names FOLDER/Media/NAME; the script puts the hostile file
//       there.
//   hostile_projects crafted FOLDER
//       damaged stories in FOLDER/<case>/<case>.TPD, built from their stored
//       layout: the element bag stored direct, empty slots, a lock past the
//       end, strokes of huge coordinates.
#include "document/ProjectBytes.h"

#include "app/document/TumbalProject.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/TumbalMovie.h"
#include "app/tape/TumbalSound.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace tapebytes;
namespace fs = std::filesystem;

namespace {

// Writes projects in two ways, chosen by the first argument. The media mode builds an ordinary
// project through the app's classes and saves it, so only the file it names is unusual. The
// crafted mode puts the bytes together from the inside out: slots go into a bag, the bag into a
// tape, the tape into a document, and writeBytes stores the result. That way counts and values can
// be stored that need not agree with the content. The exit status is 0 when all was written, 1 on
// failure and 64 for wrong arguments.
KPath nativePath(const fs::path& P)
{
    KPath path;
    path.setFromNativeString(KString(P.string().c_str()));
    return path;
}

// Does not look at whether the media file exists, since the project only refers to it. The Media
// folder is made first, so it is there even when Kind is unknown and false is returned.
bool writeMediaProject(const fs::path& Folder, const std::string& Kind, const std::string& Name)
{
    fs::create_directories(Folder / "Media");
    const KFileReference media(nativePath(Folder / "Media" / Name));
    TumbalProjectPtr project(new TumbalProject());
    Tape& story = project->getTape();
    story.setPageWidth(320);
    story.setPageHeight(240);
    if (Kind == "image") {
        TumbalImagePtr image(new TumbalImage());
        image->setFileReference(media);
        image->setBounds(KGraphicRectangle(10, 10, 100, 80));
        story.insertTapeObject(*image);
    } else if (Kind == "sound") {
        TumbalSoundPtr sound(new TumbalSound());
        // This setter is handed a KFileReference of its own on the heap, where the image and movie
        // setters are given media itself.
        sound->setFileReference(new KFileReference(media));
        sound->setWaitUntilFinished(true);
        story.insertTapeObject(*sound);
    } else if (Kind == "movie") {
        TumbalMoviePtr movie(new TumbalMovie());
        movie->setFileReference(media);
        movie->setBounds(KGraphicRectangle(10, 10, 100, 80));
        story.insertTapeObject(*movie);
    } else {
        return false;
    }
    // The document takes the name of its folder: a folder ending in bmp1 gets bmp1.TPD inside it.
    const std::string leaf = Folder.filename().string();
    KFileReferencePtr document(new KFileReference(nativePath(Folder / (leaf + ".TPD"))));
    return project->save(*document);
}

// Claimed: the slot count stored, when it is not the slots given.
Bytes bagOfSlots(bool Direct, const std::vector<Bytes>& Slots, int32_t Claimed = -1)
{
    // A negative Claimed means the true number of slots. The count is stored twice, in the array
    // and again in the bag, so a false claim is the same in both: one slot claimed as 0x7FFFFFF0
    // reads as 2147483632 in each.
    const int32_t n = Claimed >= 0 ? Claimed : int32_t(Slots.size());
    const Bytes array = block("KArray", { section(1, cat({ longBE(n), Bytes { uint8_t(Direct) }, cat(Slots) })) });
    return block("KBag", { section(1, cat({ array, longBE(n), longBE(1), longBE(0) })) });
}

// A filled slot is the id of its class followed by the object's block. An empty slot is a lone
// zero long with no block after it.
Bytes slot(const char* ClassName, const Bytes& Body) { return cat({ longBE(idOf(ClassName)), Body }); }

// Section 2 is written only for a Lock of 0 or more; the default of -1 leaves it out altogether.
Bytes tapeOfBag(const Bytes& Bag, int32_t Lock = -1)
{
    const Bytes first = section(1, cat({ Bag, longBE(1), longBE(20), setBlock(), shortBE(0) }));
    if (Lock >= 0)
        return block("Tape", { first, section(2, longBE(Lock)) });
    return block("Tape", { first });
}

Bytes pointsBag(const std::vector<int32_t>& Values)
{
    // The array has at least 100 slots, padded with zeros, while the bag's count tells how many
    // are in use. Six values give 100 slots, 94 of them zero, and a count of 6.
    const int32_t slots = std::max<int32_t>(100, int32_t(Values.size()));
    // The byte 1 marks the slots as direct: bare longs without class ids.
    Bytes payload = cat({ longBE(slots), Bytes { 1 } });
    for (int32_t i = 0; i < slots; ++i)
        payload = cat({ payload, longBE(i < int32_t(Values.size()) ? Values[size_t(i)] : 0) });
    const Bytes array = block("KArray", { section(1, payload) });
    return block("KBag", { section(1, cat({ array, longBE(int32_t(Values.size())), longBE(100), longBE(100) })) });
}

Bytes strokeBlock(const std::vector<int32_t>& Values, int16_t Pen)
{
    const Bytes colour
        = block("KColor", { section(1, cat({ shortBE(0), shortBE(0), shortBE(0), doubleBE(0) })) });
    return block("Stroke", { section(1, cat({ graphicObjectBlock(2, true, "", 0, 0, 0, 0), pointsBag(Values),
                                        shortBE(Pen), shortBE(Pen), colour })) });
}

// Makes the case folder along with an empty Media folder beside the document. A file that cannot
// be opened leaves the stream failed, so it gives false as well.
bool writeBytes(const fs::path& File, const Bytes& B)
{
    fs::create_directories(File.parent_path() / "Media");
    std::ofstream out(File, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
    return bool(out);
}

bool writeCrafted(const fs::path& Folder)
{
    const Bytes pause = slot("TumbalPause", pauseBlock(100));
    // Values at both ends of the 32-bit range surround an ordinary pair, 10 and 20, and the pen
    // size is the largest a signed 16-bit field holds.
    const Bytes stroke = slot("Stroke", strokeBlock({ INT32_MAX, INT32_MIN, 10, 20, INT32_MIN, INT32_MAX }, 32767));
    struct Case {
        const char* name;
        Bytes tape;
    };
    // Each case departs from a plain story in one respect. direct-bag stores numbers where a tape
    // has objects, and huge-lock stores 2147483647 over just two pauses. The pauses around the odd
    // elements give a reader something ordinary to reach after them.
    const Case cases[] = {
        { "direct-bag", tapeOfBag(bagOfSlots(true, { longBE(5), longBE(7), longBE(INT32_MAX) })) },
        { "empty-slots", tapeOfBag(bagOfSlots(false, { pause, longBE(0), longBE(0), pause })) },
        { "huge-lock", tapeOfBag(bagOfSlots(false, { pause, pause }), 0x7FFFFFFF) },
        { "huge-strokes", tapeOfBag(bagOfSlots(false, { stroke, pause, stroke })) },
        { "unknown-class", tapeOfBag(bagOfSlots(false, { slot("NoSuchKind", block("NoSuchKind", { section(1, longBE(1)) })), pause })) },
    };
    // Every case gets a folder of its own, such as huge-lock/huge-lock.TPD. The first failure ends
    // the run, and files already written stay.
    for (const Case& c : cases)
        if (!writeBytes(Folder / c.name / (std::string(c.name) + ".TPD"), projectDocument(c.tape, 3, true, 320, 240)))
            return false;
    // A huge page, and a bag claiming two thousand million slots.
    return writeBytes(Folder / "huge-page" / "huge-page.TPD", projectDocument(storyTape(), 3, true, 32767, 32767))
        && writeBytes(Folder / "lying-bag" / "lying-bag.TPD", projectDocument(tapeOfBag(bagOfSlots(false, { pause }, 0x7FFFFFF0))));
}

int usage()
{
    std::fprintf(stderr, "usage: hostile_projects media FOLDER image|sound|movie NAME\n"
                         "       hostile_projects crafted FOLDER\n");
    return 64;
}

}

int main(int argc, char** argv)
{
    // Makes sure argv[1] and argv[2] exist before they are read; the exact count for each mode is
    // checked further down.
    if (argc < 3)
        return usage();
    // The registry is emptied and the layers bound before the application is made, and the media
    // and tape classes are registered after it.
    KClass::unregisterAll();
    bindFrameworkLayers();
    bindMultimediaClasses();
    bindAnimationClasses();
    KApplication* application = new KApplication();
    registerMediaClasses();
    registerTapeClasses();
    bool done = false;
    if (std::strcmp(argv[1], "media") == 0 && argc == 5)
        done = writeMediaProject(fs::absolute(argv[2]), argv[3], argv[4]);
    else if (std::strcmp(argv[1], "crafted") == 0 && argc == 3)
        done = writeCrafted(fs::absolute(argv[2]));
    else
        return usage();
    (void)application;
    KApplication::releaseApplication();
    return done ? 0 : 1;
}
