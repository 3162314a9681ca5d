/*
 * Checks what a paste does with media files: elements copied in one project and pasted into
 * another need their files brought into the receiving "Media" folder. The tests write small files
 * with telling contents, copy with the project "There" shown, paste with "Here" shown, and then
 * compare both the pasted reference and the bytes on disk. Name choice, refused files, actor
 * frames and pictures from the system clipboard each have their own group, mostly driven by
 * tables. The picture tests also need a clipboard manager, which hands the picture to the paste
 * once the picture flag is set.
 */
#include "editor/ClipboardFixture.h"

#include "kernel/KClipboardManager.h"
#include "platform/Clipboard.h"

using namespace cliptest;

namespace {

// Adds a second project, "There", beside the fixture's "Here". It is made but not shown, so a test
// starts with "Here" as the current project.
class ClipboardMediaTest : public ClipboardFixture {
protected:
    void SetUp() override
    {
        ClipboardFixture::SetUp();
        thereTape = new Tape();
        there = makeProject("There", *thereTape);
    }
    void TearDown() override
    {
        // The second project and its tape are let go before the base class takes down the window
        // and the actions.
        there.releaseObject();
        thereTape.releaseObject();
        ClipboardFixture::TearDown();
    }
    // Copies the other project's elements with it shown, then shows this
    // project again at the end of its tape.
    void copyFromThere(const std::vector<TapeObjectPtr>& Elements)
    {
        // The position is left at 0 because copyRange goes by index and does not need a current
        // element.
        fill(*thereTape, Elements, 0);
        // A copy records the current project as its source, so "There" has to be current before
        // the range is taken.
        show(*there);
        // Both ends of the range are included: five elements are taken as 0 to 4.
        clipboard().copyRange(0, int32_t(Elements.size()) - 1, false);
        show(*here);
        // With the position at the end, pasted elements are appended to what the story holds.
        shown().setPosition(shown().getSize());
    }
    // An actor whose one frame shows the picture.
    static ActorPtr actorShowing(const fs::path& Picture)
    {
        TapePtr frame(new Tape());
        // Marks the tape as an actor's frame and not a story, the same mark the paste tests put on
        // their target.
        frame->setActorTape(1);
        frame->insertTapeObject(*image(Picture));
        ActorSequencePtr walk(new ActorSequence());
        walk->setName(KString("Walk"));
        walk->appendFrame(*frame);
        ActorPtr actor(new Actor());
        actor->setName(KString("Cat"));
        // The picture hangs three levels down, in a frame of a sequence of the actor, so a search
        // for used files has to go that deep to find it.
        actor->getSequences().append(*walk);
        return actor;
    }

    TapePtr thereTape;
    TumbalProjectPtr there;
};

// Where a picture of the other project arrives, by what this story holds.
struct Arrival {
    // Also the suffix of the generated test name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::vector<const char*> filesHere; // in this "Media" folder
    std::vector<const char*> usedByStory; // by elements of this story
    // Null when no actor of the story uses a file.
    const char* usedByStoryActor; // by a frame of an actor of the story
    bool editingActor; // the window shows a frame of an actor using Pic.BMP
    const char* arrivesAs;
};

// GoogleTest prints a parameter through this function, so a failure shows the case's name instead
// of raw bytes.
void PrintTo(const Arrival& C, std::ostream* Out) { *Out << C.name; }

class ClipboardArrivalTest : public ClipboardMediaTest, public testing::WithParamInterface<Arrival> { };

TEST_P(ClipboardArrivalTest, CopiesTheFileUnderAFreeOrUnusedName)
{
    const Arrival& c = GetParam();
    writeBytes(mediaOf("There") / "Pic.BMP", "there's picture");
    // Each file's content carries its own name, so an overwritten file can be told from one left
    // as it was.
    for (const char* f : c.filesHere)
        writeBytes(mediaOf("Here") / f, std::string("mine: ") + f);
    copyFromThere({ image(mediaOf("There") / "Pic.BMP") });
    std::vector<TapeObjectPtr> story;
    for (const char* f : c.usedByStory)
        story.push_back(image(mediaOf("Here") / f));
    // The story is filled after the copy. The clipboard holds its own elements, so this does not
    // disturb them.
    fill(shown(), story, int32_t(story.size()));
    ActorPtr storyActor;
    if (c.usedByStoryActor) {
        storyActor = actorShowing(mediaOf("Here") / c.usedByStoryActor);
        shown().getActorList().putNamedObject(KString("Cat"), *storyActor, true);
    }
    TapePtr frame;
    ActorPtr edited;
    // Here the paste goes into a frame while the story is not on show. The picture belongs to the
    // edited actor, which is not in the story's list, so it is found only if the window's actor is
    // looked at too.
    if (c.editingActor) {
        edited = actorShowing(mediaOf("Here") / "Pic.BMP");
        frame = new Tape();
        frame->setActorTape(1);
        window->setActor(*edited);
        window->setTape(*frame);
    }
    MessageBoxAnswerer boxes;
    clipboard().pasteDefault();
    EXPECT_TRUE(boxes.boxes().empty());
    // Taken from the window because the target is the frame in the actor case and the story
    // otherwise.
    Tape& target = window->getTape();
    ASSERT_GE(target.getSize(), 1);
    // A paste leaves the position behind what it inserted, so the element before it is the pasted
    // one.
    const TapeObject& pasted = target.getTapeObjectAt(target.getPosition() - 1);
    EXPECT_EQ(fileOf(pasted), (mediaOf("Here") / c.arrivesAs).string());
    EXPECT_EQ(readBytes(mediaOf("Here") / c.arrivesAs), "there's picture");
    // Nothing this story uses was written over.
    for (const char* f : c.usedByStory)
        EXPECT_EQ(readBytes(mediaOf("Here") / f), std::string("mine: ") + f);
    if (c.usedByStoryActor) {
        EXPECT_EQ(readBytes(mediaOf("Here") / c.usedByStoryActor), std::string("mine: ") + c.usedByStoryActor);
    }
    // The other project keeps its file, and the clipboard its own
    // reference to it.
    EXPECT_EQ(readBytes(mediaOf("There") / "Pic.BMP"), "there's picture");
    // Only the pasted copy gets the new reference. If the clipboard's element were changed as
    // well, a later paste would start from the copied file instead of the original.
    EXPECT_EQ(fileOf(clipboard().getTape().getTapeObjectAt(0)), (mediaOf("There") / "Pic.BMP").string());
}

// A name counts as taken when something in the story or the edited actor uses it, not when the
// file merely exists. In "UsedNameLeftFreeInBetween" both files exist but only Pic.BMP is used, so
// Pic-2.BMP is written over; in "BothUsed" the search moves on to Pic-3.BMP. Numbering starts at 2
// because the plain name is the first choice.
const Arrival kArrivals[] = {
    { "FreeName", {}, {}, nullptr, false, "Pic.BMP" },
    { "UsedByTheStory", { "Pic.BMP" }, { "Pic.BMP" }, nullptr, false, "Pic-2.BMP" },
    { "BothUsed", { "Pic.BMP", "Pic-2.BMP" }, { "Pic.BMP", "Pic-2.BMP" }, nullptr, false, "Pic-3.BMP" },
    { "UsedNameLeftFreeInBetween", { "Pic.BMP", "Pic-2.BMP" }, { "Pic.BMP" }, nullptr, false, "Pic-2.BMP" },
    { "UnusedFileIsReplaced", { "Pic.BMP" }, {}, nullptr, false, "Pic.BMP" },
    { "UsedByAnActorOfTheStory", { "Pic.BMP" }, {}, "Pic.BMP", false, "Pic-2.BMP" },
    { "UsedByTheActorBeingEdited", { "Pic.BMP" }, {}, nullptr, true, "Pic-2.BMP" },
};

INSTANTIATE_TEST_SUITE_P(Arrivals, ClipboardArrivalTest, testing::ValuesIn(kArrivals),
    [](const testing::TestParamInfo<Arrival>& info) { return std::string(info.param.name); });

TEST_F(ClipboardMediaTest, SoundFromAnotherProjectArrivesNumberedBesideTheStorysOwn)
{
    writeBytes(mediaOf("There") / "Sound.WAV", "there's sound");
    writeBytes(mediaOf("Here") / "Sound.WAV", "my sound");
    copyFromThere({ sound(mediaOf("There") / "Sound.WAV") });
    // The position is 1, behind the story's own sound, so the first paste lands at index 1 and the
    // second at index 2.
    fill(shown(), { sound(mediaOf("Here") / "Sound.WAV") }, 1);
    MessageBoxAnswerer boxes;
    clipboard().pasteDefault();
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_EQ(shown().getSize(), 2);
    EXPECT_EQ(fileOf(shown().getTapeObjectAt(1)), (mediaOf("Here") / "Sound-2.WAV").string());
    EXPECT_EQ(readBytes(mediaOf("Here") / "Sound-2.WAV"), "there's sound");
    EXPECT_EQ(readBytes(mediaOf("Here") / "Sound.WAV"), "my sound");
    // Pasted again, the first copy is the story's now.
    clipboard().pasteDefault();
    // Sound.WAV and Sound-2.WAV are both used by now, which leaves Sound-3.WAV. The first copy is
    // not shared, even though its bytes are the same.
    EXPECT_EQ(fileOf(shown().getTapeObjectAt(2)), (mediaOf("Here") / "Sound-3.WAV").string());
}

TEST_F(ClipboardMediaTest, PastingInTheSameProjectCopiesNoFile)
{
    writeBytes(mediaOf("Here") / "Pic.BMP", "mine");
    fill(shown(), { image(mediaOf("Here") / "Pic.BMP") }, 1);
    clipboard().copy();
    clipboard().pasteDefault();
    EXPECT_EQ(fileOf(shown().getTapeObjectAt(1)), (mediaOf("Here") / "Pic.BMP").string());
    // Pic.BMP is in use, so a file copy would have had to appear under the name Pic-2.BMP.
    EXPECT_FALSE(fs::exists(mediaOf("Here") / "Pic-2.BMP"));
}

// A file that cannot be brought over is named in one alert, and the pasted
// element keeps the reference it had.
struct Refusal {
    const char* name;
    const char* setUp; // missing, link, outside, unsafe
    // The file as the alert names it, without the folder it lies in.
    const char* reported;
};

void PrintTo(const Refusal& C, std::ostream* Out) { *Out << C.name; }

class ClipboardRefusalTest : public ClipboardMediaTest, public testing::WithParamInterface<Refusal> { };

TEST_P(ClipboardRefusalTest, ReportsTheFileAndKeepsTheOldReference)
{
    const std::string kind = GetParam().setUp;
    // Lies in the test's folder but outside both projects; it is the target of the link case.
    writeBytes(folder / "secret.txt", "private");
    fs::path named = mediaOf("There") / "Pic.BMP";
    if (kind == "link")
        fs::create_symlink(folder / "secret.txt", named);
    else if (kind == "outside")
        named = folder / "There" / "Pic.BMP";
    else if (kind == "unsafe")
        named = mediaOf("There") / "x\\Pic.BMP";
    // Writing to the link would go through it and change the target, so the link case writes
    // nothing.
    if (kind != "link")
        writeBytes(named, "there's picture");
    copyFromThere({ image(named), pause(9) });
    // The file goes only after the copy, so it is the paste that finds it missing.
    if (kind == "missing")
        fs::remove(named);
    MessageBoxAnswerer boxes;
    clipboard().pasteDefault();
    // One alert for the whole paste, and the elements still go in: the pause behind the picture
    // arrives as well.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
        std::string("These media files could not be copied into the project: ") + GetParam().reported);
    // Not even a partial file or an empty one may be left in the folder.
    EXPECT_TRUE(fs::is_empty(mediaOf("Here")));
    ASSERT_EQ(describe(shown()), "[10] 9");
    EXPECT_EQ(fileOf(shown().getTapeObjectAt(0)), named.string());
}

const Refusal kRefusals[] = {
    { "MissingInTheOtherProject", "missing", "Pic.BMP" },
    { "LinkOutOfTheMediaFolder", "link", "Pic.BMP" },
    { "OutsideTheMediaFolder", "outside", "Pic.BMP" },
    { "NameThatSplitsOnWindows", "unsafe", "x\\Pic.BMP" },
};

INSTANTIATE_TEST_SUITE_P(Refusals, ClipboardRefusalTest, testing::ValuesIn(kRefusals),
    [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// One clipboard is pasted into two targets. A story tape takes all five elements; an actor's frame
// keeps the stroke and the image and drops the text, the sound and the pause.
TEST_F(ClipboardMediaTest, ActorFrameTakesOnlyStrokesAndImages)
{
    writeBytes(mediaOf("There") / "Pic.BMP", "there's picture");
    writeBytes(mediaOf("There") / "Sound.WAV", "there's sound");
    copyFromThere({ text(), sound(mediaOf("There") / "Sound.WAV"), stroke(5, 5), image(mediaOf("There") / "Pic.BMP"),
        pause(4) });
    struct Case {
        bool actorFrame;
        const char* pasted;
    };
    for (const Case& c : { Case { false, "[3] [6] [2] [10] 4" }, Case { true, "[2] [10]" } }) {
        SCOPED_TRACE(c.actorFrame);
        TapePtr target(new Tape());
        target->setActorTape(c.actorFrame ? 1 : 0);
        // An element already in place shows whether undo stops at the pasted ones. In the frame
        // case it must remove two elements, not the five on the clipboard.
        target->insertTapeObject(*pause(1));
        window->setTape(*target);
        clipboard().pasteDefault();
        EXPECT_EQ(describe(*target), std::string("1 ") + c.pasted);
        // Its undo takes out what went in, nothing before it.
        clipboard().undo();
        EXPECT_EQ(describe(*target), "1");
    }
}

// A picture on the system clipboard goes into "Media" as the next free
// picture file and becomes the clipboard's one element.
struct PictureName {
    const char* name;
    // Files already in "Media" before the paste, none of them used by the story.
    std::vector<const char*> taken;
    const char* written;
};

void PrintTo(const PictureName& C, std::ostream* Out) { *Out << C.name; }

class ClipboardPictureTest : public ClipboardMediaTest, public testing::WithParamInterface<PictureName> {
protected:
    void SetUp() override
    {
        ClipboardMediaTest::SetUp();
        // Made after the base set-up and destroyed before the base tear-down, so the manager lives
        // inside the fixture's lifetime.
        KClipboardManager::createClipboardManager();
    }
    void TearDown() override
    {
        KClipboardManager::destroyClipboardManager();
        ClipboardMediaTest::TearDown();
    }
    static void putPictureOnTheSystemClipboard()
    {
        platform::ClipboardImage picture;
        picture.width = 3;
        picture.height = 2;
        // Six pixels, row by row from the top: red, green, blue, then white, black, grey.
        // Different colours at the corners reveal a flipped or shifted picture when the file is
        // read back.
        picture.pixels = { 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080 };
        ASSERT_TRUE(platform::openClipboard(nullptr));
        platform::emptyClipboard();
        ASSERT_TRUE(platform::setClipboardImage(picture));
        platform::closeClipboard();
    }
};

TEST_P(ClipboardPictureTest, WritesTheNextFreePictureFile)
{
    const PictureName& c = GetParam();
    for (const char* name : c.taken)
        writeBytes(mediaOf("Here") / name, "older");
    fill(shown(), { pause(1) }, 1);
    // The clipboard first holds a pause, so the later "[10]" proves that the picture replaced it.
    clipboard().copy();
    putPictureOnTheSystemClipboard();
    KClipboardManager::getClipboardManager().getFromSystem();
    ASSERT_TRUE(KClipboardManager::getClipboardManager().hasObject());
    // Having a picture in the manager is not enough; the paste looks for one only when this flag
    // is set.
    clipboard().setPictureAvailable(true);
    MessageBoxAnswerer boxes;
    clipboard().pasteDefault();
    EXPECT_TRUE(boxes.boxes().empty());
    const fs::path written = mediaOf("Here") / c.written;
    ASSERT_TRUE(fs::exists(written));
    for (const char* name : c.taken)
        EXPECT_EQ(readBytes(mediaOf("Here") / name), "older");
    // The paste that takes the picture also lowers the flag, so the next paste uses the
    // clipboard's tape.
    EXPECT_FALSE(clipboard().isPictureAvailable());
    ASSERT_EQ(describe(clipboard().getTape()), "[10]");
    ASSERT_EQ(describe(shown()), "1 [10]");
    EXPECT_EQ(fileOf(shown().getTapeObjectAt(1)), written.string());
    KImagePtr back(new KImage());
    back->createFromFile(nativePath(written));
    ASSERT_EQ(back->getSize().getWidth(), 3);
    ASSERT_EQ(back->getSize().getHeight(), 2);
    EXPECT_EQ(rgbOf(back->getGraphicDevice().getPixel(0, 0)), 0xFF0000u);
    EXPECT_EQ(rgbOf(back->getGraphicDevice().getPixel(2, 0)), 0x0000FFu);
    EXPECT_EQ(rgbOf(back->getGraphicDevice().getPixel(2, 1)), 0x808080u);
    // Pasted again, it is the same file: the picture was taken once.
    const auto files = std::distance(fs::directory_iterator(mediaOf("Here")), fs::directory_iterator());
    clipboard().pasteDefault();
    EXPECT_EQ(fileOf(shown().getTapeObjectAt(2)), written.string());
    EXPECT_EQ(std::distance(fs::directory_iterator(mediaOf("Here")), fs::directory_iterator()), files);
}

// The lowest free number from 1 up is taken, so a lone Picture-2.BMP still gives Picture-1.BMP.
// Letter case is ignored: picture-1.bmp occupies number 1 on any file system. Unlike files brought
// from another project, an existing file blocks its name even though the story does not use it.
const PictureName kPictureNames[] = {
    { "First", {}, "Picture-1.BMP" },
    { "AfterOne", { "Picture-1.BMP" }, "Picture-2.BMP" },
    { "AfterTwo", { "Picture-1.BMP", "Picture-2.BMP" }, "Picture-3.BMP" },
    { "GapIsTaken", { "Picture-2.BMP" }, "Picture-1.BMP" },
    { "OtherLetterCase", { "picture-1.bmp" }, "Picture-2.BMP" },
};

INSTANTIATE_TEST_SUITE_P(Names, ClipboardPictureTest, testing::ValuesIn(kPictureNames),
    [](const testing::TestParamInfo<PictureName>& info) { return std::string(info.param.name); });

TEST_F(ClipboardMediaTest, FlagWithoutAPictureHeldPastesTheClipboardTape)
{
    KClipboardManager::createClipboardManager();
    fill(shown(), { pause(1) }, 1);
    clipboard().copy();
    // The manager holds an object, but it is text and not an image, so the paste falls back to the
    // clipboard's tape.
    KClipboardManager::getClipboardManager().setObject(*new KString("words"));
    clipboard().setPictureAvailable(true);
    clipboard().pasteDefault();
    // The flag stays up because no picture was taken.
    EXPECT_TRUE(clipboard().isPictureAvailable());
    EXPECT_EQ(describe(shown()), "1 1");
    KClipboardManager::destroyClipboardManager();
}

TEST_F(ClipboardMediaTest, PictureThatCannotBeWrittenIsReportedAndNothingPasted)
{
    KClipboardManager::createClipboardManager();
    fill(shown(), { pause(1) }, 1);
    clipboard().copy();
    KImagePtr picture(new KImage());
    picture->create(KGraphicSize(4, 4));
    KClipboardManager::getClipboardManager().setObject(*picture);
    clipboard().setPictureAvailable(true);
    // Without the folder the picture has nowhere to be written.
    fs::remove_all(mediaOf("Here"));
    MessageBoxAnswerer boxes;
    clipboard().pasteDefault();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The picture could not be saved into the project's Media folder.");
    EXPECT_EQ(describe(shown()), "1");
    // The flag and the clipboard's pause stay as they were before the attempt; nothing is given up
    // for a picture that was not saved.
    EXPECT_TRUE(clipboard().isPictureAvailable());
    EXPECT_EQ(describe(clipboard().getTape()), "1");
    KClipboardManager::destroyClipboardManager();
}

}
