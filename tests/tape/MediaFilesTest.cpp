/*
 * Checks how tape elements find, copy and name the media files they refer to. The fixture builds a
 * project with a Media folder and a folder outside it, and puts a scripted answer in place of the
 * missing-file dialog. A test stores a reference in an image, a wipe-out or a whole tape, runs the
 * lookup or the copy, then compares the reference, the files on disk and the list of questions
 * asked. The dialog is a plain function, so script and log are reached through one global pointer,
 * which is valid only between SetUp and TearDown.
 */
#include "tape/PageFixture.h"

#include "app/tape/TapeMediaFile.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/WipeOut.h"
#include "core/KStringBag.h"
#include "support/MessageBoxAnswerer.h"

using namespace pagetest;
namespace fs = std::filesystem;

namespace {

// What the user answers in the missing-file dialog, and what was asked.
struct Asked {
    // Native text of each path asked about, in the order of asking, so a test can check both how
    // often and about what the user was asked.
    std::vector<std::string> candidates;
    // Answers used here: 1 takes the picked file, 2 ignores this one file, 4 ignores it and ends
    // the search of the whole tape. The default leaves references as they are.
    int32_t answer = 2;
    // Read only when the answer is 1.
    fs::path pick;
};
// The hook is a bare function pointer and carries no context, so the running test's record has to
// be reachable from here.
Asked* asked = nullptr;

// Logs the candidate before it is overwritten: with answer 1 the same object carries the user's
// pick back to the caller, and the log must keep the path that was missing.
int32_t answerQuestion(KFileReference& Candidate)
{
    asked->candidates.push_back(Candidate.getNativeText());
    if (asked->answer == 1)
        Candidate.setPath(nativePath(asked->pick));
    return asked->answer;
}

class MediaFilesTest : public PageFixture {
protected:
    // The base set-up runs first because the media paths are built on its folder. The record is in
    // place before the hook is set, as the hook uses it without a check.
    void SetUp() override
    {
        PageFixture::SetUp();
        asked = &question;
        TapeMediaFile::setQuestion(&answerQuestion);
        media = folder / "Story" / "Media";
        fs::create_directories(media);
        fs::create_directories(folder / "outside");
    }
    void TearDown() override
    {
        // The hook is taken out before its record goes, the reverse of SetUp, so no call can meet
        // a null pointer.
        TapeMediaFile::setQuestion(nullptr);
        asked = nullptr;
        PageFixture::TearDown();
    }
    // The stream is a temporary, so the file is written and closed when this returns. The default
    // content is no real picture, which is enough where a file is only looked up by name.
    void touch(const fs::path& P, const std::string& Content = "picture") { std::ofstream(P) << Content; }
    // A file that cannot be opened gives an empty string, so comparing with a known non-empty
    // content also proves that the file exists.
    static std::string contentOf(const fs::path& P)
    {
        std::ifstream in(P);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    TumbalImagePtr imageWith(const KPath& Path)
    {
        TumbalImagePtr image(new TumbalImage());
        image->setFileReference(KFileReference(Path));
        return image;
    }
    std::string pathOf(const TumbalImage& Image) { return Image.getFileReference().getNativeText(); }
    // Looks up one image alone. The result does not tell whether a file was found: it is false for
    // a match, an ignored file and a copied pick alike, so tests check the reference and the
    // questions too.
    bool locate(TumbalImage& Image)
    {
        KPath none;
        return Image.locateMediaFiles(nativePath(media.string() + "/"), none);
    }

    // Belongs to the fixture object, which googletest makes anew for each test, so answers and
    // logged questions do not carry over.
    Asked question;
    fs::path media;
};

// A folder's path ends with its separator.
KPath folderPath(const fs::path& P) { return nativePath(P.string() + "/"); }

// Asks the type table instead of writing the extension out: the page fixture adds its own BMP
// entry only when none exists, so the registered spelling need not be the one used here.
std::string registeredExtension()
{
    return str(KFileTypeHandler::getExtension(KFileTypeHandler::getFileTypeID(KString("BMP"))));
}

// Parses the text in Windows form whatever the host system, so that backslashes separate folders,
// as in a document made on Windows.
KPath windowsPath(const char* Text)
{
    KPath p;
    p.setFromString(KString(Text), KPath::FormWindows);
    return p;
}

}

// Each stored form comes down to a last element that matches Pic.BMP without regard to case. The
// reference is then rewritten to the spelling on disk, and the user is not asked.
TEST_F(MediaFilesTest, StoredReferencesAreLookedUpInMediaByTheirLastElement)
{
    touch(media / "Pic.BMP");
    // The file name itself holds a whole Windows path. Its last element is Pic, and with the
    // extension this gives Pic.BMP.
    KPath wholeInOneName;
    wholeInOneName.setFileName(KString("C:\\Stories\\Pic"));
    wholeInOneName.setExtension(KString("BMP"));
    struct Case {
        const char* label;
        KPath stored;
    };
    const Case cases[] = {
        { "already in Media", nativePath(media / "Pic.BMP") },
        { "a Windows reference", windowsPath("C:\\Old Stories\\Media\\Pic.BMP") },
        { "a Windows text in the name", wholeInOneName },
        // Made on a system that ignores case.
        { "another case", windowsPath("D:\\pic.bmp") },
        { "gone from another folder", nativePath(folder / "elsewhere" / "PIC.bmp") },
    };
    for (const Case& c : cases) {
        TumbalImagePtr image = imageWith(c.stored);
        EXPECT_FALSE(locate(*image)) << c.label;
        EXPECT_EQ(pathOf(*image), (media / "Pic.BMP").string()) << c.label;
    }
    // One check after the loop covers all five cases, since the log is not cleared between them.
    EXPECT_TRUE(question.candidates.empty());
}

// A received document cannot reach a file outside its project, nor name
// one by a path of its own.
TEST_F(MediaFilesTest, FilesOutsideTheProjectAndUnsafeNamesAreNeverTaken)
{
    // The file exists exactly where the reference points, so it is its place, not its absence,
    // that makes it count as missing.
    touch(folder / "outside" / "Private.BMP", "private");
    TumbalImagePtr outside = imageWith(nativePath(folder / "outside" / "Private.BMP"));
    EXPECT_FALSE(locate(*outside));
    ASSERT_EQ(question.candidates.size(), 1u);
    // The dialog is offered the name inside Media, not the stored path outside the project.
    EXPECT_EQ(question.candidates[0], (media / "Private.BMP").string());
    // Ignored: nothing was copied, and the reference is as it was.
    EXPECT_FALSE(fs::exists(media / "Private.BMP"));
    EXPECT_EQ(pathOf(*outside), (folder / "outside" / "Private.BMP").string());

    // Lies in Media's parent, the folder that a name of two dots would lead to.
    touch(folder / "Story" / "secret");
    fs::create_symlink(folder / "outside" / "Private.BMP", media / "Linked.BMP");
    struct Case {
        const char* label;
        KPath stored;
    };
    // Set as a bare file name, so the two dots are the last element and no folder part comes
    // before them.
    KPath parent;
    parent.setFileName(KString(".."));
    KPath dot = windowsPath("C:\\Media\\.");
    const Case cases[] = {
        { "parent", parent },
        { "dot", dot },
        { "ending in a separator", windowsPath("C:\\Media\\") },
        { "empty", KPath() },
    };
    // Drops the question about Private.BMP, so that the check after the loop speaks for these
    // cases alone.
    question.candidates.clear();
    // None of these references ends in a usable file name. They are passed over silently: no
    // question, no change, and a result of false.
    for (const Case& c : cases) {
        TumbalImagePtr image = imageWith(c.stored);
        const std::string before = pathOf(*image);
        EXPECT_FALSE(locate(*image)) << c.label;
        EXPECT_EQ(pathOf(*image), before) << c.label;
    }
    EXPECT_TRUE(question.candidates.empty());
    // A link in Media that leads out of it counts as missing.
    TumbalImagePtr linked = imageWith(nativePath(media / "Linked.BMP"));
    // The link exists and its name matches, yet the question is asked because its target lies
    // outside Media.
    locate(*linked);
    EXPECT_EQ(question.candidates.size(), 1u);
}

// A tape locates all its elements in one pass over its Media folder: each
// gets what it would get alone, links, other spellings of the folder and
// names in another case included.
TEST_F(MediaFilesTest, ATapeLocatesEachElementAsOneAloneWould)
{
    touch(media / "Pic.BMP");
    touch(folder / "outside" / "Private.BMP", "private");
    // This link stays inside Media, so a reference to it is kept as Alias.BMP and is not turned
    // into the name of its target.
    fs::create_symlink(media / "Pic.BMP", media / "Alias.BMP");
    fs::create_symlink(folder / "outside" / "Private.BMP", media / "Out.BMP");
    fs::create_directories(media / "Folder.BMP");
    struct Case {
        const char* label;
        fs::path stored;
        fs::path want; // empty: stays as stored
        bool asked;
    };
    // The order matters: elements go onto the tape in this order, and the loop below pairs element
    // i with case i.
    const Case cases[] = {
        { "a plain file in Media", media / "Pic.BMP", {}, false },
        { "a link to a file in Media", media / "Alias.BMP", {}, false },
        { "Media by another way", folder / "Story" / "." / "Media" / "Pic.BMP", {}, false },
        { "another case", media / "PIC.bmp", media / "Pic.BMP", false },
        { "another case again", folder / "elsewhere" / "pic.BMP", media / "Pic.BMP", false },
        { "a link leading out", media / "Out.BMP", {}, true },
        { "a folder of that name", media / "Folder.BMP", {}, true },
        { "missing", media / "Gone.BMP", {}, true },
    };
    std::vector<std::string> wantAsked;
    for (const Case& c : cases) {
        // The pointer returned by imageWith ends with this statement, so from here on the tape has
        // to hold the element itself.
        tape->insertTapeObject(*imageWith(nativePath(c.stored)));
        if (c.asked)
            wantAsked.push_back((media / c.stored.filename()).string());
    }
    EXPECT_FALSE(tape->locateMediaFiles(folderPath(media)));
    for (int32_t i = 0; i < tape->getSize(); ++i) {
        const Case& c = cases[i];
        // Ignored when asked: the reference stays as it was.
        EXPECT_EQ(pathOf(static_cast<TumbalImage&>(tape->getTapeObjectAt(i))), (c.want.empty() ? c.stored : c.want).string())
            << c.label;
    }
    // Compares order as well as content: Out.BMP, Folder.BMP and Gone.BMP, each as a path inside
    // Media, asked in tape order.
    EXPECT_EQ(question.candidates, wantAsked);
}

// A file the user's pick put into Media is there for the elements after it,
// whatever the case they name it in.
TEST_F(MediaFilesTest, APickCopiedInServesTheLaterElementsOfThePass)
{
    question.answer = 1;
    // Has to be a real picture, since a pick is checked as one before it is copied in.
    question.pick = writePicture("outside/Chosen.bmp", 3, 2, [](int, int) { return 0u; });
    touch(media / "Other.BMP");
    // The first name matches Other.BMP on disk. The second is missing and gets the pick, copied in
    // as Lost.BMP. The third differs from that copy only in case and must find it, although the
    // file was not there when the pass began.
    for (const char* name : { "C:\\other.bmp", "C:\\Lost.BMP", "C:\\LOST.bmp" })
        tape->insertTapeObject(*imageWith(windowsPath(name)));
    EXPECT_FALSE(tape->locateMediaFiles(folderPath(media)));
    // A single question for three elements: a second one would mean that the pass did not take
    // note of the file it had just copied in.
    EXPECT_EQ(question.candidates, (std::vector<std::string> { (media / "Lost.BMP").string() }));
    const fs::path want[] = { media / "Other.BMP", media / "Lost.BMP", media / "Lost.BMP" };
    for (int32_t i = 0; i < tape->getSize(); ++i)
        EXPECT_EQ(pathOf(static_cast<TumbalImage&>(tape->getTapeObjectAt(i))), want[i].string()) << i;
}

// The copy takes the missing file's name, so Chosen.bmp arrives as Lost.BMP with the same bytes,
// and the original stays where it was.
TEST_F(MediaFilesTest, OnlyTheFileTheUserPicksIsCopiedInUnderTheMissingName)
{
    const fs::path chosen = writePicture("outside/Chosen.bmp", 3, 2, [](int, int) { return 0xFFFFFFu; });
    const std::string bytes = contentOf(chosen);
    question.answer = 1;
    question.pick = chosen;
    TumbalImagePtr image = imageWith(windowsPath("C:\\Stories\\Lost.BMP"));
    EXPECT_FALSE(locate(*image));
    EXPECT_EQ(pathOf(*image), (media / "Lost.BMP").string());
    EXPECT_EQ(contentOf(media / "Lost.BMP"), bytes);
    EXPECT_TRUE(fs::exists(chosen));

    // Without a Media folder the pick is used where it is.
    fs::remove_all(media);
    // With no folder to copy into, the reference is set to the pick's own path outside the
    // project, and no error comes back.
    TumbalImagePtr other = imageWith(windowsPath("C:\\Stories\\Other.BMP"));
    EXPECT_FALSE(locate(*other));
    EXPECT_EQ(pathOf(*other), chosen.string());
}

// A pick must be readable as a picture and be of the missing file's kind. Otherwise nothing is
// written to Media, the reference stays and one message box gives the reason.
TEST_F(MediaFilesTest, APictureTheImageLayerRefusesIsNotCopiedAndTheReasonIsShown)
{
    const char* const unreadable
        = "This file cannot be read as a picture: its format is not supported or it is damaged.";
    const fs::path good = writePicture("outside/Good.bmp", 4, 3, [](int, int) { return 0u; });
    const std::string goodBytes = contentOf(good);
    touch(folder / "outside" / "Text.bmp", "no picture");
    // The good picture without its last byte. Its start is intact, so the damage shows only if the
    // check goes as far as the pixel data. Binary mode keeps the other bytes unchanged.
    std::ofstream(folder / "outside" / "Cut.bmp", std::ios::binary) << goodBytes.substr(0, goodBytes.size() - 1);
    struct Case {
        const char* pick;
        const char* missing;
        const char* reason; // null: copied
    };
    // Text.bmp for a missing PNG fails on both counts and is reported as unreadable, so that
    // reason takes precedence over the wrong kind.
    const Case cases[] = {
        { "Text.bmp", "C:\\Lost.BMP", unreadable },
        { "Cut.bmp", "C:\\Lost.BMP", unreadable },
        { "Text.bmp", "C:\\Lost.PNG", unreadable },
        // A good picture of another kind: the copy would be read as the missing one's.
        { "Good.bmp", "C:\\Lost.PNG", "This picture is not of the missing file's kind: PNG" },
        { "Good.bmp", "C:\\Lost.BMP", nullptr },
    };
    question.answer = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pick) + " for " + c.missing);
        // Each case starts with an empty Media. The check that the folder is still empty relies on
        // this, and no copy can answer a later case's lookup.
        fs::remove_all(media);
        fs::create_directories(media);
        question.pick = folder / "outside" / c.pick;
        // Made anew in each round, so the number of boxes is that of one case.
        MessageBoxAnswerer boxes;
        TumbalImagePtr image = imageWith(windowsPath(c.missing));
        const std::string before = pathOf(*image);
        EXPECT_FALSE(locate(*image));
        // The name a copy would get: that of the missing file, not that of the pick.
        const fs::path copy = media / fs::path(before).filename();
        if (c.reason) {
            EXPECT_EQ(pathOf(*image), before);
            EXPECT_TRUE(fs::is_empty(media));
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].caption, "Find Missing File");
            EXPECT_EQ(boxes.boxes()[0].text, c.reason);
        } else {
            EXPECT_EQ(pathOf(*image), copy.string());
            EXPECT_EQ(contentOf(copy), goodBytes);
            EXPECT_TRUE(boxes.boxes().empty());
        }
    }

    // A picture for a wipe-out's cover is checked alike.
    question.pick = folder / "outside" / "Text.bmp";
    WipeOutPtr cover(new WipeOut());
    // The image file counts only for this kind of cover; a wipe-out without it does not list its
    // image among the tape's media.
    cover->setWithKind(WipeOut::kWithImage);
    cover->setImageFile(KFileReference(windowsPath("C:\\Cover.BMP")));
    MessageBoxAnswerer boxes;
    KPath none;
    cover->locateMediaFiles(folderPath(media), none);
    EXPECT_FALSE(fs::exists(media / "Cover.BMP"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, unreadable);
}

// A folder that is not empty already holds the name Lost.BMP. It does not count as the file, so
// the user is asked, and the valid pick then cannot be copied over it. The failure shows one box
// and leaves the reference alone.
TEST_F(MediaFilesTest, AFailedCopyIsReportedAndTheOldReferenceStays)
{
    const fs::path chosen = writePicture("outside/Chosen.bmp", 2, 2, [](int, int) { return 0xFFFFFFu; });
    // Something that is no file holds the name in Media.
    fs::create_directories(media / "Lost.BMP" / "inside");
    question.answer = 1;
    question.pick = chosen;
    MessageBoxAnswerer boxes;
    TumbalImagePtr image = imageWith(windowsPath("C:\\Stories\\Lost.BMP"));
    const std::string before = pathOf(*image);
    EXPECT_FALSE(locate(*image));
    EXPECT_EQ(pathOf(*image), before);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // Only the caption is compared, so the wording of the copy error is left open.
    EXPECT_EQ(boxes.boxes()[0].caption, "Find Missing File");
}

// With answer 4 the first missing file is asked about and the other two are not, the wipe-out's
// cover included. The tape returns true to say that the search was ended.
TEST_F(MediaFilesTest, IgnoreAllEndsTheSearchOfTheWholeTape)
{
    question.answer = 4;
    for (const char* name : { "C:\\A.BMP", "C:\\B.BMP" })
        tape->insertTapeObject(*imageWith(windowsPath(name)));
    WipeOutPtr cover(new WipeOut());
    cover->setWithKind(WipeOut::kWithImage);
    cover->setImageFile(KFileReference(windowsPath("C:\\C.BMP")));
    tape->insertTapeObject(*cover);
    EXPECT_TRUE(tape->locateMediaFiles(folderPath(media)));
    EXPECT_EQ(question.candidates.size(), 1u);
    question.answer = 2;
    question.candidates.clear();
    // The same tape again with answer 2. All three files are asked about, so the earlier answer
    // lasted for one pass only and changed no reference.
    EXPECT_FALSE(tape->locateMediaFiles(folderPath(media)));
    EXPECT_EQ(question.candidates.size(), 3u);
}

// Copies go to the target under the registered extension of their kind, and the references are
// moved to the copies. Two images that share one file end up at the same copy.
TEST_F(MediaFilesTest, CopyingMediaCopiesEachFileOnceUnderItsKindsExtension)
{
    const fs::path target = folder / "Published";
    fs::create_directories(target);
    touch(media / "Shared.BMP", "shared");
    touch(media / "Odd.dib", "odd");
    TumbalImagePtr first = imageWith(nativePath(media / "Shared.BMP"));
    TumbalImagePtr second = imageWith(nativePath(media / "Shared.BMP"));
    KFileReference oddKind(nativePath(media / "Odd.dib"));
    // The kind is set by hand and differs from the extension: Odd.dib is marked as BMP, so its
    // copy is named by the BMP type and not by dib.
    oddKind.setFileTypeID(KFileTypeHandler::getFileTypeID(KString("BMP")));
    TumbalImagePtr third(new TumbalImage());
    third->setFileReference(oddKind);
    for (TumbalImage* image : { first.getObjectPointer(), second.getObjectPointer(), third.getObjectPointer() })
        image->copyMediaFiles(folderPath(media), folderPath(target));
    const fs::path shared = target / ("Shared." + registeredExtension());
    EXPECT_EQ(pathOf(*first), shared.string());
    EXPECT_EQ(pathOf(*second), shared.string());
    EXPECT_EQ(contentOf(shared), "shared");
    const fs::path odd = target / ("Odd." + registeredExtension());
    EXPECT_EQ(pathOf(*third), odd.string());
    EXPECT_EQ(contentOf(odd), "odd");

    // Only what lies in the source folder is published.
    touch(folder / "outside" / "Private.BMP", "private");
    TumbalImagePtr outside = imageWith(nativePath(folder / "outside" / "Private.BMP"));
    outside->copyMediaFiles(folderPath(media), folderPath(target));
    EXPECT_FALSE(fs::exists(target / "Private.BMP"));
    // The file outside the source folder is treated as missing. The default answer ignores it, so
    // nothing is copied.
    EXPECT_EQ(question.candidates.size(), 1u);
}

TEST_F(MediaFilesTest, NamesAreCollectedMatchedAndReplacedByKind)
{
    TumbalImagePtr image = imageWith(nativePath(media / "Pic.BMP"));
    WipeOutPtr coloured(new WipeOut());
    // No kind is set here, so this wipe-out holds an image file that it does not show. It must
    // stay out of the collected names.
    coloured->setImageFile(KFileReference(nativePath(media / "Cover.BMP")));
    WipeOutPtr pictured(new WipeOut());
    pictured->setWithKind(WipeOut::kWithImage);
    pictured->setImageFile(KFileReference(nativePath(media / "Cover.BMP")));
    // The list type is spelled out because the pointers are of different classes, from which no
    // common type could be deduced.
    for (TapeObject* element : std::initializer_list<TapeObject*> { image.getObjectPointer(),
             coloured.getObjectPointer(), pictured.getObjectPointer(), new TumbalImage(*image) })
        tape->insertTapeObject(*element);
    KStringBag* names = tape->collectMediaFiles();
    // The bag is returned as a raw pointer; this holder keeps it for the checks and lets go of it
    // when the test ends.
    KThingPtr hold(names);
    // Four elements give two names: the image and its copy share Pic.BMP, and Cover.BMP comes from
    // the pictured wipe-out alone.
    ASSERT_EQ(names->getSize(), 2);
    EXPECT_TRUE(names->has("Pic.BMP"));
    EXPECT_TRUE(names->has("Cover.BMP"));

    EXPECT_TRUE(image->referencesFile(KString("Pic.BMP")));
    // This match is exact, unlike the lookup in Media, which ignores case.
    EXPECT_FALSE(image->referencesFile(KString("pic.bmp")));
    EXPECT_FALSE(coloured->referencesFile(KString("Cover.BMP")));
    EXPECT_TRUE(pictured->referencesFile(KString("Cover.BMP")));

    // Whatever covers the page, the reference is replaced.
    const KPath replacement = nativePath(media / "New.BMP");
    EXPECT_TRUE(coloured->replaceFileReference(nativePath(media / "Cover.BMP"), replacement));
    EXPECT_EQ(coloured->getImageFile().getPath(), replacement);
    // The image refers to Pic.BMP, so there is nothing to replace and the result is false.
    EXPECT_FALSE(image->replaceFileReference(nativePath(media / "Cover.BMP"), replacement));
}

// A Media folder whose path is over the system's limit holds nothing.
TEST_F(MediaFilesTest, AMediaFolderOverThePathLimitIsSearchedWithoutFailing)
{
    // Sixty folders of 100 letters add about 6,000 characters, over Linux's path limit of 4,096.
    // Each single name stays below the usual limit of 255, so it is the length of the whole path
    // that is tested.
    KPath deep = nativePath(media.string() + "/");
    for (int i = 0; i < 60; ++i)
        deep.appendDirectory(KString(std::string(100, char('a' + i % 26)).c_str()));
    TumbalImagePtr image = imageWith(windowsPath("C:\\Pic.BMP"));
    KPath none;
    EXPECT_FALSE(image->locateMediaFiles(deep, none));
    // The search finds nothing and throws nothing, and the file is asked about like one that is
    // missing from an ordinary folder.
    EXPECT_EQ(question.candidates.size(), 1u);
}
