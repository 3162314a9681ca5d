/*
 * Drives the image, sprite, string and frame-removal selectors through real windows and checks
 * what they show, store and change. Most tests set variables and contents on a dialog first, open
 * it, pump messages, act on it with clicks or direct list selection, and then read the dialog's
 * variables, the main window or a recording receiver. The order matters because the dialogs take
 * their starting selection at open. State that outlives a single dialog, namely the remembered
 * frames, the edited actor in the main window and the clock, is put back between tests by SetUp
 * and releaseSupports.
 */
#include "ElementDialogFixture.h"
#include "LaterAction.h"

#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/dialogs/FrameRemoveDialog.h"
#include "app/dialogs/ImageSelectorDialog.h"
#include "app/dialogs/SpriteSelectorDialog.h"
#include "app/dialogs/StringSelectorDialog.h"
#include "app/tape/Stroke.h"
#include "core/KStringBag.h"
#include "core/KVariable.h"
#include "graphics/KAlphaImage.h"
#include "kernel/KEvent.h"
#include "platform/Clock.h"
#include "widgets/KImageIGO.h"
#include "widgets/KListArrangementIGO.h"

#include <optional>

using namespace elementtest;

namespace {

// What the selectors post: the event types and the index the dialog
// held when each arrived.
class Receiver : public KThing {
public:
    // Entries in types and indexes are pushed in pairs, so the same position in both belongs to
    // one event. Comparing the whole vectors therefore also proves that exactly one event was
    // posted.
    std::vector<int32_t> types;
    std::vector<int32_t> indexes;
    // The dialog variable read at each event; it has to be a short, as putShort stores it.
    const char* name = "ImageIndex";
    bool handleEvent(KEvent& E) override
    {
        types.push_back(E.getType());
        auto* dialog = E.hasTarget() ? dynamic_cast<KDialog*>(&E.getTarget()) : nullptr;
        // The index is read while the event is being handled, so it shows what the dialog had
        // stored before it posted. -99 marks an event without a dialog as its target, which cannot
        // be confused with the -1 that stands for no selection.
        indexes.push_back(dialog ? ImageSelectorDialog::shortOf(*dialog, name) : -99);
        return true;
    }
};

// Hands back a bare new object; each caller puts it into a KAlphaImagePtr at once, which then
// looks after its lifetime.
KAlphaImage* picture(int16_t W, int16_t H)
{
    auto* image = new KAlphaImage();
    image->create(KGraphicSize(W, H));
    return image;
}

// Stores the value as a 16-bit variable, which is how the selectors' index variables are given
// here before open.
void putShort(KDialog& D, const char* Name, int16_t V)
{
    KVariablePtr value(new KVariable(V));
    D.setVariable(KString(Name), *value);
}

KImageIGO& row(KListBoxControl& L, int32_t I)
{
    return static_cast<KImageIGO&>(L.getListArrangement().getIGO(I));
}

// A frame told apart by how many strokes it holds.
TapePtr frameWith(int32_t Strokes)
{
    // The stroke count is the frame's identity: strokeCounts reads it back, so a list such as 1, 3
    // tells which frames survived and in what order.
    TapePtr frame(new Tape());
    frame->setActorTape(1);
    for (int32_t i = 0; i < Strokes; ++i) {
        StrokePtr s(new Stroke());
        frame->insertTapeObject(*s);
    }
    return frame;
}

// Gives one number per frame in frame order; a blank frame counts as 0 and still takes its place
// in the result.
std::vector<int32_t> strokeCounts(const ActorSequence& M)
{
    std::vector<int32_t> counts;
    for (int32_t f = 0; f < M.getFrameCount(); ++f)
        counts.push_back(M.getFrameAt(f).getSize());
    return counts;
}

// The clock the sprite test moves by hand. It is a global because the tick source is a plain
// function and can carry no state of its own.
uint32_t fakeNow = 0;
uint32_t fakeTicks() { return fakeNow; }

}

// Gives each test a fresh project and selectors with no remembered position, plus helpers that
// open an image selector or put the main window into actor editing.
class SelectorDialogsTest : public ElementDialogFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the folder and project are made on top of it. The
        // remembered frames are shared by all dialogs of a class, so without forgetting them a
        // dialog moved in one test would open displaced in the next.
        ElementDialogFixture::SetUp();
        useFolder("selectors");
        makeProject(folder.string());
        ImageSelectorDialog::frames().forget();
        FrameRemoveDialog::frames().forget();
        SpriteSelectorDialog::frames().forget();
        StringSelectorDialog::rememberedFrame().forget();
    }
    void releaseSupports() override
    {
        // A test may end early on a failed assertion with an actor still being edited, so the
        // clean-up is done here as well as in the tests. The window leaves actor editing before
        // its movement and actor are taken away.
        if (TumbalWindow::existsTumbalWindow()) {
            window().setWindowMode(TumbalWindow::StoryEditing);
            window().resetActorSequence();
            window().resetActor();
        }
        // Goes back to the normal clock even when a test stopped halfway, so that no later test
        // runs on the frozen fakeNow.
        platform::setTickSource(nullptr);
    }

    // An image selector over Count pictures, "ImageIndex" Index, opened.
    static ImageSelectorDialogPtr openImages(int32_t Count, int16_t Index, Receiver* R)
    {
        ImageSelectorDialogPtr dialog(new ImageSelectorDialog());
        // The index and the images have to be in place before open, which picks the selected row
        // from them. Index may lie outside the pictures on purpose; the dialog then opens with
        // nothing selected.
        putShort(*dialog, "ImageIndex", Index);
        KVariablePtr action(new KVariable(KString("Change Frame")));
        dialog->setVariable(KString("Action"), *action);
        if (R)
            dialog->addObject(*R);
        KBagPtr images(new KBag());
        for (int32_t i = 0; i < Count; ++i) {
            // Widths grow with the row, 40, 60, 80 and so on at a height of 30, so no two pictures
            // in a bag have the same proportions.
            KAlphaImagePtr p(picture(static_cast<int16_t>(40 + 20 * i), 30));
            images->append(*p);
        }
        dialog->setImages(*images);
        dialog->open(OpenAndShow);
        pump();
        return dialog;
    }

    // An actor of one movement whose frames hold 1, 2, ... Count strokes,
    // edited in the main window at frame Current.
    static ActorPtr editActor(int32_t Count, int32_t Current)
    {
        ActorPtr actor(new Actor());
        ActorSequence& movement = actor->getSequenceAt(0);
        // The movement is emptied first so that its frames are exactly the ones added below,
        // whatever a new actor starts with. With a Count of 4 the stroke counts are 1, 2, 3, 4.
        movement.getFrames().removeAll();
        for (int32_t f = 0; f < Count; ++f) {
            TapePtr frame = frameWith(f + 1);
            frame->setActor(*actor);
            movement.appendFrame(*frame);
        }
        window().setActor(*actor);
        window().setActorSequence(movement);
        // Current is not checked against Count: one case passes 5 with two frames to get a remover
        // that opens with no row selected.
        window().setCurrentFrame(Current);
        window().setWindowMode(TumbalWindow::ActorEditing);
        // Comes last, because the steps before it may touch the flag; from here on a set flag is
        // the dialog's doing.
        window().clearActorModified();
        return actor;
    }
};

// The index given at open comes back from an untouched OK; a row picked
// by the user comes back instead; none selected gives -1. Cancel posts
// type 4 and leaves the index as it was.
TEST_F(SelectorDialogsTest, TheImageSelectorReportsTheChosenRowToItsReceiver)
{
    // An empty clickRow leaves the list alone, which differs from clicking row 0. selectedAtOpen
    // is the list's row before any click, and reported is the variable's value when the event
    // arrives.
    struct Case {
        const char* name;
        int32_t images;
        int16_t index;
        std::optional<int32_t> clickRow;
        bool ok;
        int32_t selectedAtOpen;
        int32_t reported;
    };
    // Index 5 over three pictures matches no row, so both the selection and the report are -1. In
    // the cancelled case the click does move the selection to row 0, yet the receiver still reads
    // 2, because only OK writes the selection back.
    const Case cases[] = {
        { "untouched OK", 4, 2, std::nullopt, true, 2, 2 },
        { "row clicked", 4, 0, 1, true, 0, 1 },
        { "index beyond the rows", 3, 5, std::nullopt, true, -1, -1 },
        { "empty bag", 0, 0, std::nullopt, true, -1, -1 },
        { "cancelled", 4, 2, 0, false, 2, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KThingPtr holder(new Receiver());
        auto& receiver = static_cast<Receiver&>(*holder);
        ImageSelectorDialogPtr dialog = openImages(c.images, c.index, &receiver);
        ASSERT_TRUE(dialog->isOpen());
        EXPECT_EQ(dialog->getList().getItemCount(), c.images);
        EXPECT_EQ(dialog->getSelection(), c.selectedAtOpen);
        // The press lands in the middle of the row: 10 to the list, 2 for its inset, the rows
        // before it, then half a row. With rows 128 wide, row 1 is pressed at x = 10 + 2 + 128 +
        // 64 = 204 and y = 40 + 2 + 64 = 106.
        if (c.clickRow) {
            // The strip starts at the list's left edge inside its inset.
            pressAt(*dialog, 10 + 2 + ImageSelectorDialog::kRowSide * *c.clickRow + 64, 40 + 2 + 64);
            EXPECT_EQ(dialog->getSelection(), *c.clickRow);
        }
        click(c.ok ? dialog->getOKButton() : dialog->getCancelButton());
        pump();
        EXPECT_FALSE(dialog->isOpen());
        EXPECT_EQ(
            receiver.types, std::vector<int32_t>({ c.ok ? KDialog::OKPressed : KDialog::CancelPressed }));
        EXPECT_EQ(receiver.indexes, std::vector<int32_t>({ c.reported }));
        // The pictures go with the closed dialog.
        EXPECT_FALSE(dialog->hasImages());
    }
}

// Rows stand side by side, 128 wide and as high as the list lets them,
// each picture fitted inside the margin with its proportions kept, and
// the list's rows are not dragged about.
TEST_F(SelectorDialogsTest, TheImageRowsStandSideBySideAndFitTheirPictures)
{
    ImageSelectorDialogPtr dialog = openImages(3, 0, nullptr);
    KListBoxControl& list = dialog->getList();
    EXPECT_EQ(list.getOrientation(), 0);
    EXPECT_FALSE(list.getListArrangement().getOptions().isSet(KListArrangementIGO::ReorderOption));
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        KImageIGO& r = row(list, i);
        EXPECT_EQ(r.getSize().getWidth(), 128);
        // Only a lower bound, as the height follows the list while the width is fixed.
        EXPECT_GE(r.getSize().getHeight(), 128);
        EXPECT_EQ(r.getMargin(), 12);
        EXPECT_EQ(r.getPlacement(), KImageIGO::FittedCentred);
        EXPECT_EQ(r.getPosition().getX(), 128 * i);
        EXPECT_EQ(r.getPosition().getY(), 0);
        // Addresses are compared, not pixels: the three states share one image object, and it is
        // the very one in the dialog's bag.
        EXPECT_EQ(&r.getNormalImage(), &r.getPressedImage());
        EXPECT_EQ(&r.getNormalImage(), &r.getRolloverImage());
        EXPECT_EQ(&r.getNormalImage(), &dialog->getImages().getAt(i));
    }
    dialog->close();
}

// The next selector opens where the last was left at OK.
TEST_F(SelectorDialogsTest, TheNextImageSelectorOpensWhereTheLastWasClosed)
{
    ImageSelectorDialogPtr first = openImages(1, 0, nullptr);
    // The frame is shifted by 40 and 30 with its size untouched, so the width checked on the
    // second dialog shows that only the position differs from a first opening.
    KGraphicRectangle moved = first->getFrameRectangle();
    moved.setX(static_cast<int16_t>(moved.getX() + 40));
    moved.setY(static_cast<int16_t>(moved.getY() + 30));
    first->setFrameRectangle(moved);
    click(first->getOKButton());
    ImageSelectorDialogPtr second = openImages(1, 0, nullptr);
    EXPECT_EQ(second->getFrameRectangle().getX(), moved.getX());
    EXPECT_EQ(second->getFrameRectangle().getY(), moved.getY());
    EXPECT_EQ(second->getFrameRectangle().getWidth(), 500);
    second->close();
}

// Frames removed from the working copy reach the movement only by OK;
// after each removal the list shows what is left and selects again the
// frame that was current at open, or nothing once it is gone.
TEST_F(SelectorDialogsTest, TheFrameRemoverChangesTheMovementOnlyOnOK)
{
    // Each removal is a row number in the list as it stands at that moment, already shortened by
    // the earlier ones; -1 clears the selection before Remove is pressed. rowsLeft and movement
    // hold stroke counts, not indexes.
    struct Case {
        const char* name;
        int32_t frames;
        int32_t current;
        std::vector<int32_t> removals;
        bool ok;
        std::vector<int32_t> rowsLeft;
        int32_t selectedAfter;
        std::vector<int32_t> movement;
    };
    // Selection after a removal goes by the index that was current at open. Frames 1, 2, 3, 4 with
    // index 1 become 1, 2, 3 and then 1, 3, and row 1 is selected, now the frame of 3 strokes.
    // With two frames and index 1 removed, no row 1 is left, hence -1. Removing every frame leaves
    // one blank frame, counted as 0.
    const Case cases[] = {
        { "3 then 1, Cancel", 4, 1, { 3, 1 }, false, { 1, 3 }, 1, { 1, 2, 3, 4 } },
        { "3 then 1, OK", 4, 1, { 3, 1 }, true, { 1, 3 }, 1, { 1, 3 } },
        { "the current one, which then is gone", 2, 1, { 1 }, true, { 1 }, -1, { 1 } },
        { "every frame", 2, 0, { 0, 0 }, true, { 0 }, 0, { 0 } },
        { "nothing selected removes nothing", 2, 5, { -1 }, true, { 1, 2 }, -1, { 1, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxAnswerer boxes;
        ActorPtr actor = editActor(c.frames, c.current);
        ActorSequence& movement = window().getActorSequence();
        // The addresses of the frames before the dialog opens. After Cancel the movement must hold
        // these same objects, which equal stroke counts alone would not prove.
        std::vector<Tape*> before;
        for (int32_t f = 0; f < movement.getFrameCount(); ++f)
            before.push_back(&movement.getFrameAt(f));
        // The dialog is given no actor; it works on the movement the main window is editing, so
        // editActor has to run before it.
        FrameRemoveDialogPtr dialog(new FrameRemoveDialog());
        dialog->open(OpenAndShow);
        pump();
        ASSERT_TRUE(dialog->isOpen());
        EXPECT_EQ(dialog->getList().getItemCount(), c.frames);
        for (int32_t r : c.removals) {
            if (r >= 0)
                dialog->getList().selectItem(r);
            else
                dialog->getList().getListArrangement().deselectAll();
            click(dialog->getRemoveButton());
        }
        EXPECT_EQ(strokeCounts(dialog->getWorkingCopy()), c.rowsLeft);
        EXPECT_EQ(dialog->getList().getItemCount(), static_cast<int32_t>(c.rowsLeft.size()));
        EXPECT_EQ(dialog->getSelection(), c.selectedAfter);
        click(c.ok ? dialog->getOKButton() : dialog->getCancelButton());
        EXPECT_FALSE(dialog->isOpen());
        EXPECT_EQ(strokeCounts(movement), c.movement);
        // OK marks the actor as modified even in the case where nothing was removed; Cancel leaves
        // the flag clear.
        EXPECT_EQ(window().isActorModified(), c.ok);
        EXPECT_TRUE(boxes.boxes().empty());
        if (c.ok) {
            // Editing starts again on the first frame of what is left.
            EXPECT_EQ(window().getCurrentFrame(), 0);
            EXPECT_EQ(&window().getTape(), &movement.getFrameAt(0));
            EXPECT_EQ(window().getWindowMode(), TumbalWindow::ActorEditing);
            for (int32_t f = 0; f < movement.getFrameCount(); ++f)
                EXPECT_NE(movement.getFrameAt(f).isActorTape(), 0);
        } else {
            for (int32_t f = 0; f < movement.getFrameCount(); ++f)
                EXPECT_EQ(&movement.getFrameAt(f), before[size_t(f)]);
        }
        // Each case starts from a window without an actor, so nothing of this pass can reach the
        // next one.
        window().resetActorSequence();
        window().resetActor();
    }
}

// The Remove button stands left of the standard buttons, centred on
// them; the dialog says what it does and the variables say the same.
TEST_F(SelectorDialogsTest, TheFrameRemoverShowsItsButtonBesideOKAndCancel)
{
    ActorPtr actor = editActor(2, 0);
    FrameRemoveDialogPtr dialog(new FrameRemoveDialog());
    dialog->open(OpenAndShow);
    pump();
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_TRUE(dialog->isVisible());
    auto& ok = dynamic_cast<KControl&>(dialog->getOKButton());
    auto& cancel = dynamic_cast<KControl&>(dialog->getCancelButton());
    // The order of OK and Cancel is not assumed; whichever stands further left is the one Remove
    // is measured against, with a gap of 14 between them.
    KControl& leftmost = ok.getLeft() < cancel.getLeft() ? ok : cancel;
    KPushButtonControl& remove = dialog->getRemoveButton();
    EXPECT_EQ(remove.getLeft() + remove.getWidth() + 14, leftmost.getLeft());
    EXPECT_EQ(remove.getTop() + remove.getHeight() / 2, leftmost.getTop() + leftmost.getHeight() / 2);
    EXPECT_EQ(text(dialog->getTitle()), "Remove Frame");
    EXPECT_EQ(text(dialog->getMessage().getText()), "Select Frame To Remove:");
    KVariablePtr action;
    ASSERT_TRUE(dialog->getVariable(KString("Action"), action));
    EXPECT_EQ(text(action->getString()), "Remove Frame");
    dialog->close();
}

// The command is tried first with no actor edited, where no dialog may appear, and then with frame
// 2 of three current, which must be the row selected at open.
TEST_F(SelectorDialogsTest, TheFrameRemoverOpensFromItsCommandOnlyWhileAnActorIsEdited)
{
    TumbalActions::getTumbalActions().removeFrame();
    pump();
    EXPECT_EQ(front<FrameRemoveDialog>(), nullptr);
    ActorPtr actor = editActor(3, 2);
    TumbalActions::getTumbalActions().removeFrame();
    pump();
    FrameRemoveDialog* opened = front<FrameRemoveDialog>();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getList().getItemCount(), 3);
    EXPECT_EQ(opened->getSelection(), 2);
    closeDialogs();
}

// Goes round the command and opens the dialog directly, so it is the dialog itself that must
// refuse to open.
TEST_F(SelectorDialogsTest, TheFrameRemoverOpensNothingWithoutAnEditedActor)
{
    FrameRemoveDialogPtr dialog(new FrameRemoveDialog());
    dialog->open(OpenAndShow);
    pump();
    EXPECT_FALSE(dialog->isOpen());
}

// Each movement plays in its row at its own speed and play mode, on the
// test's clock; closing stops them all and the idle task goes.
TEST_F(SelectorDialogsTest, TheSpriteSelectorPlaysEachMovementInItsRow)
{
    fakeNow = 500000;
    // The clock has to be replaced before playAllFrames starts the timers, or their first period
    // would be measured from the real time.
    platform::setTickSource(&fakeTicks);
    struct Movement {
        int32_t delay;
        int32_t mode;
        std::vector<int32_t> frames; // shown after each step
    };
    // The first and third rows can change at every step. The second needs more than 400 ms: three
    // steps give 303, the fourth 404, so it shows frame 1 from step 3 and, after 808, frame 2 at
    // step 7. The reversed one goes from frame 2 to 1 to 0 and stays there, and the static one
    // never moves.
    const Movement movements[] = {
        { 10, ActorSequence::kPlayRepeated, { 1, 2, 0, 1, 2, 0, 1, 2 } },
        { 20, ActorSequence::kPlayOnce, { 0, 0, 0, 1, 1, 1, 1, 2 } },
        { 10, ActorSequence::kOnceReverse, { 1, 0, 0, 0, 0, 0, 0, 0 } },
        { 10, ActorSequence::kStaticImage, { 0, 0, 0, 0, 0, 0, 0, 0 } },
    };
    KBagPtr sprites(new KBag());
    for (const Movement& m : movements) {
        ActorPtr preview(new Actor());
        for (int16_t f = 0; f < 3; ++f) {
            KAlphaImagePtr p(picture(static_cast<int16_t>(10 + f), 10));
            preview->addImage(*p);
        }
        preview->playAllFrames(m.delay, m.mode);
        sprites->append(*preview);
    }
    SpriteSelectorDialogPtr dialog(new SpriteSelectorDialog());
    dialog->setSprites(*sprites);
    putShort(*dialog, "SpriteIndex", 1);
    dialog->open(OpenAndShow);
    pump();
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_EQ(dialog->getSelection(), 1);
    KListBoxControl& list = dialog->getList();
    ASSERT_EQ(list.getItemCount(), 4);
    // The reversed one starts on its last frame.
    EXPECT_EQ(&row(list, 2).getNormalImage(), &static_cast<Actor&>(sprites->getAt(2)).getImages().getAt(2));
    // A timer falls due once more than its period has passed: steps of
    // 101 ms fire a 100 ms one once each and a 400 ms one every fourth.
    for (size_t step = 0; step < 8; ++step) {
        // Time moves first, then one poll has to do both jobs: fire the timers that are due and
        // bring the new frame into the row. The image addresses below would differ if the rows
        // lagged a poll behind their sprites.
        fakeNow += 101;
        app().pollEvents();
        for (size_t s = 0; s < std::size(movements); ++s) {
            SCOPED_TRACE("step " + std::to_string(step) + ", row " + std::to_string(s));
            const auto& sprite = static_cast<Actor&>(sprites->getAt(int32_t(s)));
            const int32_t expected = movements[s].frames[step];
            EXPECT_EQ(sprite.getCurrentFrame(), expected);
            EXPECT_EQ(&row(list, int32_t(s)).getNormalImage(), &sprite.getImages().getAt(expected));
            EXPECT_EQ(&row(list, int32_t(s)).getPressedImage(), &sprite.getImages().getAt(expected));
        }
    }
    // Row 3 differs from the 1 given at open, so the variable read after closing can only come
    // from OK storing the list's selection.
    list.selectItem(3);
    click(dialog->getOKButton());
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(ImageSelectorDialog::shortOf(*dialog, "SpriteIndex"), 3);
    EXPECT_FALSE(app().getIdleTasks().has(*dialog));
    for (int32_t s = 0; s < sprites->getSize(); ++s)
        EXPECT_FALSE(static_cast<Actor&>(sprites->getAt(s)).getTimer().isRunning()) << s;
}

// A selector dropped without being opened still lets go of its playing
// sprites, which its timers would otherwise keep alive and running.
TEST_F(SelectorDialogsTest, ASpriteSelectorDestroyedStopsItsSprites)
{
    // Held outside the inner block, so the actor outlives both the bag and the dialog and its
    // timer can still be asked afterwards.
    ActorPtr preview(new Actor());
    KAlphaImagePtr p(picture(10, 10));
    preview->addImage(*p);
    preview->addImage(*p);
    preview->playAllFrames(10, ActorSequence::kPlayRepeated);
    ASSERT_TRUE(preview->getTimer().isRunning());
    {
        KBagPtr sprites(new KBag());
        sprites->append(*preview);
        SpriteSelectorDialogPtr dialog(new SpriteSelectorDialog());
        dialog->setSprites(*sprites);
    }
    EXPECT_FALSE(preview->getTimer().isRunning());
    EXPECT_FALSE(preview->getTimer().hasTarget());
}

// selectString hands back the list's selected text whatever closed the
// dialog, and true only after OK; while it waits, nothing keeps the loop
// from blocking.
TEST_F(SelectorDialogsTest, SelectStringAnswersTheListsTextAndWhetherOKClosedIt)
{
    enum Closer { OK, Cancel, CloseBox };
    struct Case {
        const char* name;
        const char* preselected;
        // Counts from 1, unlike the row indexes elsewhere: 3 picks Cy out of Ann, Bob, Cy.
        long choose; // 0: leave the list alone
        Closer closer;
        bool result;
        const char* text;
    };
    const Case cases[] = {
        { "untouched OK", "Bob", 0, OK, true, "Bob" },
        { "another chosen, OK", "Bob", 3, OK, true, "Cy" },
        { "another chosen, Cancel", "Bob", 3, Cancel, false, "Cy" },
        { "close box", "Ann", 0, CloseBox, false, "Ann" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringSelectorDialogPtr dialog(new StringSelectorDialog());
        KStringBag names;
        for (const char* n : { "Ann", "Bob", "Cy" })
            names.append(n);
        dialog->setStrings(names);
        dialog->setTitle(KString("Edit Actor"));
        dialog->setLabel(KString("Select Actor:"));
        bool mayBlock = false;
        KThingPtr later;
        // selectString does not return until the dialog closes, so the user's part is set up
        // beforehand to run from a timer inside that wait. The lambda refers to locals of this
        // pass, which is why the timer is stopped before they go.
        KTimerPtr timer = runLater(later, 20, [&] {
            int32_t limit = 0;
            // Asked while the dialog is waiting, as only then does the answer tell whether the
            // loop could block; the limit it fills in is not used.
            mayBlock = app().getWaitTime(limit);
            if (c.choose)
                choose(dialog->getList(), c.choose);
            if (c.closer == CloseBox)
                platform::synthetic::sendClose(dialog->getNativeWindow());
            else
                press(c.closer == OK ? dialog->getOKButton() : dialog->getCancelButton());
        });
        // Goes in as the text to select and comes back as the list's selected text, so after
        // choosing Cy and pressing Cancel it holds Cy although the result is false.
        KString chosen(c.preselected);
        const bool result = dialog->selectString(chosen);
        timer->stop();
        EXPECT_FALSE(dialog->isOpen());
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(text(chosen), c.text);
        EXPECT_TRUE(mayBlock);
        EXPECT_EQ(text(dialog->getTitle()), "Edit Actor");
        KVariablePtr selection;
        // Selection exists only after OK, and NewValue is not set by this way of opening at all; a
        // selector opened without waiting sets both.
        EXPECT_EQ(dialog->getVariable(KString("Selection"), selection), c.result);
        if (c.result) {
            EXPECT_EQ(text(selection->getString()), c.text);
        }
        EXPECT_FALSE(dialog->hasVariable(KString("NewValue")));
    }
}

// Opened without waiting, its OK leaves the text for a receiver in both
// variables.
TEST_F(SelectorDialogsTest, AStringSelectorOpenedWithoutWaitingLeavesTheTextInItsVariables)
{
    StringSelectorDialogPtr dialog(new StringSelectorDialog());
    KStringBag names;
    names.append("Ann");
    names.append("Bob");
    dialog->setStrings(names);
    // No title was set here, so this is the dialog's own default.
    EXPECT_EQ(text(dialog->getTitle()), "Select String:");
    dialog->getList().selectItem(KString("Bob"));
    dialog->open(OpenAndShow);
    pump();
    click(dialog->getOKButton());
    EXPECT_FALSE(dialog->isOpen());
    for (const char* name : { "Selection", "NewValue" }) {
        KVariablePtr value;
        ASSERT_TRUE(dialog->getVariable(KString(name), value)) << name;
        EXPECT_EQ(text(value->getString()), "Bob") << name;
    }
}

// The Actors menu's commands open the real selectors over the edited
// actor, starting on what the window shows; a row clicked and OK reach
// the command library's receiver, Cancel changes nothing, and the
// movements stop playing once their selector is gone.
TEST_F(SelectorDialogsTest, TheMovementAndFrameCommandsGoOnWithTheRowChosenInTheirSelector)
{
    enum Command { ChangeFrame, ChangeMovement, RemoveMovement };
    // rows, selectedAtOpen and click describe the selector's list; the last three fields describe
    // the actor and the main window after it has closed.
    struct Case {
        const char* name;
        Command command;
        int32_t rows;
        int32_t selectedAtOpen;
        int32_t click;
        bool ok;
        std::vector<std::string> movements;
        std::string shownMovement;
        int32_t shownFrame;
    };
    // Every case starts on frame 1 of Walk. Changing the movement or removing one begins again at
    // frame 0, even though removing Run leaves Walk on show; a cancelled command stays on frame 1.
    const Case cases[] = {
        { "other frame", ChangeFrame, 3, 1, 2, true, { "Walk", "Run" }, "Walk", 2 },
        { "other frame, Cancel", ChangeFrame, 3, 1, 0, false, { "Walk", "Run" }, "Walk", 1 },
        { "other movement", ChangeMovement, 2, 0, 1, true, { "Walk", "Run" }, "Run", 0 },
        { "remove a movement", RemoveMovement, 2, 0, 1, true, { "Walk" }, "Walk", 0 },
        { "remove, Cancel", RemoveMovement, 2, 0, 1, false, { "Walk", "Run" }, "Walk", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxAnswerer boxes(platform::MessageBoxButton::Yes);
        ActorPtr actor(new Actor());
        ActorSequence& walk = actor->getSequenceAt(0);
        walk.setName(KString("Walk"));
        walk.getFrames().removeAll();
        for (int32_t f = 0; f < 3; ++f)
            walk.appendFrame(*frameWith(f + 1));
        ActorSequencePtr run(new ActorSequence());
        run->setName(KString("Run"));
        run->getFrames().removeAll();
        for (int32_t f = 0; f < 2; ++f)
            run->appendFrame(*frameWith(1));
        actor->getSequences().append(*run);
        // Done after Run has joined the actor, so that one loop ties the frames of both movements
        // to it.
        for (int32_t s = 0; s < 2; ++s)
            for (int32_t f = 0; f < actor->getSequenceAt(s).getFrameCount(); ++f)
                actor->getSequenceAt(s).getFrameAt(f).setActor(*actor);
        window().startEditActor(*actor, walk, 1);
        ASSERT_EQ(window().getWindowMode(), TumbalWindow::ActorEditing);

        TumbalActions& actions = TumbalActions::getTumbalActions();
        KListBoxControl* list = nullptr;
        KBagPtr previews;
        // Keeps the dialog alive past its closing, so that it can still be asked whether it is
        // open; d is only a bare pointer.
        KDialogPtr dialog;
        if (c.command == ChangeFrame) {
            actions.changeFrame();
            pump();
            ImageSelectorDialog* d = front<ImageSelectorDialog>();
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(text(d->getMessage().getText()), "Select Frame To Edit:");
            list = &d->getList();
            dialog.setObject(*d);
        } else {
            c.command == ChangeMovement ? actions.changeMovement() : actions.removeMovement();
            pump();
            SpriteSelectorDialog* d = front<SpriteSelectorDialog>();
            ASSERT_NE(d, nullptr);
            // The bag is fetched while the selector is open, because its timers are to be checked
            // once the dialog has closed.
            ASSERT_TRUE(d->getSprites(previews));
            list = &d->getList();
            dialog.setObject(*d);
        }
        EXPECT_EQ(list->getItemCount(), c.rows);
        EXPECT_EQ(list->getSelectedIndex(), c.selectedAtOpen);
        pressAt(*dialog, 10 + 2 + ImageSelectorDialog::kRowSide * c.click + 64, 40 + 2 + 64);
        EXPECT_EQ(list->getSelectedIndex(), c.click);
        click(c.ok ? dialog->getOKButton() : dialog->getCancelButton());
        pump();
        EXPECT_FALSE(dialog->isOpen());
        std::vector<std::string> names;
        for (int32_t s = 0; s < actor->getSequenceCount(); ++s)
            names.push_back(text(actor->getSequenceAt(s).getName()));
        EXPECT_EQ(names, c.movements);
        EXPECT_EQ(text(window().getActorSequence().getName()), c.shownMovement);
        EXPECT_EQ(window().getCurrentFrame(), c.shownFrame);
        // Only the movement commands fill previews; for the frame command it stays without an
        // object.
        if (previews.hasObject()) {
            for (int32_t i = 0; i < previews->getSize(); ++i)
                EXPECT_FALSE(static_cast<Actor&>(previews->getAt(i)).getTimer().isRunning()) << i;
        }
        // Ends the editing session before the actor of this pass goes out of scope and the next
        // case starts its own.
        window().endEditActor();
    }
}
