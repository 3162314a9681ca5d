// Edit > Set Bookmark (Edit Bookmark) over the main window's tape: the
// element before the position gets the name typed, unless another element
// of the tape carried it when the dialog opened.
#include "ElementDialogFixture.h"

#include "app/dialogs/EditBookmarkDialog.h"
#include "app/editor/NavigationPalette.h"
#include "app/setup/ProgramLocalizer.h"

#include <string>
#include <vector>

using namespace elementtest;

namespace {

TapeObjectPtr marked(const char* Bookmark)
{
    StrokePtr stroke(new Stroke());
    stroke->setBookmark(KString(Bookmark));
    return TapeObjectPtr(*stroke);
}

std::vector<std::string> bookmarksOf(const Tape& T)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < T.getSize(); ++i)
        out.push_back(text(T.getTapeObjectAt(i).getBookmark()));
    return out;
}

}

class BookmarkDialogTest : public ElementDialogFixture {
protected:
    void SetUp() override
    {
        ElementDialogFixture::SetUp();
        useFolder("bookmark");
        makeProject(folder.string());
        installProgramLocalizer(app());
        app().getLocalizer().setLanguage(KString("English_KV"));
        EditBookmarkDialog::rememberedFrame().forget();
    }
    void releaseSupports() override
    {
        if (NavigationPalette::existsNavigationPalette()) {
            NavigationPalette::getNavigationPalette().close();
            NavigationPalette::destroyNavigationPalette();
        }
    }
    // "Start", "Middle" and an element without a bookmark, the position
    // after element Index.
    static void threeElements(int32_t Index)
    {
        tape().clear();
        for (const char* name : { "Start", "Middle", "" })
            tape().insertTapeObject(*marked(name));
        tape().goToPosition(Index + 1);
        tape().clearFlag(Tape::kModified);
    }
    static EditBookmarkDialog* openBookmark()
    {
        pick(edit(), EditMenu::BookmarkID);
        return front<EditBookmarkDialog>();
    }
};

// With the position at the start there is no element to mark: the item is
// off and the tape's command shows nothing.
TEST_F(BookmarkDialogTest, AtTheStartNoDialogOpens)
{
    threeElements(-1);
    EXPECT_EQ(tape().getPosition(), 0);
    EXPECT_FALSE(open(edit())[EditMenu::BookmarkID].enabled);
    tape().editBookmark();
    pump();
    EXPECT_EQ(front<EditBookmarkDialog>(), nullptr);
}

// OK keeps the element's own name, refuses one another element carries
// (the dialog staying open with the typed name), takes any other one, the
// same letters in other capitals among them, and an empty name removes the
// bookmark. Cancel changes nothing.
TEST_F(BookmarkDialogTest, OKSetsAFreeNameAndRefusesOneInUse)
{
    struct Case {
        const char* what;
        int32_t index;
        std::string shown, typed;
        bool ok, refused, modified;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        { "its own name again", 1, "Middle", "Middle", true, false, false, { "Start", "Middle", "" } },
        { "another's name", 1, "Middle", "Start", true, true, false, { "Start", "Middle", "" } },
        { "another's name in capitals", 1, "Middle", "START", true, false, true, { "Start", "START", "" } },
        { "a new name", 2, "", "End", true, false, true, { "Start", "Middle", "End" } },
        { "emptied", 0, "Start", "", true, false, true, { "", "Middle", "" } },
        { "an empty name where none was", 2, "", "", true, false, false, { "Start", "Middle", "" } },
        { "cancelled", 2, "", "End", false, false, false, { "Start", "Middle", "" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        threeElements(c.index);
        EditBookmarkDialog* dialog = openBookmark();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(text(dialog->getTitle()), "Define Bookmark");
        EXPECT_EQ(text(dialog->getNameField().getLabel()), "Bookmark:");
        EXPECT_EQ(text(dialog->getNameField().getText()), c.shown);
        type(dialog->getNameField().getEditControl(), c.typed);
        MessageBoxAnswerer boxes;
        click(c.ok ? dialog->getOKButton() : dialog->getCancelButton());
        EXPECT_EQ(front<EditBookmarkDialog>() != nullptr, c.refused);
        if (c.refused) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].caption, "Edit Bookmark");
            EXPECT_EQ(boxes.boxes()[0].text, "Bookmark Already In Use");
            EXPECT_EQ(text(dialog->getNameField().getText()), c.typed);
            click(dialog->getCancelButton());
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
        }
        EXPECT_EQ(bookmarksOf(tape()), c.after);
        EXPECT_EQ(tape().hasFlag(Tape::kModified), c.modified);
    }
}

// The names in use are those of the moment the dialog opened; the
// navigation palette lists the new name after OK.
TEST_F(BookmarkDialogTest, TheNamesAreTakenAtOpeningAndThePaletteShowsTheNewOne)
{
    threeElements(2);
    NavigationPalette::createNavigationPalette();
    NavigationPalette& palette = NavigationPalette::getNavigationPalette();
    palette.open(OpenHidden);
    palette.show(true);
    pump();
    KPopUpListControl& marks = palette.getNavigationControl().getBookmarkPopUp();
    EXPECT_EQ(marks.getNumberOfItems(), 3);

    EditBookmarkDialog* dialog = openBookmark();
    ASSERT_NE(dialog, nullptr);
    // A name given elsewhere meanwhile is not among them; "Start", freed
    // meanwhile, still is.
    tape().getTapeObjectAt(1).setBookmark(KString("Later"));
    tape().getTapeObjectAt(0).clearBookmark();
    MessageBoxAnswerer boxes;
    type(dialog->getNameField().getEditControl(), "Start");
    click(dialog->getOKButton());
    EXPECT_EQ(boxes.boxes().size(), 1u);
    type(dialog->getNameField().getEditControl(), "Later");
    click(dialog->getOKButton());
    EXPECT_EQ(front<EditBookmarkDialog>(), nullptr);
    EXPECT_EQ(bookmarksOf(tape()), (std::vector<std::string> { "", "Later", "Later" }));
    // Rebuilt from the tape: "Start" is gone, "Later" listed.
    EXPECT_EQ(marks.getNumberOfItems(), 3);
    EXPECT_TRUE(marks.findItem(KString("Later"), nullptr));
    EXPECT_FALSE(marks.findItem(KString("Start"), nullptr));
}
