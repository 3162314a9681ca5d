/*
 * Tests the editing commands of TumbalActions on an actor open in the main window: adding,
 * duplicating, flipping, removing and choosing its movements and frames, and setting the
 * background drawn behind them. The fixture creates a project in a temporary folder, opens one
 * actor and clears its changed flag. A test then shapes the actor with the helpers, calls show(),
 * runs a command and compares names, stroke points, window state or pixels. The window works on
 * the very actor object the test holds, so results are read straight from bob. Selector dialogs
 * are prepared and then driven by setting their variables and handing an OK or Cancel event to the
 * object inside.
 */
#include "MainWindowFixture.h"

#include "app/tape/Stroke.h"
#include "core/KVariable.h"
#include "kernel/KEvent.h"
#include "support/DialogAnswerer.h"
#include "ui/KDialog.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace mainwindowtest;

namespace {

using Strokes = std::vector<std::vector<Point>>;

// A 24-bit BMP of W x H whose left half is Left and right half Right.
void writeHalves(const std::filesystem::path& File, int32_t W, int32_t H, uint32_t Left, uint32_t Right)
{
    std::vector<unsigned char> b { 'B', 'M' };
    // BMP fields are little-endian, so the low byte goes first; put32 relies on the same order for
    // its two halves.
    auto put16 = [&b](uint32_t V) {
        b.push_back(uint8_t(V));
        b.push_back(uint8_t(V >> 8));
    };
    auto put32 = [&](uint32_t V) {
        put16(V & 0xFFFF);
        put16(V >> 16);
    };
    // BMP rows are padded to a multiple of four bytes: W = 4 gives 12 bytes and no padding, W = 5
    // gives 15 bytes rounded up to 16.
    const uint32_t row = (uint32_t(W) * 3 + 3) & ~3u;
    // Size of the whole file: the 14-byte file header, the 40-byte info header and the padded
    // rows. A 4 x 4 picture comes to 54 + 12 * 4 = 102.
    put32(54 + row * uint32_t(H));
    put32(0);
    // Offset of the pixels, which follow the two headers directly.
    put32(54);
    put32(40);
    put32(uint32_t(W));
    // A positive height means the rows are stored bottom up. That does not matter here, as the
    // rows are all alike.
    put32(uint32_t(H));
    // One plane, then 24 bits a pixel.
    put16(1);
    put16(24);
    // The six remaining info header fields, from compression to the count of important colours;
    // zero means uncompressed and no palette.
    for (int i = 0; i < 6; ++i)
        put32(0);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            // Colours are 0xRRGGBB. Writing the low byte first gives the blue, green, red order of
            // the format. With an odd W the middle column goes to Right.
            const uint32_t c = x < W / 2 ? Left : Right;
            b.push_back(uint8_t(c));
            b.push_back(uint8_t(c >> 8));
            b.push_back(uint8_t(c >> 16));
        }
        b.resize(b.size() + (row - uint32_t(W) * 3), 0);
    }
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // when the function returns.
    std::ofstream(File, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// The main window editing Bob, an actor of a saved 400 x 300 story: one
// movement, Movement1, of one empty frame.
class MovementCommandsTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The process id and the test's name keep test processes running side by side out of each
        // other's folder.
        folder = std::filesystem::temp_directory_path()
            / ("kelvaro-movements-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(actions().createProject(KString(folder.string().c_str()), KString("Story"), KGraphicSize(400, 300)));
        bob = new Actor();
        bob->setName(KString("Bob"));
        show(0, 0);
        // Cleared last, so that changed() reports what a test does and not what the setup did.
        bob->getFlags().remove(Actor::kChangedInEditor);
    }
    void TearDown() override
    {
        // Editing ends before the test lets go of its actor, and the base fixture is torn down
        // before the project's folder is deleted.
        window().endEditActor();
        bob.releaseObject();
        MainWindowFixture::TearDown();
        // With an error code remove_all does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    static TumbalActions& actions() { return TumbalActions::getTumbalActions(); }
    void show(int32_t Movement, int32_t Frame)
    {
        // Both indices count from 0 and must exist. The check compares addresses: the window has
        // to edit the actor's own frame, not a copy, or the tests could not read results from bob.
        // A failed assertion leaves this helper only; the calling test runs on.
        window().startEditActor(*bob, bob->getSequenceAt(Movement), Frame);
        ASSERT_EQ(&window().getTape(), &bob->getFrame(Movement, Frame));
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < bob->getSequenceCount(); ++i)
            out.push_back(text(bob->getSequenceAt(i).getName()));
        return out;
    }
    // Movements of those names, each of Frames frames; the first keeps its
    // first frame.
    void giveMovements(const std::vector<std::string>& Names, int32_t Frames = 1)
    {
        // Names must not be empty, since the first entry renames the movement the actor already
        // has. Further names are appended in order, so a name's index in Names is also the index
        // of its movement.
        bob->getSequenceAt(0).setName(KString(Names[0].c_str()));
        for (size_t i = 1; i < Names.size(); ++i) {
            ActorSequencePtr movement(new ActorSequence());
            // Emptied so that the loop below builds the frames itself, with the page and owner the
            // tests expect.
            movement->getFrames().removeAll();
            movement->setName(KString(Names[i].c_str()));
            bob->getSequences().append(*movement);
        }
        // Tops up the first movement as well: with Frames = 2 it gains one frame after the one it
        // has, while a movement added above gains two.
        for (int32_t s = 0; s < bob->getSequenceCount(); ++s)
            while (bob->getSequenceAt(s).getFrameCount() < Frames) {
                TapePtr frame(new Tape());
                // The actor mark, the owner and the 400 x 300 page match what the tests demand of
                // frames made by the commands.
                frame->setActorTape(1);
                frame->setActor(*bob);
                frame->setPageWidth(400);
                frame->setPageHeight(300);
                bob->getSequenceAt(s).appendFrame(*frame);
            }
    }
    static void addStroke(Tape& T, const std::vector<Point>& Points)
    {
        StrokePtr stroke(new Stroke());
        stroke->setPenSize(1);
        for (const Point& p : Points)
            stroke->addPoint(p.x, p.y);
        T.insertTapeObject(*stroke);
    }
    static Strokes strokesOf(const Tape& T)
    {
        // Copies the points out, so a result taken before a command stays as a snapshot when the
        // tape changes. The cast is unchecked: the tape may hold nothing but strokes, which is all
        // that addStroke puts there.
        Strokes out;
        for (int32_t i = 0; i < T.getSize(); ++i)
            out.push_back(pointsOf(static_cast<const Stroke&>(T.getTapeObjectAt(i))));
        return out;
    }
    bool changed() const { return bob->getFlags().has(Actor::kChangedInEditor); }
    bool shows(int32_t Movement, int32_t Frame) const
    {
        // Compares addresses, so a copy with equal contents or a movement of the same name does
        // not pass. The mode is tested first, and the actor is asked for only while one is being
        // edited. Movement and Frame must exist in bob.
        return window().getWindowMode() == TumbalWindow::ActorEditing && &window().getActor() == bob.getObjectPointer()
            && &window().getActorSequence() == &bob->getSequenceAt(Movement)
            && &window().getTape() == &bob->getFrame(Movement, Frame) && window().getCurrentFrame() == Frame;
    }
    // The selector's OK, as it reaches what the command gave it to report to.
    static void pressOK(KDialog& Dialog, int32_t Type = KDialog::OKPressed)
    {
        // The event goes straight to the receiver that the prepare call put into the dialog.
        // Exactly one is expected; the assertion also keeps getAt(0) from running on an empty
        // dialog. Passing CancelPressed as Type sends a cancel the same way.
        KEventPtr press(new KEvent());
        press->setType(Type);
        press->setTarget(Dialog);
        ASSERT_EQ(Dialog.getObjects().getSize(), 1);
        Dialog.getObjects().getAt(0).handleEvent(*press);
    }
    // Playing previews are held by their timers until stopped.
    static void stopPreviews(KBag& Previews)
    {
        for (int32_t i = 0; i < Previews.getSize(); ++i)
            static_cast<Actor&>(Previews.getAt(i)).detachTimer();
    }
    static void setIndex(KDialog& Dialog, const char* Name, int32_t Index)
    {
        // Plays the part of the user's choice: the receiver reads the variable when OK reaches it,
        // so this has to come before pressOK.
        KVariablePtr value(new KVariable(Index));
        Dialog.setVariable(KString(Name), *value);
    }
    static std::string variable(KDialog& Dialog, const char* Name)
    {
        KVariablePtr value;
        // A variable that is not set yields a text no test expects, so the comparison fails with a
        // readable message.
        return Dialog.getVariable(KString(Name), value) ? text(value->getString()) : "<none>";
    }
    static int32_t index(KDialog& Dialog, const char* Name)
    {
        KVariablePtr value;
        // Indices count from 0, so -1 for a missing variable cannot pass for a valid one.
        return Dialog.getVariable(KString(Name), value) ? value->getShort() : -1;
    }

    std::filesystem::path folder;
    // Several tests put a new actor here for every case; the window edits it only after the next
    // show().
    ActorPtr bob;
};

// A new movement has one empty frame of the actor's page; a duplicate
// copies the shown one. Both take the lowest free number, so that a
// movement removed from the middle does not leave the next name taken.
TEST_F(MovementCommandsTest, NewAndDuplicatedMovementsTakeTheLowestFreeNumberAndAreShown)
{
    // The names before the command, which command to run, and the name the added movement must
    // get.
    struct Case {
        const char* what;
        std::vector<std::string> before;
        bool duplicate;
        std::string made;
    };
    const Case cases[] = {
        { "new after the first", { "Movement1" }, false, "Movement2" },
        { "duplicate after the first", { "Movement1" }, true, "Movement2" },
        { "new into a gap", { "Movement1", "Movement3" }, false, "Movement2" },
        { "duplicate into a gap", { "Movement1", "Movement3" }, true, "Movement2" },
        { "new with the first taken by another name", { "Walk", "Movement2" }, false, "Movement1" },
        { "duplicate after three", { "Movement1", "Movement2", "Movement3" }, true, "Movement4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh actor for every case, so that movements made by an earlier case do not occupy
        // numbers.
        bob = new Actor();
        bob->setName(KString("Bob"));
        giveMovements(c.before);
        addStroke(bob->getFrame(0, 0), { { 5, 6 }, { 7, 8 } });
        show(0, 0);
        bob->getFlags().remove(Actor::kChangedInEditor);

        if (c.duplicate)
            actions().duplicateMovement();
        else
            actions().newMovement();

        // The number may fill a gap, but the movement itself goes to the end: Movement1, Movement3
        // becomes Movement1, Movement3, Movement2.
        std::vector<std::string> expected = c.before;
        expected.push_back(c.made);
        EXPECT_EQ(names(), expected);
        const int32_t last = bob->getSequenceCount() - 1;
        ActorSequence& made = bob->getSequenceAt(last);
        ASSERT_EQ(made.getFrameCount(), 1);
        Tape& frame = made.getFrameAt(0);
        EXPECT_EQ(frame.getPageSize(), KGraphicSize(400, 300));
        EXPECT_EQ(frame.isActorTape(), 1);
        EXPECT_EQ(&frame.getActor(), bob.getObjectPointer());
        // One stroke of two points, the one added to the shown movement above. A new movement must
        // have none.
        const Strokes copied { { { 5, 6 }, { 7, 8 } } };
        EXPECT_EQ(strokesOf(frame), c.duplicate ? copied : Strokes());
        EXPECT_TRUE(shows(last, 0));
        EXPECT_TRUE(changed());
        // The title counts frames from 1, whereas shows() and the actor count from 0.
        EXPECT_EQ(text(window().getTitle()), "Actor: Bob - " + c.made + " - Frame 1");
    }
}

// Every frame of the copy is a copy: changing one leaves the movement it
// came from as it was.
TEST_F(MovementCommandsTest, ADuplicatedMovementKeepsItsSourceUnchanged)
{
    giveMovements({ "Walk" }, 2);
    // Delay and play mode belong to the movement and not to its frames, so copying the frames
    // alone would lose them.
    bob->getSequenceAt(0).setDelay(4);
    bob->getSequenceAt(0).setPlayMode(ActorSequence::kPlayOnce);
    addStroke(bob->getFrame(0, 0), { { 10, 10 }, { 20, 20 } });
    addStroke(bob->getFrame(0, 1), { { 30, 30 }, { 40, 40 } });
    // Starts on the second frame, so that shows(1, 0) below proves the copy opens on its first
    // frame and does not keep the old index.
    show(0, 1);
    const Strokes first = strokesOf(bob->getFrame(0, 0));
    const Strokes second = strokesOf(bob->getFrame(0, 1));

    actions().duplicateMovement();
    ASSERT_EQ(bob->getSequenceCount(), 2);
    ActorSequence& copy = bob->getSequenceAt(1);
    ASSERT_EQ(copy.getFrameCount(), 2);
    EXPECT_EQ(copy.getDelay(), 4);
    EXPECT_EQ(copy.getPlayMode(), ActorSequence::kPlayOnce);
    EXPECT_EQ(strokesOf(copy.getFrameAt(0)), first);
    EXPECT_EQ(strokesOf(copy.getFrameAt(1)), second);
    EXPECT_TRUE(shows(1, 0));

    // The copy is changed in two ways: a stroke goes into its first frame directly, and the flip
    // acts on the shown movement, which is the copy since the duplication. The second frame must
    // differ afterwards, which proves the flip did something; otherwise an unchanged source would
    // mean little.
    addStroke(copy.getFrameAt(0), { { 1, 1 }, { 2, 2 } });
    actions().flipMovementHorizontally();
    EXPECT_NE(strokesOf(copy.getFrameAt(1)), second);
    EXPECT_EQ(strokesOf(bob->getFrame(0, 0)), first);
    EXPECT_EQ(strokesOf(bob->getFrame(0, 1)), second);
}

// Both flips take the axis from the whole actor. A movement flipped twice
// is as it was; a frame flipped alone moves the actor's bounds, so its
// second flip mirrors about another axis, as the commands have it.
TEST_F(MovementCommandsTest, FlipsMirrorAboutTheWholeActor)
{
    // The member pointer picks the command; the two flags say which coordinate must move and
    // whether the frame that is not shown must move too.
    struct Case {
        const char* what;
        void (TumbalActions::*flip)();
        bool horizontal;
        bool wholeMovement;
    };
    const Case cases[] = {
        { "movement horizontally", &TumbalActions::flipMovementHorizontally, true, true },
        { "movement vertically", &TumbalActions::flipMovementVertically, false, true },
        { "frame horizontally", &TumbalActions::flipFrameHorizontally, true, false },
        { "frame vertically", &TumbalActions::flipFrameVertically, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bob = new Actor();
        bob->setName(KString("Bob"));
        giveMovements({ "Walk" }, 2);
        // Frame 0 sits in the top left corner, frame 1 far from it: a frame
        // flipped about its own middle would hardly move.
        addStroke(bob->getFrame(0, 0), { { 10, 10 }, { 20, 30 } });
        // Together the strokes span about x 10 to 310 and y 10 to 220. Mirrored over that span, x
        // 10 and 20 of frame 0 go to about 310 and 300, and y 10 and 30 to about 220 and 200.
        // About the frame's own middle, x would stay within 10 to 20.
        addStroke(bob->getFrame(0, 1), { { 300, 200 }, { 310, 220 } });
        show(0, 0);
        bob->getFlags().remove(Actor::kChangedInEditor);
        const Strokes before0 = strokesOf(bob->getFrame(0, 0));
        const Strokes before1 = strokesOf(bob->getFrame(0, 1));

        (actions().*c.flip)();
        const Strokes after0 = strokesOf(bob->getFrame(0, 0));
        ASSERT_EQ(after0.size(), 1u);
        // Frame 0's corner lands across the actor, near where frame 1 is.
        for (const Point& p : after0[0]) {
            // The limits 280 and 180 leave some room below the mirrored values, so the exact
            // bounds of a stroke do not matter. The other coordinate must keep its exact value.
            if (c.horizontal) {
                EXPECT_GE(p.x, 280) << p;
                EXPECT_TRUE(p.y == 10 || p.y == 30) << p;
            } else {
                EXPECT_GE(p.y, 180) << p;
                EXPECT_TRUE(p.x == 10 || p.x == 20) << p;
            }
        }
        // Frame 1 stays as it was exactly when a single frame was flipped.
        EXPECT_EQ(strokesOf(bob->getFrame(0, 1)) == before1, !c.wholeMovement);
        EXPECT_TRUE(changed());
        EXPECT_TRUE(shows(0, 0));

        // Flipping both frames keeps the span, so a second flip undoes the first: x 10 goes to
        // about 310 and back. After flipping frame 0 alone horizontally, both strokes lie near x
        // 300 to 310, and a second flip would mirror within that narrow span; hence no such check
        // for single frames.
        if (c.wholeMovement) {
            (actions().*c.flip)();
            EXPECT_EQ(strokesOf(bob->getFrame(0, 0)), before0);
            EXPECT_EQ(strokesOf(bob->getFrame(0, 1)), before1);
        }
    }
}

// Frames are appended to the shown movement and shown; a duplicate copies
// the shown frame's elements and stays apart from it.
TEST_F(MovementCommandsTest, NewAndDuplicatedFramesAreAppendedToTheMovementAndShown)
{
    // The second movement is the one shown, so a command that always took the first would be
    // caught by the frame counts.
    giveMovements({ "Movement1", "Walk" }, 2);
    addStroke(bob->getFrame(1, 0), { { 50, 60 }, { 70, 80 } });
    show(1, 0);
    bob->getFlags().remove(Actor::kChangedInEditor);

    actions().duplicateFrame();
    ASSERT_EQ(bob->getSequenceAt(1).getFrameCount(), 3);
    // The copy of frame 0 goes to the end, index 2, behind frame 1 and not next to its source.
    EXPECT_TRUE(shows(1, 2));
    EXPECT_TRUE(changed());
    Tape& copy = bob->getFrame(1, 2);
    EXPECT_EQ(strokesOf(copy), strokesOf(bob->getFrame(1, 0)));
    EXPECT_EQ(copy.isActorTape(), 1);
    EXPECT_EQ(&copy.getActor(), bob.getObjectPointer());
    // Drawing on the copy must leave the source with its single stroke.
    addStroke(copy, { { 1, 1 }, { 2, 2 } });
    EXPECT_EQ(bob->getFrame(1, 0).getSize(), 1);

    // The duplicate is now the shown frame, so the new one follows it at index 3 of the same
    // movement.
    actions().newFrame();
    ASSERT_EQ(bob->getSequenceAt(1).getFrameCount(), 4);
    EXPECT_TRUE(shows(1, 3));
    Tape& fresh = bob->getFrame(1, 3);
    EXPECT_EQ(fresh.getSize(), 0);
    EXPECT_EQ(fresh.isActorTape(), 1);
    // Shown on the same page as the movement's other frames.
    EXPECT_EQ(fresh.getPageSize(), KGraphicSize(400, 300));
    EXPECT_EQ(bob->getSequenceAt(0).getFrameCount(), 2);
}

// Remove takes the movement by its place in the list, also when another
// has its name; the last one removed leaves an empty Movement1.
TEST_F(MovementCommandsTest, RemoveTakesTheChosenMovementByItsPlace)
{
    // The index shown at the start, the index chosen in the selector, the answer to the question,
    // and the names and question expected.
    struct Case {
        const char* what;
        std::vector<std::string> before;
        int32_t shown;
        int32_t chosen;
        platform::MessageBoxButton answer;
        std::vector<std::string> after;
        std::string question; // empty: none asked
    };
    const Case cases[] = {
        { "the second of two namesakes", { "Movement1", "Walk", "Walk" }, 0, 2, platform::MessageBoxButton::Yes,
            { "Movement1", "Walk" }, "Are you sure you want to delete Movement \"Walk\"?" },
        { "the shown one", { "Run", "Walk" }, 1, 1, platform::MessageBoxButton::Yes, { "Run" },
            "Are you sure you want to delete Movement \"Walk\"?" },
        { "the only one", { "Walk" }, 0, 0, platform::MessageBoxButton::Yes, { "Movement1" },
            "Are you sure you want to delete Movement \"Walk\"?" },
        { "answered No", { "Run", "Walk" }, 0, 1, platform::MessageBoxButton::No, { "Run", "Walk" },
            "Are you sure you want to delete Movement \"Walk\"?" },
        { "an index past the end", { "Run", "Walk" }, 0, 2, platform::MessageBoxButton::Yes, { "Run", "Walk" },
            "" },
        { "a negative index", { "Run", "Walk" }, 0, -1, platform::MessageBoxButton::Yes, { "Run", "Walk" }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bob = new Actor();
        bob->setName(KString("Bob"));
        giveMovements(c.before);
        // Marks the last movement. Where it is the only one, the empty frame expected after its
        // removal cannot be the old frame left in place.
        addStroke(bob->getFrame(static_cast<int32_t>(c.before.size()) - 1, 0), { { 1, 2 }, { 3, 4 } });
        // Addresses of the movements that must survive, in order. Names cannot tell which of two
        // namesakes went: for Movement1, Walk, Walk with index 2 chosen, the first two objects
        // must remain. An index out of range matches no movement, so all are kept.
        std::vector<KThing*> kept;
        for (int32_t i = 0; i < bob->getSequenceCount(); ++i)
            if (i != c.chosen || c.answer == platform::MessageBoxButton::No)
                kept.push_back(&bob->getSequenceAt(i));
        show(c.shown, 0);
        bob->getFlags().remove(Actor::kChangedInEditor);
        // The cases with a bad index are set to answer Yes too, but as no question is asked
        // nothing may be removed.
        const bool removes = !c.question.empty() && c.answer == platform::MessageBoxButton::Yes;

        KDialogPtr selector(new KDialog());
        KBagPtr previews(new KBag());
        // The flag asks for the removing form of the selector; false gives the one that changes
        // the shown movement.
        ASSERT_TRUE(actions().prepareMovementSelector(*selector, true, *previews));
        stopPreviews(*previews);
        EXPECT_EQ(variable(*selector, "Action"), "Remove Movement");
        EXPECT_EQ(text(selector->getTitle()), "Remove Movement");
        setIndex(*selector, "SpriteIndex", c.chosen);
        // Has to exist before OK is pressed, since the press itself raises the question.
        MessageBoxAnswerer boxes(c.answer);
        pressOK(*selector);

        ASSERT_EQ(boxes.boxes().size(), c.question.empty() ? 0u : 1u);
        if (!c.question.empty()) {
            EXPECT_EQ(boxes.boxes()[0].caption, "Tessuma");
            EXPECT_EQ(boxes.boxes()[0].text, c.question);
        }
        EXPECT_EQ(names(), c.after);
        // Where the only movement was removed, kept is empty while the actor still has one
        // movement, so its contents are checked instead of its identity.
        if (c.before.size() > 1 || !removes) {
            ASSERT_EQ(static_cast<size_t>(bob->getSequenceCount()), kept.size());
            for (size_t i = 0; i < kept.size(); ++i)
                EXPECT_EQ(&bob->getSequenceAt(static_cast<int32_t>(i)), kept[i]) << i;
        } else {
            ASSERT_EQ(bob->getSequenceAt(0).getFrameCount(), 1);
            EXPECT_EQ(bob->getFrame(0, 0).getSize(), 0);
            EXPECT_EQ(bob->getFrame(0, 0).isActorTape(), 1);
        }
        EXPECT_EQ(changed(), removes);
        // A removal shows the first frame of the first movement, even if the one shown before was
        // not removed. Without a removal the view stays where it was.
        if (removes)
            EXPECT_TRUE(shows(0, 0));
        else
            EXPECT_TRUE(shows(c.shown, 0));
    }
}

// The movement selector starts on the shown movement, itself and not the
// first of its name, with one playing preview a movement.
TEST_F(MovementCommandsTest, EditOtherMovementStartsOnTheShownOneAndShowsTheChosen)
{
    // Index 2 shares its name with index 0, so a selector that looked the shown movement up by
    // name would start on 0.
    giveMovements({ "Walk", "Run", "Walk" }, 1);
    // Run gets a play mode and a second frame of its own, so that previews mixed up or built from
    // one movement are noticed.
    bob->getSequenceAt(1).setPlayMode(ActorSequence::kOnceReverse);
    bob->getSequenceAt(1).appendFrame(*new Tape());
    bob->getSequenceAt(1).getFrameAt(1).setActorTape(1);
    show(2, 0);
    bob->getFlags().remove(Actor::kChangedInEditor);

    KDialogPtr selector(new KDialog());
    KBagPtr previews(new KBag());
    ASSERT_TRUE(actions().prepareMovementSelector(*selector, false, *previews));
    EXPECT_EQ(index(*selector, "SpriteIndex"), 2);
    EXPECT_EQ(variable(*selector, "Selection"), "Walk");
    EXPECT_EQ(variable(*selector, "Action"), "Change Movement");
    EXPECT_EQ(text(selector->getTitle()), "Change Movement");
    ASSERT_EQ(previews->getSize(), 3);
    const int32_t frames[] = { 1, 2, 1 };
    for (int32_t i = 0; i < 3; ++i) {
        const Actor& preview = static_cast<Actor&>(previews->getAt(i));
        EXPECT_EQ(preview.getImages().getSize(), frames[i]) << i;
        EXPECT_EQ(preview.getPlayMode(), bob->getSequenceAt(i).getPlayMode()) << i;
    }
    stopPreviews(*previews);

    // Cancel changes nothing; OK shows the chosen movement's first frame.
    setIndex(*selector, "SpriteIndex", 1);
    // The chosen index is already 1 here, so the unchanged view shows that Cancel ignores it. The
    // same selector then still takes an OK.
    pressOK(*selector, KDialog::CancelPressed);
    EXPECT_TRUE(shows(2, 0));
    pressOK(*selector);
    EXPECT_TRUE(shows(1, 0));
    // Looking at another movement is not an edit.
    EXPECT_FALSE(changed());
}

// The frame selector starts on the shown frame; choosing the third shows
// index 2; an index the movement has not is ignored.
TEST_F(MovementCommandsTest, EditOtherFrameStartsOnTheShownFrameAndShowsTheChosen)
{
    giveMovements({ "Walk" }, 3);
    show(0, 1);

    KDialogPtr selector(new KDialog());
    KBagPtr images(new KBag());
    ASSERT_TRUE(actions().prepareFrameSelector(*selector, *images));
    // Index 1 is the second frame, the one shown, so a selector that always starts on the first
    // frame fails.
    EXPECT_EQ(index(*selector, "ImageIndex"), 1);
    EXPECT_EQ(variable(*selector, "Action"), "Change Frame");
    EXPECT_EQ(text(selector->getTitle()), "Change Frame");
    EXPECT_EQ(images->getSize(), 3);

    setIndex(*selector, "ImageIndex", 2);
    pressOK(*selector);
    EXPECT_TRUE(shows(0, 2));

    // The three frames have indices 0 to 2, so 3 is the first index past the end; the view must
    // stay on 2 from the choice before.
    setIndex(*selector, "ImageIndex", 3);
    pressOK(*selector);
    EXPECT_TRUE(shows(0, 2));
}

// The background commands set the window's mode; Stretch only switches
// between the custom picture's two fits; Custom Image stretches as the
// Stretch item starts, checked.
TEST_F(MovementCommandsTest, BackgroundModesAndStretch)
{
    const std::filesystem::path picture = folder / "Back.BMP";
    writeHalves(picture, 4, 4, 0xFF0000, 0x0000FF);
    // The mode set beforehand, the command, and the mode expected after it. Modes 0 to 2 are none,
    // black and white chequered; 3 tiles the custom picture and 4 stretches it.
    struct Case {
        const char* what;
        int32_t from;
        std::function<void()> command;
        int32_t to;
    };
    TumbalActions& a = actions();
    const Case cases[] = {
        { "None", 1, [&a] { a.setActorBackgroundNone(); }, 0 },
        { "Black Chequered", 0, [&a] { a.setActorBackgroundBlackChequered(); }, 1 },
        { "White Chequered", 4, [&a] { a.setActorBackgroundWhiteChequered(); }, 2 },
        { "Stretch in mode 0", 0, [&a] { a.toggleActorBackgroundStretch(); }, 0 },
        { "Stretch in mode 1", 1, [&a] { a.toggleActorBackgroundStretch(); }, 1 },
        { "Stretch in mode 2", 2, [&a] { a.toggleActorBackgroundStretch(); }, 2 },
        { "Stretch in mode 3", 3, [&a] { a.toggleActorBackgroundStretch(); }, 4 },
        { "Stretch in mode 4", 4, [&a] { a.toggleActorBackgroundStretch(); }, 3 },
        { "Custom Image", 1,
            [&picture, &a] {
                // Answers the file dialog for this command; the request count proves that the
                // command asked exactly once.
                DialogAnswerer answer(DialogAnswerer::Answer { true, picture.string() });
                a.selectActorBackgroundImage();
                ASSERT_EQ(answer.requests().size(), 1u);
            },
            4 },
        { "Custom Image of a file that holds no picture", 3,
            [this, &a] {
                // Begins with the letters of a BMP but has no valid header. The temporary stream
                // closes with the statement, so the text is on disk before the command reads it.
                std::ofstream(folder / "Broken.BMP") << "BM not a picture";
                DialogAnswerer answer(DialogAnswerer::Answer { true, (folder / "Broken.BMP").string() });
                a.selectActorBackgroundImage();
            },
            3 },
        { "Custom Image cancelled", 2,
            [&a] {
                DialogAnswerer cancel;
                a.selectActorBackgroundImage();
            },
            2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case sets its own starting mode, so a mode left by the case before does not
        // matter.
        window().setActorBackgroundMode(c.from);
        c.command();
        EXPECT_EQ(window().getActorBackgroundMode(), c.to);
    }
    // Checked after the loop on purpose: the broken file and the cancelled dialog came after the
    // good picture and must not have replaced or dropped it.
    ASSERT_TRUE(window().hasActorBackgroundImage());
    EXPECT_EQ(window().getActorBackgroundImage().getSize(), KGraphicSize(4, 4));

    // The frame shown is redrawn at once; its 400 x 300 page has the
    // area's corner at (40, 30).
    const std::pair<void (TumbalActions::*)(), uint32_t> redrawn[] = {
        { &TumbalActions::setActorBackgroundWhiteChequered, 0xFFFFFF },
        { &TumbalActions::setActorBackgroundNone, 0x000000 },
        { &TumbalActions::setActorBackgroundBlackChequered, 0x1C1C1C },
    };
    // From the second command on, the expected colour differs from the one before it, so a page
    // that was not redrawn would show the old colour and fail. No redraw is requested here, unlike
    // in the next test.
    for (const auto& [command, corner] : redrawn) {
        (actions().*command)();
        EXPECT_EQ(pixel(40, 30), corner);
    }
}

// What the page shows behind a 640 x 480 frame in each mode: the picture
// in the 320 x 240 area in the middle, black around it, the two guide
// frames; the story's own page gets none of it.
TEST_F(MovementCommandsTest, TheModeIsDrawnBehindTheFrame)
{
    const std::filesystem::path picture = folder / "Back.BMP";
    writeHalves(picture, 4, 4, 0xFF0000, 0x0000FF);
    {
        DialogAnswerer answer(DialogAnswerer::Answer { true, picture.string() });
        actions().selectActorBackgroundImage();
    }
    ASSERT_TRUE(window().hasActorBackgroundImage());
    // The page is enlarged before show(), and the assertion below makes sure the window has taken
    // over the new size. The area's corner follows from it: (640 - 320) / 2 = 160 and (480 - 240)
    // / 2 = 120.
    bob->getFrame(0, 0).setPageWidth(640);
    bob->getFrame(0, 0).setPageHeight(480);
    show(0, 0);
    ASSERT_EQ(page().getSize(), KGraphicSize(640, 480));
    // The area starts at (160, 120); the chequer squares are 8 wide, the
    // picture's halves 2 wide when tiled and 160 when stretched.
    struct Case {
        int32_t mode;
        // Colours at those x positions, the first three on row 120 and the last on row 300.
        uint32_t at160, at162, at168, at400;
    };
    // In modes 1 and 2, x 168 is 8 into the area and so in the second square, while (400, 300) is
    // 240 and 180 in, squares 30 and 22, an even sum and so the first shade again. Tiled, x 162 is
    // column 2 of 4 and blue, and 168 starts a new tile in red. Stretched, the halves meet at x
    // 320, so of these points only 400 is blue.
    const Case cases[] = {
        { 0, 0x000000, 0x000000, 0x000000, 0x000000 },
        { 1, 0x1C1C1C, 0x1C1C1C, 0x484848, 0x1C1C1C },
        { 2, 0xFFFFFF, 0xFFFFFF, 0xCCCCCC, 0xFFFFFF },
        { 3, 0xFF0000, 0x0000FF, 0xFF0000, 0xFF0000 },
        { 4, 0xFF0000, 0xFF0000, 0xFF0000, 0x0000FF },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        window().setActorBackgroundMode(c.mode);
        // Requested here because the mode was set on the window directly, not through a command.
        tape().redrawCurrentPage();
        EXPECT_EQ(pixel(160, 120), c.at160);
        EXPECT_EQ(pixel(162, 120), c.at162);
        EXPECT_EQ(pixel(168, 120), c.at168);
        EXPECT_EQ(pixel(400, 300), c.at400);
        // On the page but outside the area, so black even with a picture or chequers.
        EXPECT_EQ(pixel(40, 40), 0x000000u);
        // One pixel left of the area runs the green guide frame, and the red one passes further
        // out at x 79. Both are expected in every mode, including 0.
        EXPECT_EQ(pixel(159, 240), 0x00FF00u);
        EXPECT_EQ(pixel(79, 240), 0xFF0000u);
    }

    // The story, shown again, is drawn on black.
    window().setActorBackgroundMode(2);
    window().endEditActor();
    tape().redrawCurrentPage();
    for (int16_t x : { 0, 150, 160, 200 })
        EXPECT_EQ(pixel(x, 150), 0x000000u) << x;
}

// Outside actor editing the commands leave everything alone.
TEST_F(MovementCommandsTest, OutsideActorEditingNothingChanges)
{
    // Gives the flip commands something to move, so that unchanged strokes mean they did nothing.
    addStroke(bob->getFrame(0, 0), { { 10, 10 }, { 20, 20 } });
    window().endEditActor();
    const Strokes before = strokesOf(bob->getFrame(0, 0));
    for (void (TumbalActions::*command)() :
        { &TumbalActions::newMovement, &TumbalActions::duplicateMovement, &TumbalActions::flipMovementHorizontally,
            &TumbalActions::flipFrameVertically, &TumbalActions::newFrame, &TumbalActions::duplicateFrame })
        (actions().*command)();
    EXPECT_EQ(names(), std::vector<std::string> { "Movement1" });
    EXPECT_EQ(bob->getSequenceAt(0).getFrameCount(), 1);
    EXPECT_EQ(strokesOf(bob->getFrame(0, 0)), before);
    KDialogPtr selector(new KDialog());
    KBagPtr list(new KBag());
    // Without an edited actor the prepare calls refuse and leave the dialog empty, so there is no
    // receiver that an OK could reach.
    EXPECT_FALSE(actions().prepareMovementSelector(*selector, true, *list));
    EXPECT_FALSE(actions().prepareFrameSelector(*selector, *list));
    EXPECT_EQ(selector->getObjects().getSize(), 0);
}

}
