#include "MainWindowFixture.h"

#include "app/tape/ActorAction.h"
#include "app/tape/TumbalPause.h"

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace mainwindowtest;

namespace {

// The main window over a saved 320 x 240 story whose first element brings
// the actor Cat onto the page playing its
// movement; the story stands at position 2 of 3.
class ActorModeTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        folder = std::filesystem::temp_directory_path()
            / ("kelvaro-actormode-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(actions().createProject(KString(folder.string().c_str()), KString("Story"), KGraphicSize(320, 240)));
        cat = new Actor();
        cat->setName(KString("Cat"));
        story().getActorList().putNamedObject(KString("Cat"), *cat, true);
        ActorActionPtr enter(new ActorAction());
        enter->setActorName(KString("Cat"));
        enter->setKind(ActorAction::kEnter);
        enter->setMovementName(cat->getSequenceAt(0).getName());
        story().insertTapeObject(*enter);
        for (int i = 0; i < 2; ++i) {
            TapeObjectPtr pause(new TumbalPause());
            story().insertTapeObject(*pause);
        }
        story().goToPosition(2);
        ASSERT_TRUE(catOnPage());
    }
    void TearDown() override
    {
        window().endEditActor();
        story().stop();
        story().removeAllActors();
        story().clear();
        cat.releaseObject();
        MainWindowFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    static TumbalActions& actions() { return TumbalActions::getTumbalActions(); }
    static Tape& story() { return actions().getProject().getTape(); }
    static KSpriteSystem& system() { return window().getSpriteSystem().getSpriteSystem(); }
    bool catOnPage() const
    {
        return window().getSpriteSystem().getSpriteLayer().contains(*cat) && cat->isActive();
    }
    // An actor whose only movement has Frames frames of W x H, each holding
    // two pauses.
    static ActorPtr actorOf(const char* Name, int32_t Frames, int16_t W, int16_t H)
    {
        ActorPtr a(new Actor());
        a->setName(KString(Name));
        ActorSequence& movement = a->getSequenceAt(0);
        for (int32_t i = 1; i < Frames; ++i) {
            TapePtr frame(new Tape());
            frame->setActorTape(1);
            movement.appendFrame(*frame);
        }
        for (int32_t i = 0; i < Frames; ++i) {
            Tape& frame = movement.getFrameAt(i);
            frame.setPageWidth(W);
            frame.setPageHeight(H);
            for (int k = 0; k < 2; ++k) {
                TapeObjectPtr pause(new TumbalPause());
                frame.insertTapeObject(*pause);
            }
            frame.setPosition(0);
        }
        return a;
    }
    std::filesystem::path folder;
    ActorPtr cat;
};

// The frame is shown at its own page size, centred in the window, at its
// end; leaving puts the story back as it was, its actor on the page again.
TEST_F(ActorModeTest, AFrameIsShownCentredAndLeavingPutsTheStoryBackAtItsPosition)
{
    ActorPtr bob = actorOf("Bob", 2, 200, 100);
    ActorSequence& movement = bob->getSequenceAt(0);
    ASSERT_EQ(window().getBounds(), KGraphicRectangle(0, 0, 320, 240));

    window().startEditActor(*bob, movement, 0);
    Tape& frame = movement.getFrameAt(0);
    EXPECT_EQ(&window().getTape(), &frame);
    EXPECT_EQ(window().getWindowMode(), TumbalWindow::ActorEditing);
    EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
    EXPECT_EQ(&window().getActor(), bob.getObjectPointer());
    EXPECT_EQ(&window().getActorSequence(), &movement);
    EXPECT_EQ(frame.getPosition(), 2);
    EXPECT_EQ(system().getSceneRectangle(), KGraphicRectangle(0, 0, 200, 100));
    EXPECT_EQ(system().getRectangle(), KGraphicRectangle(60, 70, 200, 100));
    EXPECT_EQ(text(window().getTitle()), "Actor: Bob - Movement1 - Frame 1");
    // The story's actor is off the page and the story draws there no more.
    EXPECT_FALSE(catOnPage());
    EXPECT_FALSE(story().hasSpriteSystem());

    // Within the mode it moves to another frame.
    window().startEditActor(*bob, movement, 1);
    EXPECT_EQ(&window().getTape(), &movement.getFrameAt(1));
    EXPECT_EQ(window().getCurrentFrame(), 1);
    EXPECT_FALSE(frame.hasSpriteSystem());
    EXPECT_EQ(text(window().getTitle()), "Actor: Bob - Movement1 - Frame 2");

    window().endEditActor();
    EXPECT_EQ(&window().getTape(), &story());
    EXPECT_EQ(window().getWindowMode(), TumbalWindow::StoryEditing);
    EXPECT_EQ(story().getPosition(), 2);
    EXPECT_EQ(system().getSceneRectangle(), KGraphicRectangle(0, 0, 320, 240));
    EXPECT_EQ(system().getRectangle(), KGraphicRectangle(0, 0, 320, 240));
    EXPECT_EQ(text(window().getTitle()), "Story");
    EXPECT_TRUE(catOnPage());
    EXPECT_FALSE(movement.getFrameAt(1).hasSpriteSystem());
    // The actor stays the window's until the next one is edited.
    EXPECT_EQ(&window().getActor(), bob.getObjectPointer());
}

// In the full-screen layout the frame is centred on the whole window.
TEST_F(ActorModeTest, InTheFullScreenLayoutTheFrameIsCentredOnTheScreen)
{
    platform::setScreenSizeForTest(1024, 768);
    app().editingWindowMode = 1;
    app().applyEditingWindowMode();
    ASSERT_EQ(window().getBounds(), KGraphicRectangle(0, 0, 1024, 768));
    ActorPtr bob = actorOf("Bob", 1, 200, 100);
    window().startEditActor(*bob, bob->getSequenceAt(0), 0);
    EXPECT_EQ(system().getRectangle(), KGraphicRectangle(412, 334, 200, 100));
    window().endEditActor();
    EXPECT_EQ(system().getRectangle(), KGraphicRectangle(352, 264, 320, 240));
    app().editingWindowMode = 0;
    app().applyEditingWindowMode();
}

// An in-place editor open on the story refuses the mode; one open on a
// frame does not keep the window from another frame.
TEST_F(ActorModeTest, AnOpenEditorOnTheStoryRefusesTheMode)
{
    struct Case {
        int32_t mode;
        int32_t editState;
        bool refused;
    } cases[] = {
        { TumbalWindow::StoryEditing, TumbalWindow::EditingImage, true },
        { TumbalWindow::StoryEditing, TumbalWindow::EditingText, true },
        { TumbalWindow::StoryEditing, TumbalWindow::PlacingClipboard, true },
        { TumbalWindow::StoryEditing, TumbalWindow::NotEditing, false },
        { TumbalWindow::ActorEditing, TumbalWindow::EditingActorPosition, false },
    };
    ActorPtr bob = actorOf("Bob", 1, 200, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.editState));
        window().setWindowMode(c.mode);
        window().setEditState(c.editState);
        Tape* before = &window().getTape();
        MessageBoxAnswerer boxes;
        window().startEditActor(*bob, bob->getSequenceAt(0), 0);
        if (c.refused) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].caption, "void TumbalWindow::startEditActor(Actor& A)");
            EXPECT_EQ(boxes.boxes()[0].text, "Already Editing!");
            EXPECT_EQ(&window().getTape(), before);
            EXPECT_EQ(window().getWindowMode(), c.mode);
            EXPECT_EQ(window().getEditState(), c.editState);
            EXPECT_TRUE(catOnPage());
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(&window().getTape(), &bob->getSequenceAt(0).getFrameAt(0));
            EXPECT_EQ(window().getWindowMode(), TumbalWindow::ActorEditing);
            EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
        }
        window().setEditState(TumbalWindow::NotEditing);
        window().endEditActor();
        window().setWindowMode(TumbalWindow::StoryEditing);
    }
}

// A new actor is the unsaved "No Name", in its first movement at frame 1,
// and counts as unchanged.
TEST_F(ActorModeTest, ANewActorIsTheUnsavedNoName)
{
    ActorPtr fresh(new Actor());
    fresh->getFlags().add(Actor::kFromFile);
    fresh->getFlags().add(Actor::kChangedInEditor);
    window().startEditActor(*fresh, fresh->getSequenceAt(0), 0);
    window().nameNewActor();
    window().clearActorModified();
    EXPECT_EQ(text(window().getTitle()), "Actor: No Name - Movement1 - Frame 1");
    EXPECT_EQ(text(fresh->getName()), "No Name");
    EXPECT_EQ(text(window().getActorFile().getPath().getFileName()), "No Name");
    EXPECT_EQ(text(window().getActorFile().getPath().getExtension().getLowerCase()), "act");
    EXPECT_FALSE(fresh->getFlags().has(Actor::kFromFile));
    EXPECT_FALSE(window().isActorModified());
    // Its page is the project's.
    EXPECT_EQ(system().getSceneRectangle(), KGraphicRectangle(0, 0, 320, 240));
}

// Outside the mode leaving and naming change nothing.
TEST_F(ActorModeTest, LeavingAndNamingOutsideTheModeChangeNothing)
{
    ActorPtr bob = actorOf("Bob", 1, 200, 100);
    window().setActor(*bob);
    window().endEditActor();
    window().nameNewActor();
    EXPECT_EQ(text(bob->getName()), "Bob");
    EXPECT_EQ(&window().getTape(), &story());
    EXPECT_EQ(story().getPosition(), 2);
    EXPECT_EQ(text(window().getTitle()), "Story");
    EXPECT_TRUE(catOnPage());
}

// Another document file is the project's at once, marked written and in
// the title; its own file changes nothing.
TEST_F(ActorModeTest, AnotherProjectFileIsTakenAndTitled)
{
    KFileReferencePtr same(new KFileReference(actions().getProject().getFileReference()));
    story().clearFlag(Tape::kWritten);
    window().setTitle(KString("unchanged"));
    window().setProjectFile(*same);
    EXPECT_FALSE(story().hasFlag(Tape::kWritten));
    EXPECT_EQ(text(window().getTitle()), "unchanged");

    KPath path = same->getPath();
    path.setFileName(KString("SAVE"));
    path.setExtension(KString("TPD"));
    KFileReferencePtr rescue(new KFileReference(path));
    window().setProjectFile(*rescue);
    EXPECT_TRUE(actions().getProject().getFileReference().getPath() == path);
    EXPECT_TRUE(story().hasFlag(Tape::kWritten));
    EXPECT_EQ(text(window().getTitle()), "SAVE");
}

}
