#include "ElementDialogFixture.h"
#include "LaterAction.h"

#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/dialogs/EditSequenceParametersDialog.h"
#include "app/tape/Stroke.h"
#include "platform/Clock.h"

using namespace elementtest;

namespace {

uint32_t fakeNow = 0;
uint32_t fakeTicks() { return fakeNow; }

// An actor whose movement "Run" has Frames frames (its only one unless
// Other names a second), played by Delay and Mode.
ActorPtr actorWith(int32_t Frames, int32_t Delay, int32_t Mode, const char* Other = nullptr)
{
    ActorPtr actor(new Actor());
    ActorSequence& run = actor->getSequenceAt(0);
    run.getFrames().removeAll();
    for (int32_t f = 0; f < Frames; ++f) {
        TapePtr frame(new Tape());
        frame->setActorTape(1);
        frame->setActor(*actor);
        StrokePtr s(new Stroke());
        s->setPenSize(8);
        s->setColor(KColor(kColorRed));
        s->addPoint(int16_t(100), int16_t(100));
        s->addPoint(int16_t(160), int16_t(100 + 20 * f));
        frame->insertTapeObject(*s);
        run.appendFrame(*frame);
    }
    run.setName(KString("Run"));
    run.setDelay(Delay);
    run.setPlayMode(Mode);
    if (Other) {
        ActorSequencePtr second(new ActorSequence());
        second->setName(KString(Other));
        actor->getSequences().append(*second);
    }
    return actor;
}

struct ModeControls {
    bool repeated, onwards, reverse, bothWays;
    bool operator==(const ModeControls&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ModeControls& s)
{
    return os << (s.repeated ? "repeated " : "once ") << s.onwards << s.reverse << s.bothWays;
}

ModeControls shown(const EditSequenceParametersDialog& D)
{
    return { D.getRepeatedBox().isSelected(), D.getOnwardsButton().isSelected(),
        D.getReverseButton().isSelected(), D.getBothWaysButton().isSelected() };
}

}

class MovementParametersDialogTest : public ElementDialogFixture {
protected:
    void SetUp() override
    {
        ElementDialogFixture::SetUp();
        useFolder("movement");
        makeProject(folder.string());
        EditSequenceParametersDialog::rememberedFrame().forget();
    }
    void releaseSupports() override { platform::setTickSource(nullptr); }

    static EditSequenceParametersDialogPtr openFor(Actor& A)
    {
        EditSequenceParametersDialogPtr dialog(new EditSequenceParametersDialog());
        dialog->setActor(A);
        dialog->setSequence(A.getSequenceAt(0));
        dialog->open(OpenAndShow);
        pump();
        return dialog;
    }
    // Steps of one period and a millisecond on the test's clock: a timer
    // falls due once more than its period has passed.
    std::vector<int32_t> framesOver(EditSequenceParametersDialog& D, int32_t Steps, int32_t Period)
    {
        std::vector<int32_t> frames;
        for (int32_t i = 0; i < Steps; ++i) {
            fakeNow += uint32_t(Period + 1);
            app().pollEvents();
            frames.push_back(D.getCurrentFrame());
        }
        return frames;
    }
};

// Each play mode opens with its controls and plays the preview its way:
// once onwards stops on the last frame, once reverse and once both ways
// on the first, the repeated ones loop, the static one stands.
TEST_F(MovementParametersDialogTest, EachPlayModeShowsItsControlsAndPlaysThePreviewItsWay)
{
    struct Case {
        int32_t mode;
        ModeControls controls;
        int32_t startFrame;
        std::vector<int32_t> frames;
    };
    const Case cases[] = {
        { 1, { false, true, false, false }, 0, { 0, 0, 0, 0, 0, 0, 0, 0 } },
        { 2, { false, true, false, false }, 0, { 1, 2, 3, 3, 3, 3, 3, 3 } },
        { 3, { false, false, true, false }, 3, { 2, 1, 0, 0, 0, 0, 0, 0 } },
        { 4, { false, false, false, true }, 0, { 1, 2, 3, 2, 1, 0, 0, 0 } },
        { 5, { true, true, false, false }, 0, { 1, 2, 3, 0, 1, 2, 3, 0 } },
        { 6, { true, false, true, false }, 0, { 3, 2, 1, 0, 3, 2, 1, 0 } },
        { 7, { true, false, false, true }, 0, { 1, 2, 3, 2, 1, 0, 1, 2 } },
    };
    fakeNow = 700000;
    platform::setTickSource(&fakeTicks);
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        ActorPtr actor = actorWith(4, ActorSequence::kDefaultDelay, c.mode);
        EditSequenceParametersDialogPtr dialog = openFor(*actor);
        ASSERT_TRUE(dialog->isOpen());
        EXPECT_EQ(shown(*dialog), c.controls);
        EXPECT_EQ(dialog->getSpeedSlider().getValue(), 45);
        EXPECT_EQ(dialog->getLastFrame(), 3);
        EXPECT_EQ(text(dialog->getNameField().getText()), "Run");
        EXPECT_EQ(dialog->getCurrentFrame(), c.startFrame);
        EXPECT_TRUE(dialog->getPreviewTimer().isRunning());
        EXPECT_EQ(dialog->getPreviewTimer().getPeriod(), 100);
        EXPECT_EQ(framesOver(*dialog, 8, 100), c.frames);
        dialog->close();
        // Closed, the preview neither runs nor holds the dialog.
        EXPECT_FALSE(dialog->getPreviewTimer().isRunning());
        EXPECT_FALSE(dialog->getPreviewTimer().hasTarget());
        const int32_t at = dialog->getCurrentFrame();
        fakeNow += 1000;
        app().pollEvents();
        EXPECT_EQ(dialog->getCurrentFrame(), at);
    }
}

// The slider stands for 55 - delay: its ends give a frame every 25 ms and
// every 2500 ms, the preview starts again from its first frame, and OK
// stores the delay.
TEST_F(MovementParametersDialogTest, TheSpeedSliderSetsThePreviewsPeriodAndTheStoredDelay)
{
    struct Case {
        const char* name;
        uint32_t key; // 0: untouched
        int32_t slider;
        int32_t period;
        int32_t delay;
    };
    const Case cases[] = {
        { "untouched", 0, 45, 100, 10 },
        { "fastest", platform::VK_END, 50, 25, 5 },
        { "slowest", platform::VK_HOME, 5, 2500, 50 },
    };
    fakeNow = 900000;
    platform::setTickSource(&fakeTicks);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActorPtr actor = actorWith(4, ActorSequence::kDefaultDelay, ActorSequence::kPlayRepeated);
        EditSequenceParametersDialogPtr dialog = openFor(*actor);
        framesOver(*dialog, 2, 100);
        if (c.key) {
            key(dialog->getSpeedSlider().getSlider(), c.key);
            EXPECT_EQ(dialog->getCurrentFrame(), 0);
        }
        EXPECT_EQ(dialog->getSpeedSlider().getValue(), c.slider);
        EXPECT_EQ(dialog->getPreviewTimer().getPeriod(), c.period);
        const int32_t before = dialog->getCurrentFrame();
        fakeNow += uint32_t(c.period + 1);
        app().pollEvents();
        EXPECT_EQ(dialog->getCurrentFrame(), (before + 1) % 4);
        click(dialog->getOKButton());
        EXPECT_FALSE(dialog->isOpen());
        EXPECT_EQ(actor->getSequenceAt(0).getDelay(), c.delay);
    }
}

// The repeated box and the three direction buttons, pressed in turn: the
// buttons stay exclusive, and the preview starts again where the new mode
// starts.
TEST_F(MovementParametersDialogTest, TheModeControlsStayExclusiveAndRestartThePreview)
{
    struct Step {
        const char* press;
        ModeControls controls;
        int32_t mode;
        int32_t frame;
    };
    const Step steps[] = {
        { "reverse", { true, false, true, false }, 6, 3 },
        { "repeated", { false, false, true, false }, 3, 3 },
        { "both ways", { false, false, false, true }, 4, 0 },
        { "onwards", { false, true, false, false }, 2, 0 },
        { "onwards", { false, true, false, false }, 2, 0 },
        { "repeated", { true, true, false, false }, 5, 0 },
    };
    fakeNow = 300000;
    platform::setTickSource(&fakeTicks);
    ActorPtr actor = actorWith(4, ActorSequence::kDefaultDelay, ActorSequence::kPlayRepeated);
    EditSequenceParametersDialogPtr dialog = openFor(*actor);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press);
        framesOver(*dialog, 1, 100);
        const std::string p = s.press;
        KControl& control = p == "reverse" ? static_cast<KControl&>(dialog->getReverseButton())
            : p == "repeated"              ? static_cast<KControl&>(dialog->getRepeatedBox())
            : p == "both ways"             ? static_cast<KControl&>(dialog->getBothWaysButton())
                                           : static_cast<KControl&>(dialog->getOnwardsButton());
        click(control);
        EXPECT_EQ(shown(*dialog), s.controls);
        EXPECT_EQ(dialog->getPreviewMode(), s.mode);
        EXPECT_EQ(dialog->getCurrentFrame(), s.frame);
        EXPECT_TRUE(dialog->getPreviewTimer().isRunning());
    }
    click(dialog->getOKButton());
    EXPECT_EQ(actor->getSequenceAt(0).getPlayMode(), 5);
}

// Run modally as the command runs it: OK writes the name and the mode
// from the controls (a static movement comes back as played once), a
// name another movement has is refused and the dialog stays, another
// letter case is a new name; Cancel writes nothing.
TEST_F(MovementParametersDialogTest, OKWritesTheMovementAndRefusesAnotherMovementsName)
{
    struct Case {
        const char* name;
        int32_t mode;
        const char* typed; // null: untouched
        bool ok;
        int32_t result;
        bool refused;
        const char* storedName;
        int32_t storedMode;
    };
    const Case cases[] = {
        { "static image, untouched OK", 1, nullptr, true, 1, false, "Run", 2 },
        { "another movement's name", 5, "Walk", true, 2, true, "Run", 5 },
        { "that name in another case", 5, "walk", true, 1, false, "walk", 5 },
        { "an empty name", 5, "", true, 1, false, "", 5 },
        { "renamed, then Cancel", 3, "Jump", false, 2, false, "Run", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxAnswerer boxes;
        ActorPtr actor = actorWith(3, 20, c.mode, "Walk");
        ActorSequence& run = actor->getSequenceAt(0);
        EditSequenceParametersDialogPtr dialog(new EditSequenceParametersDialog());
        dialog->setActor(*actor);
        dialog->setSequence(run);
        bool stayedOpen = false;
        KThingPtr first, second;
        KTimerPtr typing = runLater(first, 20, [&] {
            if (c.typed)
                type(dialog->getNameField().getEditControl(), c.typed);
            press(c.ok ? dialog->getOKButton() : dialog->getCancelButton());
        });
        // After a refused OK the user gives up.
        KTimerPtr giving = runLater(second, 400, [&] {
            stayedOpen = dialog->isOpen();
            if (stayedOpen)
                press(dialog->getCancelButton());
        });
        EXPECT_EQ(dialog->runModal(OpenAndShow), c.result);
        typing->stop();
        giving->stop();
        EXPECT_FALSE(dialog->getPreviewTimer().isRunning());
        EXPECT_EQ(text(run.getName()), c.storedName);
        EXPECT_EQ(run.getPlayMode(), c.storedMode);
        EXPECT_EQ(run.getDelay(), 20);
        if (c.refused) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].caption, "Rename Movement");
            EXPECT_EQ(boxes.boxes()[0].text, "Name Already In Use");
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
        }
    }
}

// One frame cannot be animated: the mode and speed controls are off and
// the preview stands, yet OK still writes what the controls show.
TEST_F(MovementParametersDialogTest, AMovementOfOneFrameIsNotAnimated)
{
    ActorPtr actor = actorWith(1, 10, ActorSequence::kPlayRepeated);
    EditSequenceParametersDialogPtr dialog = openFor(*actor);
    ASSERT_TRUE(dialog->isOpen());
    EXPECT_FALSE(dialog->getPreviewTimer().isRunning());
    for (KControl* c : { static_cast<KControl*>(&dialog->getRepeatedBox()),
             static_cast<KControl*>(&dialog->getOnwardsButton()),
             static_cast<KControl*>(&dialog->getReverseButton()),
             static_cast<KControl*>(&dialog->getBothWaysButton()),
             static_cast<KControl*>(&dialog->getSpeedSlider()) })
        EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(dialog->getNameField().isEnabled());
    click(dialog->getOKButton());
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(actor->getSequenceAt(0).getDelay(), 10);
    EXPECT_EQ(actor->getSequenceAt(0).getPlayMode(), 5);
}

// The command runs the dialog on the movement the main window edits: OK
// marks the actor changed, Cancel leaves it as it was.
TEST_F(MovementParametersDialogTest, TheCommandEditsTheWindowsMovementAndMarksTheActorOnOK)
{
    for (const bool ok : { false, true }) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ActorPtr actor = actorWith(3, 10, ActorSequence::kPlayRepeated);
        window().startEditActor(*actor, actor->getSequenceAt(0), 0);
        window().clearActorModified();
        KThingPtr later;
        std::string shownName;
        int redPixels = 0, blackPixels = 0;
        KTimerPtr timer = runLater(later, 20, [&] {
            auto* dialog = front<EditSequenceParametersDialog>();
            if (!dialog)
                return;
            shownName = text(dialog->getNameField().getText());
            // The preview shows the frame's red stroke over black.
            KGraphicDevice& preview = dialog->getPreview().getDisabledImage().getGraphicDevice();
            for (int16_t y = 0; y < EditSequenceParametersDialog::kPreviewSide; ++y)
                for (int16_t x = 0; x < EditSequenceParametersDialog::kPreviewSide; ++x) {
                    uint16_t r = 0, g = 0, b = 0;
                    preview.getPixel(x, y).getRGB(r, g, b);
                    redPixels += r > 0x8000 && g < 0x4000 && b < 0x4000;
                    blackPixels += r == 0 && g == 0 && b == 0;
                }
            key(dialog->getSpeedSlider().getSlider(), platform::VK_END);
            press(ok ? dialog->getOKButton() : dialog->getCancelButton());
        });
        TumbalActions::getTumbalActions().editMovementParameters();
        timer->stop();
        EXPECT_EQ(front<EditSequenceParametersDialog>(), nullptr);
        EXPECT_EQ(shownName, "Run");
        EXPECT_GT(redPixels, 0);
        EXPECT_GT(blackPixels, redPixels);
        EXPECT_EQ(actor->getSequenceAt(0).getDelay(), ok ? 5 : 10);
        EXPECT_EQ(window().isActorModified(), ok);
        window().endEditActor();
    }
}
