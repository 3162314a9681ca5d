/*
 * Runs MediaLibrary against a real folder on disk: filling a list control with the files of one
 * kind, and importing a picked file into the project's media folder. The fixture makes a project
 * and keeps its media path and a bare list control. The tests put files in place, let a
 * DialogAnswerer stand for the file chooser and a MessageBoxAnswerer for the boxes, then compare
 * list, chosen reference and disk. A refused import has to leave list and reference as they were
 * and copy nothing.
 */
#include "ElementDialogFixture.h"

#include "app/dialogs/MediaLibrary.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "graphics/KImage.h"
#include "support/DialogAnswerer.h"
#include "support/MessageBoxAnswerer.h"
#include "widgets/KLabelPopUpListControl.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace elementtest;
namespace fs = std::filesystem;

namespace {

// The "Media" folder as the media editors list it and import into it, in a
// project the editor made.
class MediaLibraryTest : public ElementDialogFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        useFolder("medialib");
        fs::create_directories(folder / "outside");
        makeProject(folder.string());
        // The path is asked of the current project, so makeProject() has to come first.
        media = std::string(TumbalActions::getTumbalActions().getProject().getMediaDirectory().getNativeText());
        list = new KLabelPopUpListControl();
    }
    void TearDown() override
    {
        list.releaseObject();
        ElementDialogFixture::TearDown();
    }

    static void write(const fs::path& P, const std::string& Bytes) { std::ofstream(P, std::ios::binary) << Bytes; }
    // A file that can't be opened reads as an empty string, so the tests give their files some
    // content to tell a copy from a missing one.
    static std::string read(const fs::path& P)
    {
        std::ifstream in(P, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Reads the names by selecting position after position, counted from 1, so afterwards the last
    // item is the selected one. A test that cares about the selection must check it before calling
    // this, or select again.
    std::vector<std::string> items() const
    {
        std::vector<std::string> out;
        for (long i = 1; i <= list->getNumberOfItems(); ++i) {
            list->selectItem(i);
            out.emplace_back(list->getSelectedItem().getText());
        }
        return out;
    }
    bool importFrom(const fs::path& Picked, KFileReference& Chosen, DialogAnswerer& Answerer)
    {
        Answerer.setAnswer({ true, Picked.string(), 0, 0 });
        return MediaLibrary::import(*list, KImage::getReadableFileTypes(),
            KFileSystem::getFileSystem().getPicturesDirectory(), KString("Caption"), Chosen);
    }

    fs::path media;
    KLabelPopUpListControlPtr list;
};

TEST_F(MediaLibraryTest, ListsOnlyTheKindsFilesSortedIgnoringCase)
{
    MediaLibrary::fillList(*list, KImage::getReadableFileTypes());
    EXPECT_EQ(list->getNumberOfItems(), 0);
    EXPECT_FALSE(list->isEnabled());

    // Ignoring case, 'b' before 'g' puts Apple.BMP ahead of apple.gif, and Moon.JPG follows both;
    // by plain character codes 'M' would sort before 'a'. The .wav and .txt files are no image
    // types and drop out.
    for (const char* name : { "zebra.png", "Apple.BMP", "apple.gif", "Song.wav", "notes.txt", "Moon.JPG" })
        write(media / name, "x");
    // A folder with a picture's extension must not be listed as a file.
    fs::create_directories(media / "Folder.png");
    MediaLibrary::fillList(*list, KImage::getReadableFileTypes());
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(items(), (std::vector<std::string> { "Apple.BMP", "apple.gif", "Moon.JPG", "zebra.png" }));
    // Filled again, the list holds each name once.
    MediaLibrary::fillList(*list, KImage::getReadableFileTypes());
    EXPECT_EQ(list->getNumberOfItems(), 4);
}

struct Clash {
    const char* name;
    const char* inMedia; // already there, or null
    bool appearsMeanwhile; // made while the file dialog is up
};

class MediaImportClashTest : public MediaLibraryTest, public testing::WithParamInterface<Clash> { };

// A name taken in "Media" copies nothing and changes nothing the dialog shows.
TEST_P(MediaImportClashTest, CopiesNothing)
{
    const Clash& c = GetParam();
    write(folder / "outside" / c.name, "new picture");
    write(media / "First.png", "first");
    if (c.inMedia)
        write(media / c.inMedia, "mine");
    MediaLibrary::fillList(*list, KImage::getReadableFileTypes());
    list->selectItem(KString("First.png"));
    const std::vector<std::string> before = items();
    // items() left the last entry selected, so First.png is selected again as the starting state.
    list->selectItem(KString("First.png"));

    DialogAnswerer answerer;
    // The file is made after the list was filled and while the chooser is open, so a check made
    // before opening the chooser would miss it.
    if (c.appearsMeanwhile)
        answerer.setWhileOpen([&](const platform::StandardDialogRequest&) { write(media / c.name, "mine"); });
    MessageBoxAnswerer boxes;
    KFileReference chosen(MediaLibrary::pathOf(KString("First.png")));
    EXPECT_FALSE(importFrom(folder / "outside" / c.name, chosen, answerer));

    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Caption");
    EXPECT_EQ(boxes.boxes()[0].text, "File Already in project");
    EXPECT_EQ(read(media / (c.inMedia ? c.inMedia : c.name)), "mine");
    // Case.png against CASE.PNG: on a file system that tells case apart both could exist, so the
    // absence of Case.png shows that nothing was copied. For Same.png the two names are one file
    // and there is nothing further to look for.
    if (c.inMedia && std::string(c.inMedia) != c.name) {
        EXPECT_FALSE(fs::exists(media / c.name));
    }
    // Checked ahead of items(), which moves the selection. For Late.png the list must still lack
    // the new name, since before was read without it.
    EXPECT_EQ(std::string(list->getSelectedItem().getText()), "First.png");
    EXPECT_EQ(items(), before);
    EXPECT_EQ(std::string(chosen.getNativeText()), (media / "First.png").string());
}

const Clash kClashes[] = {
    { "Same.png", "Same.png", false },
    { "Case.png", "CASE.PNG", false },
    { "Late.png", nullptr, true },
};

INSTANTIATE_TEST_SUITE_P(Names, MediaImportClashTest, testing::ValuesIn(kClashes),
    [](const testing::TestParamInfo<Clash>& info) {
        std::string n = info.param.name;
        // Test names may hold letters, digits and underscores but no dot, so Same.png becomes
        // Same.
        return n.substr(0, n.find('.'));
    });

TEST_F(MediaLibraryTest, ACopiedFileIsListedSelectedAndChosen)
{
    write(media / "Alpha.png", "a");
    write(folder / "outside" / "Beta.png", "beta bytes");
    MediaLibrary::fillList(*list, KImage::getReadableFileTypes());
    DialogAnswerer answerer;
    MessageBoxAnswerer boxes;
    KFileReference chosen;
    ASSERT_TRUE(importFrom(folder / "outside" / "Beta.png", chosen, answerer));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(read(media / "Beta.png"), "beta bytes");
    EXPECT_EQ(std::string(list->getSelectedItem().getText()), "Beta.png");
    EXPECT_EQ(std::string(chosen.getNativeText()), (media / "Beta.png").string());
    // The file dialog offered the kind's types and started in the pictures folder.
    ASSERT_EQ(answerer.requests().size(), 1u);
    EXPECT_EQ(answerer.requests()[0].folder,
        std::string(KFileSystem::getFileSystem().getPicturesDirectory().getNativeText()));
    // The source stays where it was.
    EXPECT_EQ(read(folder / "outside" / "Beta.png"), "beta bytes");
}

TEST_F(MediaLibraryTest, CancelAndUncopyableFilesChangeNothing)
{
    MediaLibrary::fillList(*list, KImage::getReadableFileTypes());
    KFileReference chosen;
    {
        // No answer is set, which import() sees as a cancelled chooser: it returns false and shows
        // no box.
        DialogAnswerer cancels;
        MessageBoxAnswerer boxes;
        EXPECT_FALSE(MediaLibrary::import(*list, KImage::getReadableFileTypes(),
            KFileSystem::getFileSystem().getPicturesDirectory(), KString("Caption"), chosen));
        EXPECT_TRUE(boxes.boxes().empty());
    }
    // A pipe has no end to copy: refused at once, never waited on.
    const fs::path pipe = folder / "outside" / "Pipe.png";
    // No process has the pipe open for writing, so an ordinary open for reading would block the
    // test here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    DialogAnswerer answerer;
    MessageBoxAnswerer boxes;
    EXPECT_FALSE(importFrom(pipe, chosen, answerer));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "The File Could Not Be Copied Into The Project.");
    EXPECT_FALSE(fs::exists(media / "Pipe.png"));
    EXPECT_EQ(list->getNumberOfItems(), 0);
    EXPECT_TRUE(std::string(chosen.getNativeText()).empty());
}

} // namespace
