#include "ElementDialogFixture.h"

#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/dialogs/ProjectPublisher.h"
#include "app/dialogs/PublishDialog.h"
#include "app/setup/BuiltInTranslations.h"
#include "app/tape/ActorAction.h"
#include "app/tape/TapeMediaFile.h"
#include "app/tape/TumbalImage.h"
#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "platform/Text.h"
#include "support/DialogAnswerer.h"
#include "support/MessageBoxAnswerer.h"
#include "widgets/KProgressDialog.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace elementtest;
namespace fs = std::filesystem;

namespace {

// The failure a test wants, by step and by the last name of its path.
struct Injected {
    // The default step is a real one; it does no harm because error is 0 by default.
    ProjectPublisher::Step step = ProjectPublisher::Step::ProjectFolder;
    // Empty matches any path in stepFault, but copyFault compares it as it stands, so a media copy
    // fault has to name its file.
    std::string leaf;
    // The errno the step is to fail with; 0 lets the step go on.
    int error = 0;
};
// Kept at file scope because the hooks are plain functions that are handed nothing but the step or
// path.
Injected injected;

// Returns the injected errno when both the step and the last name of the path match, otherwise 0.
// With an empty leaf the step alone decides.
int stepFault(ProjectPublisher::Step S, const std::string& Path)
{
    const bool named = injected.leaf.empty() || fs::path(Path).filename().string() == injected.leaf;
    return S == injected.step && named ? injected.error : 0;
}

// The target is compared by its last name in native text, which is the name the file is copied
// under and not yet its portable one.
int copyFault(const KPath& Target)
{
    const std::string leaf = fs::path(KFileReference(Target).getNativeText()).filename().string();
    return injected.step == ProjectPublisher::Step::MediaCopy && leaf == injected.leaf ? injected.error : 0;
}

// Installed as the question TapeMediaFile asks, so that a test gets a fixed answer instead of
// waiting for a user.
int32_t ignoreMissing(KFileReference&) { return 2; }

// For a run in a child process: the step it dies at (the second media copy
// for a copy), and for a kill from outside, the pipe it tells it is there
// by before it waits to be killed.
int copiesMade = 0;
// Stays -1 in the parent. The child sets it to the write end of its pipe, or to -1 again when it
// is to kill itself.
int toldFd = -1;
// Does not return. Without a pipe the process kills itself; with one it writes a byte and sleeps
// until the parent's SIGKILL. If the write fails it exits with 3, which the parent tells apart
// from a death by signal.
void dieOrWait()
{
    if (toldFd < 0)
        ::raise(SIGKILL);
    // The value of the byte does not matter, since the parent checks just that one byte came.
    const char here = 'x';
    if (::write(toldFd, &here, 1) == 1)
        for (;;)
            ::pause();
    ::_exit(3);
}
// Steps other than the chosen one get 0 and run for real, so the child dies with the work of the
// earlier steps on disk.
int killingFault(ProjectPublisher::Step S, const std::string&)
{
    if (S == injected.step)
        dieOrWait();
    return 0;
}
int killingCopyFault(const KPath&)
{
    // The step is tested first, so copies are counted only when the copy step is the one to die
    // at. Dying at the second leaves one finished copy behind.
    if (injected.step == ProjectPublisher::Step::MediaCopy && ++copiesMade == 2)
        dieOrWait();
    return 0;
}

// What a copy hook does at the second copy, while the progress window is up.
std::function<void()> atSecondCopy;
// Gives 0 even after running the callback, so if the publish stops, it is through what the
// callback did and not through an injected error.
int watchingCopyFault(const KPath&)
{
    // The count comes first in the condition and goes on even when no callback is set; the
    // callback therefore runs at most once until copiesMade is reset.
    if (++copiesMade == 2 && atSecondCopy)
        atSecondCopy();
    return 0;
}

// A file that cannot be opened reads as an empty string, so a missing copy shows up as a
// difference in the bytes.
std::string readAll(const fs::path& P)
{
    std::ifstream in(P, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every entry below Root, by its path from there; folders end with "/".
std::set<std::string> treeOf(const fs::path& Root)
{
    std::set<std::string> out;
    // The directory iterator throws on a root that is not there; an empty set lets the comparison
    // report it instead.
    if (!fs::exists(Root))
        return out;
    for (const auto& e : fs::recursive_directory_iterator(Root))
        out.insert(fs::relative(e.path(), Root).string() + (e.is_directory() ? "/" : ""));
    return out;
}

// The story's pictures, as the project keeps them in "Media" (UTF-8 names),
// each used by one image element, and the name each must have when
// published: already portable, accented, too long, clashing.
struct Picture {
    std::string name;
    // The portable name before its extension is replaced; tests pass it through the fixture's
    // published() to get the name on disk.
    std::string published;
};
const std::string kAcute = "\xC3\xA9"; // e acute in UTF-8
const std::string kGrave = "\xC3\xA8";
// The order matters: tests pick entries 0, 2 and 6 by index. The limit is 26 with the extension,
// so the meadow picture keeps 22 characters and ".BMP". The river picture is cut to the same name,
// which is taken, so it goes down to 18 characters and ".BMP", 22 in all, before "_0" makes it 24.
const std::vector<Picture> kPictures = {
    { "Clouds.BMP", "Clouds.BMP" },
    { "Cafe.BMP", "Cafe.BMP" },
    // Listed in name order: the grave accent before the acute.
    { "Caf" + kGrave + ".BMP", "Cafe_0.BMP" },
    { "Caf" + kAcute + ".BMP", "Cafe_1.BMP" },
    { "Pr" + kAcute + "s d'" + kAcute + "t" + kAcute + ".BMP", "Pres d'ete.BMP" },
    // 26 with the extension, the longest kept.
    { std::string(22, 'k') + ".BMP", std::string(22, 'k') + ".BMP" },
    { "A very long picture name of the meadow.BMP", "A very long picture na.BMP" },
    // Cut the same, then cut to 22 to make room for the suffix.
    { "A very long picture name of the river.BMP", "A very long pictur_0.BMP" },
    { "What?.BMP", "What_.BMP" },
};

// Besides the project, each test gets three paths: the project's Media, the folder published into
// and the folder the Player is looked for in.
class PublishDialogTest : public ElementDialogFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        useFolder("publish");
        makeProject(folder.string());
        media = folder / "Story" / "Media";
        out = folder / "out";
        program = folder / "program";
        fs::create_directories(out);
        fs::create_directories(program);
        // The project's and the output folder's own paths are in every
        // name: they must not be so long that the cuts hide a fault.
        ASSERT_LT(out.string().size(), 200u);
        // A reference to the file system's own application directory, so the assignment below
        // redirects it for the whole process. The old value is kept for TearDown.
        KDirectory& own = KFileSystem::getFileSystem().getApplicationDirectory();
        programBefore = own;
        own = KDirectory(folderPath(program));
        // The stream is a temporary closed at the end of the statement, so the bytes are written
        // before the mode is set.
        std::ofstream(program / "Player", std::ios::binary) << playerBytes;
        // Mode 0700 on purpose differs from the 0755 a published player must have, so a publish
        // that merely kept the source's mode would be noticed.
        fs::permissions(program / "Player", fs::perms::owner_all);
        TapeMediaFile::setQuestion(&ignoreMissing);
        ProjectPublisher::setFault(&stepFault);
        TapeMediaFile::CopyCheck::setFault(&copyFault);
        // Disarms the hooks just installed, since a fault left by an earlier test in the same
        // process would still be set.
        injected = Injected {};
        copiesMade = 0;
        // The choice outlives the dialog it was made in. Without this reset, tests that leave the
        // box alone would depend on the order they run in.
        PublishDialog::setIncludePlayerChoice(false);
        // The program's own texts, as the start-up enters them.
        KLocalizer& L = app().getLocalizer();
        // A language is added just when the localizer does not know it, because the localizer
        // belongs to the application and may have been filled before. The literal is split after
        // \xE7 because the following "a" would be read as another hex digit.
        for (const char* language : { "Fran\xE7" "ais", "Italiano", "Deutsch", "English_KV" })
            if (L.getLanguageIndex(KString(language)) < 0)
                L.addLanguage(KString(language));
        addBuiltInTranslations1(L);
        addBuiltInTranslations2(L);
        addBuiltInTranslations3(L);
        addProgramMessageTranslations(L);
        // The expected box texts are English, so the language is set after the tables are entered.
        L.setLanguage(KString("English_KV"));
        // The extension the program has registered for BMP files; copies take it in place of the
        // one the picture came with.
        registered = KFileTypeHandler::getExtension(KFileTypeHandler::getFileTypeID(KString("BMP"))).getText();
    }
    void TearDown() override
    {
        // Let go of before the base tears down, so that this fixture does not keep a dialog alive
        // beyond it.
        held.releaseObject();
        // The hooks are process-wide; left in place, they would act on the publishes and copies of
        // later tests.
        ProjectPublisher::setFault(nullptr);
        TapeMediaFile::CopyCheck::setFault(nullptr);
        TapeMediaFile::setQuestion(nullptr);
        KFileSystem::getFileSystem().getApplicationDirectory() = programBefore;
        ElementDialogFixture::TearDown();
    }

    // The added slash makes the last name a folder rather than a file name; clearing name and
    // extension leaves a pure folder path.
    static KPath folderPath(const fs::path& P)
    {
        KPath path;
        path.setFromNativeString(KString((P.string() + "/").c_str()));
        path.clearFileName();
        path.clearExtension();
        return path;
    }
    // Names on disk are UTF-8 while a KPath holds cp1252, so the text is converted first. Without
    // it an accented picture would be referred to by a name it does not have.
    static KPath filePath(const fs::path& P)
    {
        KPath path;
        path.setFromNativeString(KString(platform::utf8ToCp1252(P.string()).c_str()));
        return path;
    }
    // Each picture in "Media" with its own bytes, and an element using it.
    void fillStory(const std::vector<Picture>& Pictures)
    {
        for (const Picture& p : Pictures) {
            // The bytes carry the picture's original name, so after cutting and numbering a test
            // can still tell which source a copy came from.
            std::ofstream(media / p.name, std::ios::binary) << "bytes of " << p.name;
            TumbalImagePtr image(new TumbalImage());
            image->setFileReference(KFileReference(filePath(media / p.name)));
            // Elements go in by list order, which lets tests compare the references of a reread
            // document with the pictures one by one.
            story().insertTapeObject(*image);
        }
    }
    // The file references of the tape's image elements in tape order; other elements, such as
    // strokes, are passed over.
    std::vector<std::string> storyReferences(const Tape& T) const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < T.getSize(); ++i)
            if (auto* image = dynamic_cast<TumbalImage*>(&T.getTapeObjectAt(i)))
                names.push_back(image->getFileReference().getNativeText());
        return names;
    }
    // Opens the dialog from the menu and fills it in, ready for a click on OK. Passing false for
    // Player does not clear the box: it keeps whatever the dialog remembered from before.
    PublishDialog& openDialog(const std::string& Name, bool Player)
    {
        pick(file(), FileMenu::PublishID);
        PublishDialog* dialog = front<PublishDialog>();
        EXPECT_NE(dialog, nullptr);
        // Nothing else holds the dialog once it closed: the test asks it
        // whether it is open afterwards.
        held.setObject(*dialog);
        dialog->setPublishFolder(KDirectory(folderPath(out)));
        // Raised to 100 so that a name of 27 characters can be entered at all and the refusal
        // comes from the publish, not from the field.
        dialog->getNameField().setMaximumLength(100);
        dialog->getNameField().setText(KString(Name.c_str()));
        if (Player)
            dialog->getIncludePlayerBox().select(true);
        return *dialog;
    }
    // The published name of a picture: its copy takes the registered
    // extension of its kind.
    std::string published(const std::string& Name) const
    {
        // Keeps everything up to and including the last dot: "Pres d'ete.BMP" gives the 11
        // characters "Pres d'ete." followed by the registered extension.
        return Name.substr(0, Name.rfind('.') + 1) + registered;
    }

    // The end of a publish: one box saying where the folder is.
    static void expectToldWhere(const MessageBoxAnswerer& Boxes, const fs::path& Folder)
    {
        // A failed ASSERT leaves just this helper; the calling test carries on.
        ASSERT_EQ(Boxes.boxes().size(), 1u) << Boxes.boxes()[0].text;
        EXPECT_EQ(Boxes.boxes()[0].caption, "Kelvaro");
        EXPECT_EQ(Boxes.boxes()[0].text, "The project was published in this folder: " + Folder.string());
    }

    fs::path media, out, program;
    // Shares ownership of the dialog last opened; opening another replaces it.
    KThingPtr held;
    // The application directory as SetUp found it, put back in TearDown.
    KDirectory programBefore;
    std::string registered;
    // The length 20 is given by hand: one byte \x7f, 18 characters and the newline. The literal is
    // split because the E after \x7f would count as a hex digit. With the 64 control bytes the
    // file has 84, not all of them text.
    const std::string playerBytes = std::string("\x7f" "ELF player program\n", 20) + std::string(64, '\x01');
};

}

TEST_F(PublishDialogTest, BuildsItsControlsAndStartsWithTheProjectsNameOnTheDesktop)
{
    addStroke();
    pick(file(), FileMenu::PublishID);
    PublishDialog* dialog = front<PublishDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog->getTitle()), "Publish");
    EXPECT_EQ(text(dialog->getNameField().getText()), "Story");
    EXPECT_FALSE(dialog->getIncludePlayerBox().isSelected());
    const KDirectory& desktop = KFileSystem::getFileSystem().getDesktopDirectory();
    // The folder held and the text shown are checked apart, since the display could lag behind or
    // shorten the path.
    EXPECT_EQ(dialog->getPublishFolder().getNativeText(), desktop.getNativeText());
    EXPECT_EQ(text(dialog->getFolderDisplay().getText()), text(desktop.getPath().getAsNativeString(0)));

    // Vertical places are checked relative to the control above, as heights are not fixed here.
    // Across, the display ends at 16 + 350 = 366, so the button of 120 starts at 246, and the box,
    // ending at 16 + 130 = 146, stays clear of it.
    const KGraphicRectangle name = dialog->getNameField().getFrame();
    const KGraphicRectangle shown = dialog->getFolderDisplay().getFrame();
    const KGraphicRectangle button = dialog->getSelectFolderButton().getFrame();
    const KGraphicRectangle box = dialog->getIncludePlayerBox().getFrame();
    EXPECT_EQ(name.getX(), 16);
    EXPECT_EQ(name.getY(), 16);
    EXPECT_EQ(name.getWidth(), 350);
    EXPECT_EQ(shown.getX(), 16);
    EXPECT_EQ(shown.getY(), name.getY() + name.getHeight() + 16);
    EXPECT_EQ(shown.getWidth(), 350);
    EXPECT_EQ(button.getWidth(), 120);
    EXPECT_EQ(button.getX() + button.getWidth(), shown.getX() + shown.getWidth());
    EXPECT_EQ(button.getY(), shown.getY() + shown.getHeight() + 16);
    EXPECT_EQ(box.getX(), 16);
    EXPECT_EQ(box.getY(), button.getY());
    EXPECT_EQ(box.getWidth(), 130);
}

TEST_F(PublishDialogTest, PublishesTheUsedMediaUnderPortableNamesBesideTheDocument)
{
    fillStory(kPictures);
    // Lies in Media but no element uses it, so it must be absent from the published tree.
    std::ofstream(media / "Unused.BMP") << "not in the story";
    std::ofstream(folder / "Secret.BMP") << "outside the project";
    {
        // A reference outside "Media" is looked for there only, and ignored.
        TumbalImagePtr outside(new TumbalImage());
        outside->setFileReference(KFileReference(filePath(folder / "Secret.BMP")));
        story().insertTapeObject(*outside);
    }
    // Taken before the dialog opens: publishing renames media and rewrites references, and none of
    // that may reach the open project.
    const std::vector<std::string> before = storyReferences(story());
    const std::set<std::string> projectBefore = treeOf(folder / "Story");

    MessageBoxAnswerer boxes;
    PublishDialog& dialog = openDialog("Handed On", false);
    click(dialog.getOKButton());
    expectToldWhere(boxes, out / "Handed On");
    // A successful publish closes its dialog.
    EXPECT_EQ(front<PublishDialog>(), nullptr);

    std::set<std::string> expected = { "Handed On/", "Handed On/Media/", "Handed On/Handed On.TPD" };
    for (const Picture& p : kPictures)
        expected.insert("Handed On/Media/" + published(p.published));
    EXPECT_EQ(treeOf(out), expected);
    for (const Picture& p : kPictures)
        EXPECT_EQ(readAll(out / "Handed On" / "Media" / published(p.published)), "bytes of " + p.name) << p.name;

    // The open project is as it was.
    EXPECT_EQ(storyReferences(story()), before);
    EXPECT_EQ(treeOf(folder / "Story"), projectBefore);

    // The document read back names the published files, where they lie.
    TumbalProjectPtr reread(new TumbalProject());
    // Without the player the document is named after the project; with it, the name is data.TPD.
    KFileReferencePtr document(new KFileReference(filePath(out / "Handed On" / "Handed On.TPD")));
    ASSERT_TRUE(reread->load(*document));
    std::vector<std::string> names;
    // A path outside the published Media is marked, so a document still pointing into the source
    // project cannot pass on file names alone.
    for (const std::string& path : storyReferences(reread->getTape()))
        names.push_back(fs::path(path).parent_path() == out / "Handed On" / "Media"
                ? fs::path(path).filename().string()
                : "elsewhere: " + path);
    std::vector<std::string> wanted;
    for (const Picture& p : kPictures)
        wanted.push_back(published(p.published));
    // The outside picture was not copied, and its reference comes through the publish unchanged.
    wanted.push_back("elsewhere: " + (folder / "Secret.BMP").string());
    EXPECT_EQ(names, wanted);
}

TEST_F(PublishDialogTest, WithThePlayerTheDocumentIsDataAndStartHereIsTheProgramRunnableByAll)
{
    fillStory({ kPictures[0] });
    MessageBoxAnswerer boxes;
    PublishDialog& dialog = openDialog("Gift", true);
    click(dialog.getOKButton());
    expectToldWhere(boxes, out / "Gift");
    EXPECT_EQ(front<PublishDialog>(), nullptr);
    EXPECT_EQ(treeOf(out),
        (std::set<std::string> { "Gift/", "Gift/Media/", "Gift/Media/" + published("Clouds.BMP"), "Gift/data.TPD",
            "Gift/Start Here!" }));
    EXPECT_EQ(readAll(out / "Gift" / "Start Here!"), playerBytes);
    struct stat st {};
    ASSERT_EQ(::stat((out / "Gift" / "Start Here!").c_str(), &st), 0);
    // The mask 07777 takes in the set-id and sticky bits too, so the mode must be exactly 0755
    // although the source has 0700.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST_F(PublishDialogTest, AMissingPlayerIsToldOnceAndTheRestIsPublished)
{
    // Everything else is in place, so what is told can come from the missing program alone.
    fs::remove(program / "Player");
    fillStory({ kPictures[0] });
    MessageBoxAnswerer boxes;
    PublishDialog& dialog = openDialog("Gift", true);
    click(dialog.getOKButton());
    // Told once, then where the rest is.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].text,
        "Could not copy \"Player\" Application, make sure it is in the same folder as Kelvaro.");
    EXPECT_EQ(boxes.boxes()[1].text, "The project was published in this folder: " + (out / "Gift").string());
    EXPECT_EQ(front<PublishDialog>(), nullptr);
    // A missing Player does not undo the publish as a failed step does: the tree is complete but
    // for "Start Here!", and the document keeps the name data.TPD.
    EXPECT_EQ(treeOf(out),
        (std::set<std::string> { "Gift/", "Gift/Media/", "Gift/Media/" + published("Clouds.BMP"), "Gift/data.TPD" }));
}

TEST_F(PublishDialogTest, InFrenchThePlayerTakesTheLocalisedName)
{
    addStroke();
    KLocalizer& L = app().getLocalizer();
    const KString french("Fran\xE7" "ais");
    ASSERT_GE(L.getLanguageIndex(french), 0);
    L.setLanguage(french);
    // Translations are held in cp1252 and file names on disk are UTF-8, hence the conversion
    // before comparing with the tree.
    const std::string startHere = platform::cp1252ToUtf8(text(KApplication::translate("Start Here!")));
    EXPECT_NE(startHere, "Start Here!");
    // The program is looked for under its localised name, the same in
    // every language.
    EXPECT_EQ(text(KApplication::translate("Player")), "Player");
    PublishDialog& dialog = openDialog("Cadeau", true);
    MessageBoxAnswerer boxes;
    click(dialog.getOKButton());
    // Put back before the first ASSERT that can leave the test early, so that French does not stay
    // on for whatever runs next.
    L.setLanguage(KString("English_KV"));
    // Where the folder is, in French.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    const std::string where = (out / "Cadeau").string();
    EXPECT_EQ(boxes.boxes()[0].text.substr(0, 11), "Le projet a");
    // Compares as many characters from the end of the message as the path has, which leaves the
    // French wording between start and path open.
    EXPECT_EQ(boxes.boxes()[0].text.substr(boxes.boxes()[0].text.size() - where.size()), where);
    EXPECT_EQ(treeOf(out), (std::set<std::string> { "Cadeau/", "Cadeau/Media/", "Cadeau/data.TPD", "Cadeau/" + startHere }));
    EXPECT_EQ(readAll(out / "Cadeau" / startHere), playerBytes);
}

TEST_F(PublishDialogTest, RefusedNamesLeaveTheDialogOpenAndCreateNothing)
{
    addStroke();
    fs::create_directories(out / "Taken");
    std::ofstream(out / "A file") << "x";
    // A link of the name is taken too, and nothing is made where it points.
    fs::create_symlink(folder / "pointed at", out / "A link");
    const std::set<std::string> before = treeOf(out);
    struct Case {
        std::string typed;
        const char* caption;
        std::string box;
    };
    const std::string exists = "\" already exists, please choose another name.";
    // The names fall into three groups: one of 27 characters, just over the limit; names with
    // characters or forms that are not allowed; and names already taken. The empty name resolves
    // to the output folder itself, so it is told as taken, with nothing between the quotes.
    const Case cases[] = {
        { std::string(27, 'a'), "Warning!", "The project name is too long, only 26 characters allowed." },
        { "a:b", "Warning!", "The project name contains illegal characters." },
        { "why?", "Warning!", "The project name contains illegal characters." },
        { "..", "Warning!", "The project name contains illegal characters." },
        { "Taken", "Kelvaro", "File/Folder \"Taken" + exists },
        { "A file", "Kelvaro", "File/Folder \"A file" + exists },
        { "A link", "Kelvaro", "File/Folder \"A link" + exists },
        // The publish folder itself.
        { "", "Kelvaro", "File/Folder \"" + exists },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PublishDialog& dialog = openDialog(c.typed, true);
        MessageBoxAnswerer boxes;
        click(dialog.getOKButton());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, c.caption);
        EXPECT_EQ(boxes.boxes()[0].text, c.box);
        EXPECT_TRUE(dialog.isOpen());
        // The refused name stays in the field so that the user can mend it.
        EXPECT_EQ(text(dialog.getNameField().getText()), c.typed);
        EXPECT_EQ(treeOf(out), before);
        // The dialog stayed open after the refusal, so it has to be closed before the next case
        // picks the menu again.
        dialog.close();
        pump();
    }
    EXPECT_FALSE(fs::exists(folder / "pointed at"));
    // A name of exactly 26 characters, with a dot and blanks, passes.
    PublishDialog& dialog = openDialog("A story. Of " + std::string(14, 'x'), false);
    MessageBoxAnswerer boxes;
    click(dialog.getOKButton());
    expectToldWhere(boxes, out / ("A story. Of " + std::string(14, 'x')));
    EXPECT_TRUE(fs::is_directory(out / ("A story. Of " + std::string(14, 'x'))));
}

// Each step that fails stops the run, says which it was and why, and leaves
// nothing of the published folder; the dialog stays for another try.
TEST_F(PublishDialogTest, TheFirstFailingStepStopsAndRemovesWhatThePublishMade)
{
    // Faults on a single file strike picture 6, the last of the three, so that earlier copies
    // exist and there is something to remove.
    fillStory({ kPictures[0], kPictures[2], kPictures[6] });
    using Step = ProjectPublisher::Step;
    struct Case {
        const char* label;
        Injected fault;
        std::string text;
    };
    const std::string root = (out / "Gift").string();
    // A copy is first made under the original name and renamed later, so the copy fault names the
    // long file and the rename fault the portable one. The paths told are those under the chosen
    // name.
    const Case cases[] = {
        { "project folder", { Step::ProjectFolder, "", EACCES }, "The folder could not be made: " + root },
        { "media folder", { Step::MediaFolder, "", ENOSPC }, "The folder could not be made: " + root + "/Media" },
        { "a media copy", { Step::MediaCopy, published(kPictures[6].name), EIO },
            "A media file could not be copied: " + root + "/Media/" + published(kPictures[6].name) },
        { "a rename", { Step::MediaRename, published(kPictures[6].published), EACCES },
            "A media file could not be renamed: " + root + "/Media/" + published(kPictures[6].published) },
        { "the document", { Step::Document, "", ENOSPC }, "The project document could not be saved: " + root + "/data.TPD" },
        { "the player", { Step::Player, "", EIO }, "The Player could not be copied: " + root + "/Start Here!" },
        { "putting it in place", { Step::Place, "", EACCES }, "The published folder could not be put in place: " + root },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        injected = c.fault;
        PublishDialog& dialog = openDialog("Gift", true);
        MessageBoxAnswerer boxes;
        click(dialog.getOKButton());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Kelvaro");
        EXPECT_EQ(boxes.boxes()[0].text,
            c.text + " (" + std::strerror(c.fault.error) + "). Nothing was published.");
        EXPECT_TRUE(dialog.isOpen());
        // The tree includes hidden entries, so a private build folder left behind would be found
        // as well.
        EXPECT_TRUE(treeOf(out).empty()) << *treeOf(out).begin();

        // Mended, the same dialog publishes.
        injected = Injected {};
        boxes.clear();
        click(dialog.getOKButton());
        expectToldWhere(boxes, out / "Gift");
        EXPECT_FALSE(dialog.isOpen());
        // Seven entries: the folder, Media, three pictures, data.TPD and "Start Here!".
        EXPECT_EQ(treeOf(out).size(), 7u);
        fs::remove_all(out / "Gift");
        pump();
    }
}

TEST_F(PublishDialogTest, PortableNamesCutAndNumberOnlyWhatMustChange)
{
    struct Case {
        const char* name;
        std::set<std::string> taken;
        const char* expected;
    };
    const std::string acute = "\xE9"; // cp1252, as names are held
    // A name within 26 characters is kept. If it is taken it is cut to 22 first, even where a
    // suffix would just have fitted: " leading and trailing .wav" trims to 24 characters, and 24 +
    // 2 is 26, yet the stem drops to 18 letters before "_0". Without an extension all 22 go to the
    // stem, so the alphabet ends at v.
    const Case cases[] = {
        { "Plain.wav", {}, "Plain.wav" },
        { "no extension", {}, "no extension" },
        // Another file kept its own name.
        { "ab.wav", { "ab.wav" }, "ab_0.wav" },
        { "\xE9t\xE9.wav", {}, "ete.wav" },
        { "\xE9t\xE9.wav", { "ete.wav", "ete_0.wav" }, "ete_1.wav" },
        // The suffix makes no cut when it fits.
        { "twenty one characters.txt", {}, "twenty one characters.txt" },
        { "twenty one characters?.txt", { "twenty one characters_.txt" }, "twenty one charact_0.txt" },
        { "abcdefghijklmnopqrstuvwxyz0123", {}, "abcdefghijklmnopqrstuvwxyz" },
        { "abcdefghijklmnopqrstuvwxyz0123", { "abcdefghijklmnopqrstuvwxyz" }, "abcdefghijklmnopqrstuv_0" },
        { " leading and trailing .wav", { "leading and trailing.wav" }, "leading and traili_0.wav" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the callback's context is a pointer to non-const and the cases are
        // const.
        std::set<std::string> taken = c.taken;
        // Captures nothing, so that it can be passed as a plain function; the set of taken names
        // travels through Context.
        auto isTaken = [](const KString& N, void* Context) {
            return static_cast<std::set<std::string>*>(Context)->count(N.getText()) != 0;
        };
        EXPECT_EQ(text(ProjectPublisher::portableName(KString(c.name), isTaken, &taken)), c.expected);
    }
    // With every suffix taken the name stays the one it was copied under.
    auto allTaken = [](const KString&, void*) { return true; };
    // Not even the accent is replaced here, so the caller can see that no rename is to be done.
    EXPECT_EQ(text(ProjectPublisher::portableName(KString("Caf\xE9.wav"), allTaken, nullptr)), "Caf\xE9.wav");
}

TEST_F(PublishDialogTest, TheFolderShownIsShortenedAroundDotsToTheDisplaysWidth)
{
    // Six names of 27 characters, each with its slash, add 168 characters to the path, far more
    // than the display can show.
    fs::path deep = folder;
    for (int i = 0; i < 6; ++i)
        deep /= "a rather long folder name " + std::to_string(i);
    fs::create_directories(deep);
    addStroke();
    PublishDialog& dialog = openDialog("Gift", false);
    const std::string whole = deep.string() + "/";
    // In the first pass the chooser supplies the folder. In the second the folder is set
    // beforehand and the chooser cancelled, which must leave it as it was; both passes end with
    // the same path.
    for (bool chosen : { true, false }) {
        SCOPED_TRACE(chosen ? "chosen" : "cancelled");
        DialogAnswerer chooser(DialogAnswerer::Answer { chosen, deep.string() });
        if (!chosen)
            dialog.setPublishFolder(KDirectory(folderPath(deep)));
        click(dialog.getSelectFolderButton());
        EXPECT_EQ(dialog.getPublishFolder().getNativeText(), whole);
        const std::string shown = text(dialog.getFolderDisplay().getText());
        const auto dots = shown.find("...");
        ASSERT_NE(dots, std::string::npos) << shown;
        // What stands before the dots must be the beginning of the path, and what stands after
        // them its end, so just the middle is missing.
        EXPECT_EQ(whole.compare(0, dots, shown, 0, dots), 0) << shown;
        const std::string right = shown.substr(dots + 3);
        EXPECT_EQ(whole.substr(whole.size() - right.size()), right);
        EXPECT_LT(shown.size(), whole.size());
    }
    // A short path is shown whole.
    dialog.setPublishFolder(KDirectory(folderPath("/tmp")));
    EXPECT_EQ(text(dialog.getFolderDisplay().getText()), "/tmp/");
}

// An actor the story uses goes with its pictures, its file naming their
// portable names; an actor of the project the story never names stays.
TEST_F(PublishDialogTest, TheStorysActorsGoWithTheirPicturesUnderTheirNewNames)
{
    const std::string extension = text(Actor::getFileExtension());
    // Writes a picture and an actor into Media: one sequence with one frame, whose tape holds one
    // image element pointing at that picture.
    auto saveActor = [&](const std::string& Name, const std::string& Picture) {
        std::ofstream(media / Picture, std::ios::binary) << "picture of " << Name;
        TapePtr frame(new Tape());
        frame->setActorTape(1);
        TumbalImagePtr image(new TumbalImage());
        image->setFileReference(KFileReference(filePath(media / Picture)));
        frame->insertTapeObject(*image);
        ActorSequencePtr sequence(new ActorSequence());
        sequence->setName(KString("Walk"));
        sequence->appendFrame(*frame);
        ActorPtr actor(new Actor());
        // Emptied first so that the sequence appended next is the actor's single one, as the count
        // after reloading expects.
        actor->getSequences().removeAll();
        actor->getSequences().append(*sequence);
        ASSERT_TRUE(actor->save(KFileReference(filePath(media / (Name + "." + extension)))));
    };
    saveActor("Bob", "G" + std::string("\xC3\xA4") + "nse am Teich.BMP");
    saveActor("Ann", "Ann alone.BMP");
    ActorActionPtr enter(new ActorAction());
    // The actor is named without its extension; this element is the story's one tie to Bob's file,
    // and Ann has none.
    enter->setActorName(KString("Bob"));
    enter->setKind(ActorAction::kEnter);
    story().insertTapeObject(*enter);

    PublishDialog& dialog = openDialog("Pond", false);
    MessageBoxAnswerer boxes;
    click(dialog.getOKButton());
    expectToldWhere(boxes, out / "Pond");
    const fs::path published = out / "Pond" / "Media";
    // The a with two dots becomes the two letters "ae", unlike the accented e, which becomes a
    // single one. Ann's actor and picture are both absent.
    EXPECT_EQ(treeOf(published),
        (std::set<std::string> { "Bob." + extension, "Gaense am Teich." + registered }));
    EXPECT_EQ(readAll(published / ("Gaense am Teich." + registered)), "picture of Bob");

    ActorPtr bob(new Actor());
    bool locate = false;
    // Loaded with the published Media as its folder, to show that the actor file itself was
    // rewritten and not merely copied.
    ASSERT_TRUE(bob->load(KFileReference(filePath(published / ("Bob." + extension))),
        KDirectory(folderPath(published)), locate));
    ASSERT_EQ(bob->getSequenceCount(), 1);
    Tape& frame = bob->getFrame(0, 0);
    ASSERT_EQ(frame.getSize(), 1);
    auto* picture = dynamic_cast<TumbalImage*>(&frame.getTapeObjectAt(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(fs::path(picture->getFileReference().getNativeText()).filename().string(),
        "Gaense am Teich." + registered);
}

// A run killed at any step, by itself or from outside, leaves no entry of
// the chosen name; its private folder, of a process now gone, goes with
// the next build beside it, and that publish works.
TEST_F(PublishDialogTest, APublishKilledAtAnyStepLeavesNothingUnderItsNameAndTheNextWorks)
{
    fillStory({ kPictures[0], kPictures[2], kPictures[6] });
    using Step = ProjectPublisher::Step;
    struct Case {
        const char* label;
        Step step;
        bool fromOutside;
    };
    const Case cases[] = {
        { "making the folder", Step::ProjectFolder, false },
        { "making Media", Step::MediaFolder, false },
        { "between two copies", Step::MediaCopy, false },
        { "killed from outside between two copies", Step::MediaCopy, true },
        { "renaming", Step::MediaRename, false },
        { "saving the document", Step::Document, false },
        { "copying the player", Step::Player, false },
        { "putting it in place", Step::Place, false },
    };
    // Picture 2 is published as "Cafe.BMP" here and not "Cafe_0.BMP", because the plain Cafe
    // picture that would take the name is not in this story.
    const std::set<std::string> whole = { "Gift/", "Gift/Media/", "Gift/Media/" + published(kPictures[0].published),
        "Gift/Media/" + published("Cafe.BMP"), "Gift/Media/" + published(kPictures[6].published),
        "Gift/data.TPD", "Gift/Start Here!" };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Error 0 keeps the parent's ordinary hooks quiet; the step alone tells the child's
        // killing hooks where to die.
        injected = Injected { c.step, "", 0 };
        // Reset before the fork, so that each child starts its own count from nothing.
        copiesMade = 0;
        int told[2] = { -1, -1 };
        if (c.fromOutside) {
            ASSERT_EQ(::pipe(told), 0);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A hang ends the child by another signal than the kill.
            ::alarm(60);
            // Is -1 when there is no pipe, which makes dieOrWait kill the process itself.
            toldFd = told[1];
            // Replaces the hooks in the child's memory alone; the parent keeps stepFault and
            // copyFault for the publish that follows.
            ProjectPublisher::setFault(&killingFault);
            TapeMediaFile::CopyCheck::setFault(&killingCopyFault);
            ProjectPublisher publisher(folderPath(out), KString("Gift"));
            // If this returns, the chosen step was not reached, and the normal exit below makes
            // the parent's check for SIGKILL fail. The child leaves by _exit so that it does not
            // run the parent's exit handlers.
            publisher.publish(story(), folderPath(media), true, folderPath(program));
            ::_exit(0);
        }
        if (c.fromOutside) {
            ::close(told[1]);
            char here = 0;
            // The parent has closed its own write end, so a child that dies early gives an end of
            // file here instead of a read that blocks for good.
            EXPECT_EQ(::read(told[0], &here, 1), 1);
            ::close(told[0]);
            ::kill(child, SIGKILL);
        }
        int status = 0;
        // Also reaps the child. Until then its process id would still exist, and the next publish
        // could not see that the folder's owner is gone.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        const std::string leftover = ".Gift.build-" + std::to_string(child) + "-";
        // Searching backwards from position 0 is a test for the prefix: whatever lies in the
        // output folder must be the private folder of this very child.
        for (const auto& e : fs::directory_iterator(out))
            EXPECT_EQ(e.path().filename().string().rfind(leftover, 0), 0u) << e.path();

        injected = Injected {};
        MessageBoxAnswerer boxes;
        PublishDialog& dialog = openDialog("Gift", true);
        click(dialog.getOKButton());
        expectToldWhere(boxes, out / "Gift");
        // Equality with the whole tree also shows that the dead child's hidden folder was removed.
        EXPECT_EQ(treeOf(out), whole);
        fs::remove_all(out / "Gift");
        pump();
    }
}

// A disk that fills (here the file size limit, which holds for the
// superuser too) stops the run with the system's reason and leaves nothing.
TEST_F(PublishDialogTest, AFullDiskStopsThePublishAndLeavesNothing)
{
    const std::string big = "Big picture.BMP";
    // 256 KiB, four times the limit set below, so the copy breaks off partway.
    std::ofstream(media / big, std::ios::binary) << std::string(256 * 1024, 'b');
    TumbalImagePtr image(new TumbalImage());
    image->setFileReference(KFileReference(filePath(media / big)));
    story().insertTapeObject(*image);
    PublishDialog& dialog = openDialog("Gift", false);
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ would end the test program; ignored, it lets the write fail with EFBIG,
    // which the box must then name.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowers the soft limit and leaves the hard one, so the old value can be set again without
    // special rights.
    small.rlim_cur = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    MessageBoxAnswerer boxes;
    click(dialog.getOKButton());
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    // Limit and signal handler are already back at this point, so a failing ASSERT cannot leave
    // them changed for later tests.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "A media file could not be copied: " + (out / "Gift" / "Media").string() + "/"
            + published(big) + " (" + std::strerror(EFBIG) + "). Nothing was published.");
    EXPECT_TRUE(treeOf(out).empty()) << *treeOf(out).begin();
    EXPECT_TRUE(dialog.isOpen());

    boxes.clear();
    click(dialog.getOKButton());
    expectToldWhere(boxes, out / "Gift");
    EXPECT_EQ(readAll(out / "Gift" / "Media" / published(big)), std::string(256 * 1024, 'b'));
}

// Cancel in the progress window stops the copies; nothing is left and the
// dialog stays for another try.
TEST_F(PublishDialogTest, CancelInTheProgressWindowStopsThePublishAndLeavesNothing)
{
    fillStory({ kPictures[0], kPictures[2], kPictures[6] });
    PublishDialog& dialog = openDialog("Gift", true);
    KProgressDialog* progress = nullptr;
    float shown = -1;
    // Runs from inside the click on OK, while the publish is under way; that is why it can reach
    // the progress window and press its button.
    atSecondCopy = [&] {
        progress = front<KProgressDialog>();
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->isVisible());
        shown = progress->getProgressBar().getValue();
        click(progress->getCancelButton());
    };
    // Takes the place of the copy hook from SetUp, which also set the count to zero; TearDown
    // clears it.
    TapeMediaFile::CopyCheck::setFault(&watchingCopyFault);
    MessageBoxAnswerer boxes;
    click(dialog.getOKButton());
    // The callback refers to locals of this test, so it must not outlive them.
    atSecondCopy = nullptr;
    // From here the pointer is just compared with null, to show that the callback ran; the window
    // itself is closed by now.
    ASSERT_NE(progress, nullptr);
    // One copy of three, and the renames, document and player still to come.
    EXPECT_GT(shown, 0.0f);
    EXPECT_LT(shown, 50.0f);
    // The user's own cancel is not a failure and raises no box.
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
    EXPECT_TRUE(dialog.isOpen());
    EXPECT_EQ(front<KProgressDialog>(), nullptr);
    EXPECT_TRUE(treeOf(out).empty()) << *treeOf(out).begin();
}

// A "Media" that is a link hands on wherever it points; a file in it that
// is a link out of it, the file it names. Both are refused.
TEST_F(PublishDialogTest, MediaThatLeadOutOfTheProjectAreRefusedWithTheirPath)
{
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "passwd.BMP") << "a private file";
    TumbalImagePtr image(new TumbalImage());
    // The reference is the same in both cases; what changes is how the path leads out of the
    // project.
    image->setFileReference(KFileReference(filePath(media / "passwd.BMP")));
    story().insertTapeObject(*image);
    struct Case {
        const char* label;
        std::function<void()> make;
        std::string text;
    };
    // The cases build on each other. The first puts a link where Media was; the second removes
    // that link, which leaves the folder it points to alone, and makes a real Media with a linked
    // file in it.
    const Case cases[] = {
        { "Media a link",
            [&] {
                fs::remove_all(media);
                fs::create_directory_symlink(elsewhere, media);
            },
            "The project's Media folder is a link to another place: " + media.string() },
        { "a file a link",
            [&] {
                fs::remove(media);
                fs::create_directories(media);
                fs::create_symlink(elsewhere / "passwd.BMP", media / "passwd.BMP");
            },
            "A media file of the project is a link to another place: " + (media / "passwd.BMP").string() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.make();
        PublishDialog& dialog = openDialog("Gift", false);
        MessageBoxAnswerer boxes;
        click(dialog.getOKButton());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        // Unlike a failed step, a refusal carries no system error in brackets.
        EXPECT_EQ(boxes.boxes()[0].text, c.text + ". Nothing was published.");
        EXPECT_TRUE(dialog.isOpen());
        EXPECT_TRUE(treeOf(out).empty()) << *treeOf(out).begin();
        dialog.close();
        pump();
    }
}

TEST_F(PublishDialogTest, AProjectWhoseMediaIsALinkIsNotOpened)
{
    fillStory({ kPictures[0] });
    PublishDialog& dialog = openDialog("Gift", false);
    MessageBoxAnswerer boxes;
    click(dialog.getOKButton());
    expectToldWhere(boxes, out / "Gift");
    const fs::path project = out / "Gift";
    // The files stay reachable through the link, so a missing picture cannot be the reason for the
    // refusal.
    fs::rename(project / "Media", folder / "elsewhere");
    fs::create_directory_symlink(folder / "elsewhere", project / "Media");

    boxes.clear();
    TumbalProjectPtr opened(new TumbalProject());
    KFileReferencePtr document(new KFileReference(filePath(project / "Gift.TPD")));
    EXPECT_FALSE(opened->load(*document));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The project's Media folder is a link to another place: " + project.string()
            + "/Media. The project was not opened.");
    // A refused load must not leave the project tied to the document, not even by its reference.
    EXPECT_FALSE(opened->hasFileReference());
}

// Names kept apart whatever the letter case, and numbered past a thousand
// clashes of one stem, all within 26 characters.
TEST_F(PublishDialogTest, ManyClashingNamesAndNamesDifferingInCaseGetDistinctShortNames)
{
    // The second field is left empty because the published names are judged by their properties
    // below, not by a list.
    std::vector<Picture> pictures = { { "Ding.BMP", "" }, { "DING.BMP", "" }, { "ding.BMP", "" } };
    // With 1100 clashes the suffix grows past three digits. A stem of 18 with "_999" and a
    // three-letter extension fills the 26 places; "_1000" would make 27, so the stem has to give
    // way further.
    for (int i = 0; i < 1100; ++i)
        pictures.push_back({ "A very long picture name of the river " + std::to_string(i) + ".BMP", "" });
    fillStory(pictures);
    PublishDialog& dialog = openDialog("Many", false);
    MessageBoxAnswerer boxes;
    click(dialog.getOKButton());
    expectToldWhere(boxes, out / "Many");

    TumbalProjectPtr reread(new TumbalProject());
    KFileReferencePtr document(new KFileReference(filePath(out / "Many" / "Many.TPD")));
    ASSERT_TRUE(reread->load(*document));
    const std::vector<std::string> references = storyReferences(reread->getTape());
    ASSERT_EQ(references.size(), pictures.size());
    std::set<std::string> seen;
    size_t longest = 0;
    for (size_t i = 0; i < references.size(); ++i) {
        const fs::path file(references[i]);
        ASSERT_EQ(file.parent_path(), out / "Many" / "Media");
        std::string lower = file.filename().string();
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char above 127 may have.
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The insert reports false when the lower-case name was seen before, which catches names
        // that differ in case alone.
        EXPECT_TRUE(seen.insert(lower).second) << file;
        longest = std::max(longest, file.filename().string().size());
        // References come back in story order, so entry i must hold the bytes of picture i; a
        // mix-up between renamed files would show here.
        EXPECT_EQ(readAll(file), "bytes of " + pictures[i].name) << file;
    }
    EXPECT_EQ(longest, 26u);
    // As many files as pictures: no copy under an earlier name was left beside its renamed one.
    EXPECT_EQ(treeOf(out / "Many" / "Media").size(), pictures.size());
}

TEST_F(PublishDialogTest, TheIncludePlayerChoiceIsKeptForTheNextPublishOfTheRun)
{
    addStroke();
    // The choices alternate, so a new dialog must show the opposite of the one about to be made;
    // the first pass relies on the false set in SetUp.
    for (const bool choice : { true, false, true }) {
        pick(file(), FileMenu::PublishID);
        PublishDialog* dialog = front<PublishDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getIncludePlayerBox().isSelected(), !choice);
        dialog->getIncludePlayerBox().select(choice);
        // Closed without publishing, so the choice has to be remembered even when OK was never
        // clicked.
        dialog->close();
        pump();
    }
    // False leaves the box untouched, so what is checked below is the last choice of the loop,
    // which was true.
    PublishDialog& dialog = openDialog("Gift", false);
    EXPECT_TRUE(dialog.getIncludePlayerBox().isSelected());
}
