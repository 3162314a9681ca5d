// The story classes as the player builds them: moves that the lock
// refuses and that mark nothing, the page redrawn from its last transition,
// transitions by their pixels, actors that move whatever dialog is open,
// and a stop that brings the pointer back.
#include "tape/PageFixture.h"

#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/tape/Stroke.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/WipeOut.h"
#include "kernel/KCursorManager.h"
#include "kernel/KInputRouting.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/EventLoop.h"
#include "support/EventPump.h"
#include "ui/KWindow.h"
#include "ui/KWindowManager.h"

#include <vector>

using namespace pagetest;

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;

TapeObjectPtr colourTransition(uint32_t Colour, bool Enabled = true)
{
    WipeOutPtr w(new WipeOut());
    w->setWithKind(WipeOut::kWithColor);
    w->setColor(colorOf(Colour));
    if (!Enabled)
        w->disable();
    return TapeObjectPtr(*w);
}

TapeObjectPtr pauseOf(int32_t Ms = 1000)
{
    TumbalPausePtr p(new TumbalPause());
    p->setDuration(Ms);
    return TapeObjectPtr(*p);
}

TapeObjectPtr dot(int16_t X, int16_t Y, uint32_t Colour)
{
    StrokePtr s(new Stroke());
    s->setPenSize(8);
    s->setColor(colorOf(Colour));
    s->addPoint(X, Y);
    return TapeObjectPtr(*s);
}

class PlayerStoryTest : public PageFixture {
protected:
    void fill(const std::vector<TapeObjectPtr>& Elements)
    {
        for (const TapeObjectPtr& e : Elements) {
            tape->setPosition(tape->getSize());
            tape->insertTapeObject(*e);
        }
        tape->clearFlag(Tape::kModified);
    }
};

}

// Moves are clamped to the tape; one to before the lock changes nothing;
// no move marks the tape changed, since the player never saves.
TEST_F(PlayerStoryTest, TheLockRefusesMovesBeforeItAndNoMoveMarksTheTape)
{
    fill({ pauseOf(), pauseOf(), pauseOf(), pauseOf() });
    struct Case {
        int32_t lock;
        int32_t from;
        int32_t to;
        int32_t after;
    };
    const Case cases[] = {
        { -1, 3, 1, 1 },
        { -1, 1, -1, 0 },
        { -1, 1, 9, 4 },
        { 2, 3, 1, 3 },
        { 2, 3, -1, 3 },
        { 2, 3, 2, 2 },
        { 2, 2, 4, 4 },
        { 0, 2, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "lock " << c.lock << " from " << c.from << " to " << c.to);
        tape->clearLockPosition();
        tape->setPosition(c.from);
        tape->setLockPosition(c.lock);
        tape->goToPosition(c.to);
        EXPECT_EQ(tape->getPosition(), c.after);
        EXPECT_FALSE(tape->hasFlag(Tape::kModified));
    }
}

// The page shows the elements from the last transition before the
// position on: a disabled element is not drawn, and the elements before
// that transition are gone.
TEST_F(PlayerStoryTest, TheRedrawnPageStartsAtTheLastTransitionAndSkipsDisabledElements)
{
    fill({ colourTransition(kRed), dot(20, 20, kWhite), colourTransition(kGreen), dot(60, 20, kWhite),
        colourTransition(kBlue), dot(100, 20, kRed), dot(140, 20, kGreen) });
    tape->getTapeObjectAt(6).disable();
    struct Case {
        int32_t position;
        uint32_t background;
        std::vector<std::pair<int, uint32_t>> dots; // x, colour at y 20
    };
    const Case cases[] = {
        { 2, kRed, { { 20, kWhite } } },
        { 4, kGreen, { { 20, kGreen }, { 60, kWhite } } },
        { 7, kBlue, { { 20, kBlue }, { 60, kBlue }, { 100, kRed }, { 140, kBlue } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        paintPage(0x123456);
        tape->setPosition(c.position);
        tape->redrawCurrentPage();
        EXPECT_EQ(pixel(300, 300), c.background);
        for (const auto& [x, colour] : c.dots)
            EXPECT_EQ(pixel(x, 20), colour) << "at " << x;
    }
    // Playing, the page is the one before the play index.
    tape->setPosition(0);
    tape->start(4);
    EXPECT_EQ(pixel(300, 300), kGreen);
    EXPECT_EQ(pixel(60, 20), kWhite);
}

// A colour transition fills its rectangle with its colour; a picture
// transition stretches its picture into it; any other kind draws nothing.
TEST_F(PlayerStoryTest, TransitionsDrawTheirColourOrTheirPictureStretched)
{
    const auto picture = writePicture("quarters.bmp", 2, 2, [](int x, int y) {
        return x == 0 ? (y == 0 ? kRed : kGreen) : (y == 0 ? kBlue : kWhite);
    });
    struct Case {
        const char* what;
        int32_t kind;
        std::vector<std::pair<std::pair<int, int>, uint32_t>> pixels;
    };
    const Case cases[] = {
        { "colour", WipeOut::kWithColor, { { { 5, 5 }, kBlue }, { { 635, 475 }, kBlue } } },
        { "picture", WipeOut::kWithImage,
            { { { 10, 10 }, kRed }, { { 10, 470 }, kGreen }, { { 630, 10 }, kBlue }, { { 630, 470 }, kWhite } } },
        { "another kind", 5, { { { 5, 5 }, 0x123456 }, { { 630, 470 }, 0x123456 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        paintPage(0x123456);
        WipeOutPtr w(new WipeOut());
        w->setWithKind(c.kind);
        w->setColor(colorOf(kBlue));
        w->setImageFile(referenceTo(picture));
        KGraphicDevice& device = pageImage().getGraphicDevice();
        const KGraphicRectangle all(0, 0, 640, 480);
        w->draw(device, all, all);
        for (const auto& [at, colour] : c.pixels)
            EXPECT_EQ(pixel(at.first, at.second), colour) << at.first << "," << at.second;
    }
}

// The player's actors go on moving while a dialog is open.
TEST_F(PlayerStoryTest, ActorsMoveWhileADialogIsOpen)
{
    registerKWindowClassesWin32();
    KWindowManager::createWindowManager();
    {
        ActorSequencePtr walk(new ActorSequence());
        walk->setName(KString("Walk"));
        walk->setPlayMode(ActorSequence::kPlayRepeated);
        walk->setDelay(3);
        for (int i = 0; i < 3; ++i) {
            TapePtr frame(new Tape());
            frame->setActorTape(1);
            walk->appendFrame(*frame);
        }
        ActorPtr actor(new Actor());
        actor->getSequences().removeAll();
        actor->getSequences().append(*walk);
        actor->playSequence(KString("Walk"));
        KWindowPtr dialog(new KWindow());
        dialog->setWindowLayer(4);
        dialog->open(OpenHidden);
        ASSERT_EQ(KWindowManager::getWindowManager().getDialogCount(), 1);
        std::vector<int32_t> shown { actor->getCurrentFrame() };
        for (int i = 0; i < 4; ++i) {
            tick(uint32_t(actor->getTimer().getPeriod()) + 1);
            shown.push_back(actor->getCurrentFrame());
        }
        EXPECT_EQ(shown, (std::vector<int32_t> { 0, 1, 2, 0, 1 }));
        dialog->close();
        actor->discardImages();
    }
    pumpUntilQuiet();
    KWindowManager::destroyWindowManager();
    setInputRouting(nullptr);
    setWindowServicesWin32(nullptr);
    platform::NativeMessage m;
    while (platform::peekMessage(m, nullptr, true)) { }
}

// However a play ends, the pointer the window hid is shown again; a tape
// that is not playing leaves the pointer alone.
TEST_F(PlayerStoryTest, StoppingAPlayBringsThePointerBack)
{
    KCursorManager::createCursorManager();
    KCursorManager& cursor = KCursorManager::getCursorManager();
    fill({ pauseOf(5000), pauseOf(5000) });
    for (const bool paused : { false, true }) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        tape->start(0);
        tick();
        if (paused)
            tape->pause();
        cursor.hideCursor();
        tape->stop();
        EXPECT_TRUE(cursor.isCursorVisible());
        EXPECT_EQ(tape->getState(), Tape::kStopped);
    }
    cursor.hideCursor();
    tape->stop();
    EXPECT_FALSE(cursor.isCursorVisible());
    cursor.showCursor();
    KCursorManager::destroyCursorManager();
}
