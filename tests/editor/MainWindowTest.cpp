#include "MainWindowFixture.h"

#include "animation/KSpriteLayer.h"
#include "app/actors/Actor.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/TumbalMovie.h"
#include "app/tape/TumbalText.h"
#include "app/tape/WaitObject.h"
#include "kernel/KCursorManager.h"
#include "kernel/KMouseEvent.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"
#include "ui/KWindowEvent.h"

#include <filesystem>
#include <unistd.h>

using namespace mainwindowtest;

namespace {

class MainWindowTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    // A new project of that page in a folder of the test's own; the
    // command library makes it current.
    bool newProject(const char* Name, int16_t W, int16_t H)
    {
        if (folder.empty()) {
            folder = std::filesystem::temp_directory_path()
                / ("kelvaro-window-" + std::to_string(::getpid()) + "-"
                    + testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(folder);
        }
        return TumbalActions::getTumbalActions().createProject(
            KString(folder.string().c_str()), KString(Name), KGraphicSize(W, H));
    }
    std::filesystem::path folder;
};

void drawOneStroke()
{
    using namespace platform::synthetic;
    const platform::WindowHandle h = TumbalWindow::getTumbalWindow().getNativeWindow();
    sendMouse(h, MouseAction::Press, MouseButton::Left, 60, 60, platform::MK_LBUTTON);
    sendMouse(h, MouseAction::Move, MouseButton::None, 120, 60, platform::MK_LBUTTON);
    sendMouse(h, MouseAction::Release, MouseButton::Left, 120, 60, 0);
    pumpUntilQuiet();
}

}

TEST_F(MainWindowTest, TheStartGivesTheWindowItsFrameTimersAndPage)
{
    TumbalWindow& w = window();
    KGraphicRectangle centred(0, 0, 800, 600);
    centred.centerIn(KGraphicRectangle(0, 0, static_cast<int16_t>(platform::getScreenWidth()),
        static_cast<int16_t>(platform::getScreenHeight())));
    EXPECT_EQ(w.getSavedFrame(), centred)
        << w.getSavedFrame().getX() << "," << w.getSavedFrame().getY() << " " << platform::getScreenWidth()
        << "x" << platform::getScreenHeight();
    // The desktop may nudge the open window to keep its border on screen.
    EXPECT_EQ(w.getFrameRectangle().getWidth(), 800);
    EXPECT_EQ(w.getFrameRectangle().getHeight(), 600);
    EXPECT_FALSE(w.isResizable());
    EXPECT_FALSE(w.getStyleFlags().isSet(KWindow::MaximizeBoxStyle | KWindow::SizingBorderStyle));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.getWindowMode(), TumbalWindow::NoProjectTitled);
    EXPECT_EQ(w.getEditState(), TumbalWindow::NotEditing);
    EXPECT_EQ(w.getActorBackgroundMode(), 1);
    EXPECT_EQ(text(w.getTitle()), "Tessuma");

    struct Timer {
        KTimer* timer;
        int32_t period;
        int32_t repeat;
    };
    for (const Timer& t : { Timer { w.getBlinkTimer(), 1000, 1 }, Timer { w.getHighlightTimer(), 500, 0 },
             Timer { w.getCursorTimer(), 3000, 0 } }) {
        ASSERT_NE(t.timer, nullptr);
        EXPECT_EQ(t.timer->getPeriod(), t.period);
        EXPECT_EQ(t.timer->getRepeat(), t.repeat);
        EXPECT_FALSE(t.timer->isRunning());
        EXPECT_EQ(&t.timer->getTarget(), static_cast<KThing*>(&w));
    }

    // The page image fills the window; the indicators live hidden in the
    // overlay layer, the brush is shown at the mouse; the playing tape asks
    // this window.
    EXPECT_EQ(page().getSize(), KGraphicSize(centred.getWidth(), centred.getHeight()));
    KSpriteLayer& overlay = w.getSpriteSystem().getToolSpriteLayer();
    for (KSprite* s : { &w.getWaitSprite(), &w.getPauseSprite() }) {
        EXPECT_TRUE(overlay.contains(*s));
        EXPECT_FALSE(s->isVisible());
    }
    EXPECT_TRUE(overlay.contains(w.getBrushSprite()));
    EXPECT_TRUE(w.getBrushSprite().isVisible());
    // The built-in pictures: a clock and a mouse, two bars, and the
    // question mark for pictures that cannot be shown.
    EXPECT_EQ(w.getWaitSprite().getSize(), KGraphicSize(64, 64));
    EXPECT_EQ(w.getPauseSprite().getSize(), KGraphicSize(64, 64));
    EXPECT_EQ(w.getMissingImage().getSize(), KGraphicSize(64, 48));
    EXPECT_TRUE(static_cast<KAlphaImage&>(w.getWaitSprite().getImages().getAt(0)).hasMaskImage());
    EXPECT_EQ(w.getWaitSprite().getPosition().getX(), 704.0f);
    EXPECT_EQ(w.getWaitSprite().getPosition().getY(), 16.0f);
    EXPECT_EQ(w.getBrushSprite().getSize(), KGraphicSize(32, 32));
    EXPECT_EQ(TapePlayerHost::get(), static_cast<TapePlayerHost*>(&w));
    EXPECT_TRUE(w.containsLayer(w.getSpriteSystem()));
    EXPECT_TRUE(tape().hasSpriteSystem());
}

TEST_F(MainWindowTest, ASecondWindowTakesTheSingleton)
{
    TumbalWindow* first = &window();
    TumbalWindowPtr second(new TumbalWindow());
    EXPECT_EQ(&TumbalWindow::getTumbalWindow(), second.getObjectPointer());
    EXPECT_NE(first, second.getObjectPointer());
    // Never opened: its close does nothing, the singleton stays.
    second->close();
    EXPECT_TRUE(TumbalWindow::existsTumbalWindow());
    EXPECT_EQ(&TumbalWindow::getTumbalWindow(), second.getObjectPointer());
    // Opening makes a window the singleton again.
    first->close();
    EXPECT_EQ(&TumbalWindow::getTumbalWindow(), second.getObjectPointer());
    first->open(OpenHidden);
    EXPECT_EQ(&TumbalWindow::getTumbalWindow(), first);
    // Its close lets go of the singleton and of its timers.
    first->close();
    EXPECT_FALSE(TumbalWindow::existsTumbalWindow());
    EXPECT_EQ(first->getBlinkTimer(), nullptr);
    ErrorRecorder errors;
    TumbalWindow::getTumbalWindow();
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 18 }));
    first->open(OpenHidden);
}

TEST_F(MainWindowTest, TheTitleNamesTheProjectOrTheEditedFrame)
{
    TumbalWindow& w = window();
    // Before any project file is named the name is empty, and the window
    // leaves mode 0.
    w.updateTitle();
    EXPECT_EQ(text(w.getTitle()), "");
    EXPECT_EQ(w.getWindowMode(), TumbalWindow::StoryEditing);

    ASSERT_TRUE(newProject("My Story", 640, 480));
    w.updateTitle();
    EXPECT_EQ(text(w.getTitle()), "My Story");

    ActorPtr actor(new Actor());
    actor->setName(KString("Bob"));
    ActorSequencePtr walk(new ActorSequence());
    walk->setName(KString("Walk"));
    w.setActor(*actor);
    w.setActorSequence(*walk);
    w.setWindowMode(TumbalWindow::ActorEditing);
    struct Case {
        int32_t frame;
        const char* title;
    };
    for (const Case& c :
        { Case { 0, "Actor: Bob - Walk - Frame 1" }, Case { 9, "Actor: Bob - Walk - Frame 10" } }) {
        w.setCurrentFrame(c.frame);
        w.updateTitle();
        EXPECT_EQ(text(w.getTitle()), c.title);
    }
    EXPECT_EQ(w.getWindowMode(), TumbalWindow::ActorEditing);
}

// In actor editing the change is the actor's; otherwise the shown tape's.
TEST_F(MainWindowTest, ModifiedMarksTheActorOrTheTape)
{
    TumbalWindow& w = window();
    ActorPtr actor(new Actor());
    w.setActor(*actor);
    tape().clearFlag(Tape::kModified);

    w.setWindowMode(TumbalWindow::ActorEditing);
    w.setModified();
    EXPECT_TRUE(actor->getFlags().has(Actor::kChangedInEditor));
    EXPECT_TRUE(w.isActorModified());
    EXPECT_FALSE(tape().hasFlag(Tape::kModified));
    w.clearActorModified();
    EXPECT_FALSE(w.isActorModified());

    w.setWindowMode(TumbalWindow::StoryEditing);
    w.setActorModified();
    EXPECT_FALSE(actor->getFlags().has(Actor::kChangedInEditor));
    EXPECT_FALSE(w.isActorModified());
    w.setModified();
    EXPECT_TRUE(tape().hasFlag(Tape::kModified));

    // The actor's file is taken only in actor editing.
    KPath path;
    path.setFromNativeString(KString("/tmp/Bob.ACT"));
    KFileReferencePtr file(new KFileReference(path));
    w.setActorFile(*file);
    EXPECT_FALSE(w.getActorFile().getPath() == path);
    w.setWindowMode(TumbalWindow::ActorEditing);
    w.setActorFile(*file);
    EXPECT_TRUE(w.getActorFile().getPath() == path);
}

// A project the command library makes current is shown in the window at
// once: its tape, its title, its page size.
TEST_F(MainWindowTest, ANewProjectIsShownInTheWindow)
{
    platform::setScreenSizeForTest(1024, 768);
    ASSERT_TRUE(newProject("Garden", 640, 480));
    TumbalWindow& w = window();
    Tape& story = TumbalWindow::getProjectTape();
    EXPECT_EQ(&w.getTape(), &story);
    EXPECT_EQ(text(w.getTitle()), "Garden");
    EXPECT_EQ(w.getWindowMode(), TumbalWindow::StoryEditing);
    EXPECT_EQ(w.getFrameRectangle().getWidth(), 640);
    EXPECT_EQ(w.getFrameRectangle().getHeight(), 480);
    EXPECT_EQ(page().getSize(), KGraphicSize(640, 480));
    EXPECT_TRUE(story.hasSpriteSystem());

    // What is drawn now goes into the project, which knows it changed.
    TumbalWindow::clearProjectModified();
    EXPECT_FALSE(TumbalWindow::isProjectModified());
    drawOneStroke();
    EXPECT_EQ(story.getSize(), 1);
    EXPECT_TRUE(TumbalWindow::isProjectModified());
}

TEST_F(MainWindowTest, PlayingHidesTheMouseCursorUntilItMoves)
{
    ASSERT_TRUE(newProject("Play", 640, 480));
    drawOneStroke();
    TumbalWindow& w = window();
    TumbalActions::getTumbalActions().play(false, false, false);
    ASSERT_TRUE(tape().isPlaying());
    EXPECT_EQ(w.getWindowMode(), TumbalWindow::Playing);
    EXPECT_TRUE(w.getCursorTimer()->isRunning());
    EXPECT_FALSE(w.getBrushSprite().isVisible());

    KCursorManager& cursor = KCursorManager::getCursorManager();
    w.handleTimer(*w.getCursorTimer());
    EXPECT_FALSE(cursor.isCursorVisible());
    platform::synthetic::sendMouse(w.getNativeWindow(), platform::synthetic::MouseAction::Move,
        platform::synthetic::MouseButton::None, 70, 70, 0);
    pump();
    EXPECT_TRUE(cursor.isCursorVisible());
    EXPECT_TRUE(w.getCursorTimer()->isRunning());

    // Out of play mode the timer leaves the cursor alone.
    w.endPlay();
    EXPECT_EQ(w.getWindowMode(), TumbalWindow::StoryEditing);
    EXPECT_TRUE(w.getBrushSprite().isVisible());
    EXPECT_FALSE(tape().isPlaying());
    EXPECT_FALSE(w.getCursorTimer()->isRunning());
    w.handleTimer(*w.getCursorTimer());
    EXPECT_TRUE(cursor.isCursorVisible());
}

// A highlight keeps the page in savedPage, draws the element highlighted
// and puts the page back when its timer runs out.
TEST_F(MainWindowTest, TheHighlightIsDrawnAndTakenBack)
{
    TumbalWindow& w = window();
    // At position 0 only the saved page is made.
    w.highlightCurrentElement();
    ASSERT_TRUE(w.hasSavedPage());
    EXPECT_FALSE(w.isHighlightActive());
    EXPECT_FALSE(w.getHighlightTimer()->isRunning());
    KImage* saved = &w.getSavedPage();

    // A story shown, so that the page takes the stroke.
    w.setWindowMode(TumbalWindow::StoryEditing);
    useBrush(8, KColor(kColorRed));
    drawOneStroke();
    const uint32_t before = pixel(90, 66);
    w.highlightCurrentElement();
    EXPECT_TRUE(w.isHighlightActive());
    EXPECT_TRUE(w.getHighlightTimer()->isRunning());
    EXPECT_EQ(w.getHighlightTimer()->getPeriod(), 350);
    EXPECT_EQ(&w.getSavedPage(), saved);
    // The white band around the stroke.
    EXPECT_EQ(pixel(90, 66), 0xFFFFFFu);
    EXPECT_EQ(pixel(90, 60), 0xFF0000u);

    w.handleTimer(*w.getHighlightTimer());
    EXPECT_FALSE(w.isHighlightActive());
    EXPECT_FALSE(w.getHighlightTimer()->isRunning());
    EXPECT_EQ(pixel(90, 66), before);

    // A move of the tape's position ends it through the window, which
    // redraws the page of the new position.
    w.highlightCurrentElement();
    ASSERT_TRUE(w.isHighlightActive());
    tape().goToPosition(0);
    EXPECT_FALSE(w.isHighlightActive());
    EXPECT_FALSE(w.getHighlightTimer()->isRunning());
    EXPECT_NE(pixel(90, 60), 0xFF0000u);
    EXPECT_NE(pixel(90, 66), 0xFFFFFFu);
    tape().goToPosition(1);
    EXPECT_EQ(pixel(90, 60), 0xFF0000u);

    // Play mode ends a highlight without restoring the page.
    w.highlightCurrentElement();
    w.enterPlayMode();
    EXPECT_FALSE(w.isHighlightActive());
    EXPECT_EQ(pixel(90, 66), 0xFFFFFFu);
    w.leavePlayMode();
}

// Browsing marks the element reached, as the "HighlightElements" setting
// asks; the page under it comes back when the highlight's time is up.
TEST_F(MainWindowTest, TheElementReachedByNavigationIsHighlighted)
{
    TumbalWindow& w = window();
    w.setWindowMode(TumbalWindow::StoryEditing);
    useBrush(8, KColor(kColorRed));
    drawOneStroke();
    drawOneStroke();
    ASSERT_EQ(tape().getSize(), 2);
    using Move = void (*)(Tape&);
    struct Case {
        const char* what;
        int32_t from;
        Move move;
        bool setting;
        bool marked;
    } cases[] = {
        { "go to a position", 0, [](Tape& t) { t.goToPosition(1); }, true, true },
        { "step forward", 1, [](Tape& t) { t.stepForward(); }, true, true },
        { "step back", 2, [](Tape& t) { t.stepBack(); }, true, true },
        { "to the end", 0, [](Tape& t) { t.goToEnd(); }, true, true },
        { "setting off", 0, [](Tape& t) { t.goToPosition(1); }, false, false },
        { "to the start: nothing to mark", 2, [](Tape& t) { t.goToLockOrStart(); }, true, false },
        { "a refused move", 0, [](Tape& t) { t.stepBack(); }, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TumbalActions::getTumbalActions().setHighlightElements(c.setting);
        tape().setPosition(c.from);
        w.refreshCurrentElement(true);
        w.endHighlight(true);
        c.move(tape());
        EXPECT_EQ(w.isHighlightActive(), c.marked);
        // The white band drawn around the stroke.
        EXPECT_EQ(pixel(90, 66) == 0xFFFFFFu, c.marked);
        if (c.marked) {
            w.handleTimer(*w.getHighlightTimer());
            EXPECT_NE(pixel(90, 66), 0xFFFFFFu);
        }
    }
    TumbalActions::getTumbalActions().setHighlightElements(true);
}

// An element that names an actor and what it does to it.
class ActorStep : public TapeObject {
public:
    explicit ActorStep(int32_t Kind)
        : kind(Kind)
    {
        setType(kActorAction);
    }
    bool getActorAction(KString& Name, int32_t& Kind) const override
    {
        Name = "Cat";
        Kind = kind;
        return true;
    }

private:
    int32_t kind;
};

// With "AutoEdit" on, reaching an element opens its in-place editor: only
// texts, movies, images and the actor actions that place their actor, and
// only on a stopped tape.
TEST_F(MainWindowTest, TheAutoEditSettingOpensTheReachedElementsInPlaceEditor)
{
    struct Case {
        const char* what;
        TapeObjectPtr element;
        bool playing;
        int32_t editState;
    } cases[] = {
        { "text", TapeObjectPtr(new TumbalText()), false, TumbalWindow::EditingText },
        { "movie", TapeObjectPtr(new TumbalMovie()), false, TumbalWindow::EditingMovie },
        { "image", TapeObjectPtr(new TumbalImage()), false, TumbalWindow::EditingImage },
        { "actor entering", TapeObjectPtr(new ActorStep(1)), false, TumbalWindow::EditingActorPosition },
        { "actor moving", TapeObjectPtr(new ActorStep(3)), false, TumbalWindow::EditingActorPosition },
        { "actor jumping", TapeObjectPtr(new ActorStep(4)), false, TumbalWindow::EditingActorPosition },
        { "actor leaving", TapeObjectPtr(new ActorStep(2)), false, TumbalWindow::NotEditing },
        { "actor changing order", TapeObjectPtr(new ActorStep(5)), false, TumbalWindow::NotEditing },
        { "wait", TapeObjectPtr(new WaitObject()), false, TumbalWindow::NotEditing },
        { "text while playing", TapeObjectPtr(new TumbalText()), true, TumbalWindow::NotEditing },
    };
    app().setAutoEdit(true);
    TumbalActions::getTumbalActions().setHighlightElements(false);
    window().setWindowMode(TumbalWindow::StoryEditing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapePtr fresh(new Tape());
        fresh->append(*c.element);
        fresh->append(*new WaitObject());
        ActorPtr cat(new Actor());
        cat->setName(KString("Cat"));
        fresh->getActorList().putNamedObject(KString("Cat"), *cat, true);
        window().setTape(*fresh);
        MessageBoxAnswerer boxes;
        if (c.playing) {
            tape().start(1);
            tape().autoEditCurrent();
            EXPECT_EQ(window().getEditState(), c.editState);
            tape().stop();
        } else {
            tape().goToPosition(1);
            EXPECT_EQ(window().getEditState(), c.editState);
        }
        EXPECT_TRUE(boxes.boxes().empty());
        window().closeEditors();
        tape().removeAllActors();
    }
    // Off, nothing opens.
    app().setAutoEdit(false);
    TapePtr fresh(new Tape());
    fresh->append(*new TumbalText());
    window().setTape(*fresh);
    tape().goToPosition(1);
    EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
    TumbalActions::getTumbalActions().setHighlightElements(true);
}

// The indicator blinks every second; the tape's state at each blink picks
// the picture.
TEST_F(MainWindowTest, TheIndicatorBlinksWhileTheTapeWaits)
{
    TumbalWindow& w = window();
    KSprite& wait = w.getWaitSprite();
    KSprite& pause = w.getPauseSprite();
    w.setWaitWarning(1);
    EXPECT_TRUE(wait.isVisible());
    EXPECT_FALSE(pause.isVisible());
    EXPECT_TRUE(w.isIndicatorShown());
    EXPECT_TRUE(w.getBlinkTimer()->isRunning());
    EXPECT_EQ(wait.getPosition().getX(), float(page().getSize().getWidth() - 96));
    EXPECT_EQ(pause.getPosition().getX(), float(page().getSize().getWidth() - 96));
    EXPECT_EQ(TumbalActions::getTumbalActions().getWaitWarning(), 1);

    w.handleTimer(*w.getBlinkTimer());
    EXPECT_FALSE(wait.isVisible());
    EXPECT_FALSE(pause.isVisible());
    EXPECT_FALSE(w.isIndicatorShown());
    w.handleTimer(*w.getBlinkTimer());
    EXPECT_TRUE(wait.isVisible());

    w.setWaitWarning(2);
    EXPECT_TRUE(pause.isVisible());
    EXPECT_FALSE(wait.isVisible());

    w.stopIndicator();
    EXPECT_FALSE(pause.isVisible() || wait.isVisible());
    EXPECT_FALSE(w.getBlinkTimer()->isRunning());
    EXPECT_FALSE(w.isIndicatorShown());

    w.setWaitWarning(1);
    w.setWaitWarning(0);
    EXPECT_FALSE(wait.isVisible());
    EXPECT_FALSE(w.getBlinkTimer()->isRunning());
}

// Played, a Wait element with its warning on shows the wait sign in the
// page's top-right corner of the window until the click it waits for.
TEST_F(MainWindowTest, AWaitForAClickShowsItsSignOnThePageUntilTheClick)
{
    ASSERT_TRUE(newProject("Wait", 640, 480));
    TumbalWindow& w = window();
    TapeObjectPtr wait(new WaitObject());
    tape().insertTapeObject(*wait);
    w.getSpriteSystem().getSpriteSystem().redrawAll();
    auto cornerPixels = [&] {
        std::vector<uint32_t> out;
        for (int16_t y = 16; y < 16 + 64; ++y)
            for (int16_t x = 640 - 96; x < 640 - 96 + 64; ++x) {
                uint16_t r = 0, g = 0, b = 0;
                w.getPixel(x, y).getRGB(r, g, b);
                out.push_back((uint32_t(r >> 8) << 16) | (uint32_t(g >> 8) << 8) | uint32_t(b >> 8));
            }
        return out;
    };
    const std::vector<uint32_t> page = cornerPixels();
    // One tick of the playing tape, then one of the page's clock.
    KTimerPtr beat(new KTimer());
    KSpriteSystem& sprites = w.getSpriteSystem().getSpriteSystem();
    auto frame = [&] {
        sprites.redraw();
        sprites.step(0.0f);
    };
    auto tick = [&] {
        tape().handleTimer(*beat);
        frame();
    };

    TumbalActions::getTumbalActions().play(false, false, false);
    ASSERT_TRUE(tape().isPlaying());
    tick();
    ASSERT_EQ(static_cast<WaitObject&>(*wait).getWaitState(), WaitObject::kWaitingForInput);
    const std::vector<uint32_t> waiting = cornerPixels();
    EXPECT_NE(waiting, page);
    w.handleTimer(*w.getBlinkTimer());
    frame();
    EXPECT_EQ(cornerPixels(), page);
    w.handleTimer(*w.getBlinkTimer());
    frame();
    EXPECT_EQ(cornerPixels(), waiting);

    // The click, as a user's arrives at the window.
    {
        using namespace platform::synthetic;
        const platform::WindowHandle h = w.getNativeWindow();
        sendMouse(h, MouseAction::Press, MouseButton::Left, 300, 300, platform::MK_LBUTTON);
        pump();
        sendMouse(h, MouseAction::Release, MouseButton::Left, 300, 300, 0);
        pump();
    }
    tick();
    EXPECT_NE(static_cast<WaitObject&>(*wait).getWaitState(), WaitObject::kWaitingForInput);
    EXPECT_EQ(cornerPixels(), page);
    EXPECT_FALSE(w.getBlinkTimer()->isRunning());
}

// A wait for input ends on whichever of a click on the page or a typed key
// comes, each as the desktop delivers it and the program's loop takes it.
TEST_F(MainWindowTest, AWaitForInputEndsOnAClickOrAKey)
{
    using namespace platform::synthetic;
    auto passes = [] {
        for (int i = 0; i < 50 && kksProcessNextMessage(false, nullptr, 0); ++i)
            processEvents();
        processEvents();
    };
    const struct {
        const char* name;
        void (*give)(platform::WindowHandle, bool);
    } inputs[] = {
        { "click",
            [](platform::WindowHandle h, bool Down) {
                sendMouse(h, Down ? MouseAction::Press : MouseAction::Release, MouseButton::Left, 200, 200,
                    Down ? platform::MK_LBUTTON : 0);
            } },
        { "key", [](platform::WindowHandle h, bool Down) { sendKey(h, Down, 'A', "a"); } },
    };
    KTimerPtr beat(new KTimer());
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        ASSERT_TRUE(newProject(input.name, 640, 480));
        TapeObjectPtr wait(new WaitObject());
        tape().insertTapeObject(*wait);
        TumbalActions::getTumbalActions().play(false, false, false);
        ASSERT_TRUE(tape().isPlaying());
        tape().handleTimer(*beat);
        ASSERT_EQ(static_cast<WaitObject&>(*wait).getWaitState(), WaitObject::kWaitingForInput);
        for (bool down : { true, false }) {
            input.give(window().getNativeWindow(), down);
            passes();
        }
        EXPECT_EQ(static_cast<WaitObject&>(*wait).getWaitState(), WaitObject::kInputReceived);
        tape().handleTimer(*beat);
        EXPECT_FALSE(tape().isPlaying());
    }
}

// The brush cursor is a disc of the palette's size and colour; leaving the
// window hides it.
TEST_F(MainWindowTest, TheBrushCursorFollowsThePalette)
{
    TumbalWindow& w = window();
    useBrush(20, KColor(kColorGreen));
    w.rebuildBrushSprite();
    ASSERT_TRUE(w.hasBrushSprite());
    EXPECT_EQ(w.getBrushSprite().getSize(), KGraphicSize(20, 20));
    EXPECT_EQ(w.getBrushImage().getGraphicDevice().getPixel(10, 10),
        w.getBrushImage().getGraphicDevice().getPixel(9, 9));
    KColor green(kColorGreen);
    uint16_t r = 0, g = 0, b = 0, gr = 0, gg = 0, gb = 0;
    w.getBrushImage().getGraphicDevice().getPixel(10, 10).getRGB(r, g, b);
    green.getRGB(gr, gg, gb);
    EXPECT_EQ(g >> 8, gg >> 8);
    EXPECT_EQ(r >> 8, gr >> 8);
    ASSERT_TRUE(w.getBrushImage().hasMaskImage());
    w.getBrushImage().getMaskImage().getGraphicDevice().getPixel(0, 0).getRGB(r, g, b);
    EXPECT_EQ(r >> 8, 0xFF);
    w.getBrushImage().getMaskImage().getGraphicDevice().getPixel(10, 10).getRGB(r, g, b);
    EXPECT_EQ(r >> 8, 0);

    w.showBrushCursor();
    EXPECT_TRUE(w.getBrushSprite().isVisible());
    platform::synthetic::sendMouse(w.getNativeWindow(), platform::synthetic::MouseAction::Move,
        platform::synthetic::MouseButton::None, 200, 150, 0);
    pump();
    EXPECT_EQ(w.getBrushSprite().getPosition().getX(), 190.0f);
    EXPECT_EQ(w.getBrushSprite().getPosition().getY(), 140.0f);
    // An open editor keeps it hidden.
    w.hideBrushCursor();
    w.setEditState(TumbalWindow::EditingText);
    w.showBrushCursor();
    EXPECT_FALSE(w.getBrushSprite().isVisible());
    w.setEditState(TumbalWindow::NotEditing);
    w.showBrushCursor();
    EXPECT_TRUE(w.getBrushSprite().isVisible());
}

// A saved project opened again shows its strokes on the page.
TEST_F(MainWindowTest, AnOpenedProjectIsDrawnOnThePage)
{
    platform::setScreenSizeForTest(1024, 768);
    ASSERT_TRUE(newProject("Strokes", 640, 480));
    useBrush(8, KColor(kColorRed));
    drawOneStroke();
    TumbalActions& actions = TumbalActions::getTumbalActions();
    ASSERT_TRUE(actions.saveProject());
    KFileReferencePtr file(new KFileReference(actions.getProject().getFileReference()));
    // Held, so that the opened project's tape cannot take its address.
    TapePtr before(tape());

    // Another project in between leaves the page empty.
    ASSERT_TRUE(newProject("Empty", 640, 480));
    EXPECT_NE(pixel(90, 60), 0xFF0000u);

    ASSERT_TRUE(actions.openProject(*file));
    window().showProject();
    EXPECT_NE(&tape(), &before.getObject());
    EXPECT_EQ(&tape(), &TumbalWindow::getProjectTape());
    EXPECT_EQ(tape().getSize(), 1);
    EXPECT_EQ(text(window().getTitle()), "Strokes");
    EXPECT_EQ(pixel(90, 60), 0xFF0000u);
    EXPECT_NE(pixel(90, 80), 0xFF0000u);
}

// Where the page does not start at the window's corner the window is first
// filled with the dialog face colour; the page is drawn over it.
TEST_F(MainWindowTest, TheUpdateFillsAroundAPageAwayFromTheCorner)
{
    TumbalWindow& w = window();
    KSpriteSystem& system = w.getSpriteSystem().getSpriteSystem();
    system.setSceneRectangle(KGraphicRectangle(0, 0, 400, 300));
    page().getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 400, 300), KColor(kColorRed));
    system.setRectangle(KGraphicRectangle(100, 50, 400, 300));
    KWindowEventPtr update(new KWindowEvent(KWindowEvent::Update, w));
    EXPECT_FALSE(w.doUpdate(*update));
    auto windowPixel = [&](int16_t X, int16_t Y) {
        uint16_t r = 0, g = 0, b = 0;
        w.getPixel(X, Y).getRGB(r, g, b);
        return (uint32_t(r >> 8) << 16) | (uint32_t(g >> 8) << 8) | uint32_t(b >> 8);
    };
    uint16_t r = 0, g = 0, b = 0;
    KColor(kColorDialogFace).getRGB(r, g, b);
    const uint32_t face = (uint32_t(r >> 8) << 16) | (uint32_t(g >> 8) << 8) | uint32_t(b >> 8);
    EXPECT_EQ(windowPixel(10, 10), face);
    EXPECT_EQ(windowPixel(600, 500), face);
    EXPECT_EQ(windowPixel(150, 100), 0xFF0000u);
    // A hidden window is not drawn.
    w.show(false);
    EXPECT_FALSE(w.doUpdate(*update));
    w.show(true);
}

// A second set-up replaces the page and keeps drawing on the new one.
TEST_F(MainWindowTest, ASecondSetUpReplacesThePage)
{
    TumbalWindow& w = window();
    TumbalSpriteSystemPtr first(w.getSpriteSystem());
    w.setUpPage();
    EXPECT_NE(&w.getSpriteSystem(), first.getObjectPointer());
    EXPECT_FALSE(w.containsLayer(*first));
    EXPECT_FALSE(first->getSpriteSystem().hasDevice());
    EXPECT_TRUE(w.getSpriteSystem().getToolSpriteLayer().contains(w.getWaitSprite()));
    EXPECT_TRUE(w.getSpriteSystem().getToolSpriteLayer().contains(w.getBrushSprite()));
    EXPECT_EQ(TapePlayerHost::get(), static_cast<TapePlayerHost*>(&w));
    w.setWindowMode(TumbalWindow::StoryEditing);
    useBrush(8, KColor(kColorRed));
    drawOneStroke();
    EXPECT_EQ(tape().getSize(), 1);
    EXPECT_EQ(pixel(90, 60), 0xFF0000u);
}
