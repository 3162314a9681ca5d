// The File menu's project commands as the user picks them, and what the
// window, the palette and the Edit menu show afterwards.
#include "MenuFixture.h"

#include "app/tape/ActorAction.h"
#include "app/tape/ActorMotion.h"
#include "app/tape/TumbalText.h"
#include "core/KFileType.h"
#include "support/DialogAnswerer.h"

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace menutest;
namespace fs = std::filesystem;

class ProjectMenuTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        folder = fs::temp_directory_path()
            / ("kelvaro-project-menu-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "docs");
        KPath docs;
        docs.setFromNativeString(KString(((folder / "docs").string() + "/").c_str()));
        app().setDocFolder(KDirectory(docs));
        useBrush(8, KColor(kColorRed));
    }
    void TearDown() override
    {
        if (TumbalActions::getTumbalActions().hasProject())
            TumbalActions::getTumbalActions().getProject().getTape().clear();
        MenuFixture::TearDown();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    static std::string titleOf(const std::map<int32_t, Shown>& Items, int32_t ID)
    {
        auto it = Items.find(ID);
        return it == Items.end() ? "<none>" : it->second.title;
    }
    static ToolPalette& palette() { return ToolPalette::getToolPalette(); }
    // The picture the palette's kind indicator shows.
    static KAlphaImage* shownKind()
    {
        return palette().getModifyButton().getNormalImage().getObjectPointer();
    }
    static KAlphaImage* pictureOfKind(int16_t Kind)
    {
        KAlphaImage* before = shownKind();
        palette().showCurrentElementKind(Kind);
        KAlphaImage* picture = shownKind();
        // Put back what was shown: the picture of the same kind is the
        // same object.
        for (int16_t k = 0; k <= 17; ++k) {
            palette().showCurrentElementKind(k);
            if (shownKind() == before)
                break;
        }
        return picture;
    }

    fs::path folder;
};

// The inserted project's last element is the current one, for the palette
// and the Edit menu alike; the clipboard's undo has no step for an insert,
// so the one it held before is gone rather than undoing the wrong elements.
TEST_F(ProjectMenuTest, InsertProjectShowsTheNewCurrentElementAndCannotBeUndone)
{
    // The other project: a stroke, then a text.
    TumbalActions& actions = TumbalActions::getTumbalActions();
    ASSERT_TRUE(
        actions.createProject(KString(folder.string().c_str()), KString("Other"), KGraphicSize(320, 240)));
    {
        Tape& other = actions.getProject().getTape();
        StrokePtr stroke(new Stroke());
        other.insertTapeObject(*stroke);
        TapeObjectPtr text(new TumbalText());
        other.insertTapeObject(*text);
        ASSERT_TRUE(actions.getProject().save());
    }
    makeProject(folder.string());
    drag({ { 40, 40 }, { 80, 40 }, { 120, 40 } });
    ASSERT_EQ(tape().getSize(), 1);
    pick(edit(), EditMenu::CopyID);
    pick(edit(), EditMenu::PasteID);
    ASSERT_EQ(tape().getSize(), 2);
    ASSERT_EQ(titleOf(open(edit()), EditMenu::UndoID), "Undo Paste");
    ASSERT_EQ(shownKind(), pictureOfKind(TapeObject::kStroke));

    DialogAnswerer chosen({ true, (folder / "Other" / "Other.TPD").string(), 0, 0 });
    pick(file(), FileMenu::InsertProjectID);
    ASSERT_EQ(tape().getSize(), 4);
    EXPECT_EQ(tape().getPosition(), 4);
    EXPECT_TRUE(tape().hasFlag(Tape::kModified));

    EXPECT_EQ(shownKind(), pictureOfKind(TapeObject::kText));
    EXPECT_NE(shownKind(), pictureOfKind(TapeObject::kStroke));
    const auto shown = open(edit());
    EXPECT_EQ(titleOf(shown, EditMenu::ModifyID), "Modify Text...");
    EXPECT_EQ(shown.at(EditMenu::UndoID), (Shown { "Can't Undo", false }));
}

// Save As starts where Open does, and the window is titled with the name
// the project now has.
TEST_F(ProjectMenuTest, SaveAsStartsInTheDocumentsFolderAndRetitlesTheWindow)
{
    fs::create_directories(folder / "elsewhere");
    makeProject((folder / "elsewhere").string());
    ASSERT_EQ(text(window().getTitle()), "Story");
    drag({ { 40, 40 }, { 80, 40 } });

    DialogAnswerer chosen({ true, (folder / "docs" / "Renamed.TPD").string(), 0, 0 });
    pick(file(), FileMenu::SaveAsID);
    ASSERT_EQ(chosen.requests().size(), 1u);
    EXPECT_TRUE(fs::equivalent(chosen.requests()[0].folder, folder / "docs")) << chosen.requests()[0].folder;
    EXPECT_TRUE(fs::exists(folder / "docs" / "Renamed" / "Renamed.TPD"));
    EXPECT_EQ(text(window().getTitle()), "Renamed");
    EXPECT_EQ(titleOf(open(file()), FileMenu::SaveAsID), "Save \"Renamed\" As...");
}

// The kind indicator tells the six actor actions apart and shows a motion
// as a motion, wherever the position stops.
TEST_F(ProjectMenuTest, TheKindIndicatorShowsEachActorActionsKind)
{
    makeProject(folder.string());
    for (int32_t kind = ActorAction::kEnter; kind <= ActorAction::kChangeMovement; ++kind) {
        ActorActionPtr action(new ActorAction());
        action->setActorName(KString("Bob"));
        action->setKind(kind);
        tape().insertTapeObject(*action);
    }
    ActorMotionPtr motion(new ActorMotion());
    tape().insertTapeObject(*motion);
    struct Case {
        int32_t position;
        int16_t shown;
    };
    const Case cases[] = { { 1, 11 }, { 2, 12 }, { 3, 13 }, { 4, 14 }, { 5, 15 }, { 6, 16 }, { 7, 17 }, { 0, 0 } };
    for (const Case& c : cases) {
        tape().setPosition(c.position);
        window().refreshCurrentElement(false);
        KAlphaImage* shown = shownKind();
        EXPECT_EQ(shown, pictureOfKind(c.shown)) << "position " << c.position;
        if (c.shown > 11) {
            EXPECT_NE(shown, pictureOfKind(11)) << "position " << c.position;
        }
    }
}

// The Open dialog offers old-version documents beside projects.
TEST_F(ProjectMenuTest, OpenOffersProjectsAndOldVersionDocuments)
{
    makeProject(folder.string());
    // The kind the start-up registers.
    if (!KFileTypeHandler::hasAssociation(KString("TUO")))
        KFileTypeHandler::makeAssociation(KString("TUO"), KString("TMBL"), KString("QTAP"), KString("Old Document"));
    DialogAnswerer cancelled(DialogAnswerer::Answer { false, "" });
    pick(file(), FileMenu::OpenProjectID);
    ASSERT_EQ(cancelled.requests().size(), 1u);
    std::string filters = cancelled.requests()[0].filterList;
    for (char& c : filters)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(filters.find("*.tpd"), std::string::npos) << filters;
    EXPECT_NE(filters.find("*.tuo"), std::string::npos) << filters;
}

}
