/*
 * Drives an actor through building, playing, saving, loading and media copying, and checks the
 * frames, images, bytes and files that result. An actor holds sequences, each sequence holds
 * frames, and each frame is a tape of drawn objects that points back at its actor. Small helpers
 * build these from single dots, so expected rectangles and pixels can be worked out by hand, and
 * playing is stepped by the fixture's injected clock. A playing actor is held by its own timer, so
 * a test that plays one must have its images discarded, directly or through the tape, before the
 * actor can be freed.
 */
#include "tape/PageFixture.h"

#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/tape/Stroke.h"
#include "app/tape/TapeMediaFile.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/WipeOut.h"
#include "core/KStringBag.h"
#include "core/KDirectory.h"
#include "graphics/KAlphaImage.h"
#include "kernel/KDocument.h"
#include "kernel/KInputRouting.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/EventLoop.h"
#include "support/EventPump.h"
#include "ui/KWindow.h"
#include "ui/KWindowManager.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <vector>

using namespace pagetest;
using namespace tapebytes;

namespace {

// Plain 0xRRGGBB values; colorOf turns them into stroke colours and rgbOf brings read pixels back
// to the same form for comparing.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// A stroke with a single point draws a dot as wide as its pen, centred on the point. With the
// default pen of 8, a dot at (10, 10) covers the rectangle (6, 6, 8, 8), and the expected bounds
// in these tests follow from that.
TapePtr frameWithDot(int16_t X, int16_t Y, uint32_t Color, int16_t Pen = 8)
{
    TapePtr frame(new Tape());
    frame->setActorTape(1);
    StrokePtr dot(new Stroke());
    dot->setPenSize(Pen);
    dot->setColor(colorOf(Color));
    dot->addPoint(X, Y);
    frame->insertTapeObject(*dot);
    return frame;
}

// Frame i carries its red dot at x = 10 + 10 * i, so frames differ and their joint bounds grow
// with the count: two frames span x 6 to 24. Zero frames gives an empty sequence.
ActorSequencePtr sequenceOf(const char* Name, int32_t Frames, int32_t Mode = ActorSequence::kPlayRepeated,
    int32_t Delay = 2)
{
    ActorSequencePtr sequence(new ActorSequence());
    sequence->setName(KString(Name));
    sequence->setPlayMode(Mode);
    sequence->setDelay(Delay);
    for (int32_t i = 0; i < Frames; ++i)
        sequence->appendFrame(*frameWithDot(int16_t(10 + 10 * i), 10, kRed));
    return sequence;
}

// A new actor already has one movement. It is removed first, so that the given sequences start at
// index 0 and the frame numbers count from their first frame.
ActorPtr actorWith(std::initializer_list<ActorSequencePtr> Sequences)
{
    ActorPtr actor(new Actor());
    actor->getSequences().removeAll();
    for (const ActorSequencePtr& s : Sequences)
        actor->getSequences().append(*s);
    return actor;
}

// Coordinates are narrowed to 16 bits for the device, so they must be image pixels, not page
// points.
uint32_t pixelOf(KImage& Image, int x, int y)
{
    return rgbOf(Image.getGraphicDevice().getPixel(int16_t(x), int16_t(y)));
}

// The expected bytes of a sequence record: one section holding the bag of frames, the name, the
// delay in four bytes and the play mode in two. Reading and writing are both checked against this
// one layout, so a change here must match both directions.
Bytes sequenceBlock(const std::vector<Element>& frames, const std::string& name, int32_t delay, int16_t mode)
{
    return block("ActorSequence", { section(1, cat({ bagBlock(frames), stringBlock(name), longBE(delay), shortBE(mode) })) });
}

// The bytes of a frame with no objects that is marked as an actor's tape; they must equal what
// such a Tape writes, as the record writing test compares them.
Bytes emptyFrameBlock() { return block("Tape", { tapeSection1({}, 0, 20, 1) }); }

class ActorTest : public PageFixture {
protected:
    std::filesystem::path actorFile(const char* Name) const { return folder / (std::string(Name) + ".ACT"); }
    // Steps the actor's timer once per period on the injected clock.
    std::vector<int32_t> framesShown(Actor& A, int32_t Steps)
    {
        // The frame on show before any step is recorded first, so the result has Steps + 1
        // entries.
        std::vector<int32_t> shown { A.getCurrentFrame() };
        // The period is read once, so the sequence must already be playing and its delay must not
        // change during the steps.
        const uint32_t period = uint32_t(A.getTimer().getPeriod());
        for (int32_t i = 0; i < Steps; ++i) {
            // One millisecond past the period makes the timer due exactly once per step.
            tick(period + 1);
            shown.push_back(A.getCurrentFrame());
        }
        return shown;
    }
};

}

// Pins the defaults that other code and old records lean on: one repeated movement with a single
// empty frame. The movement's play mode and the actor's own differ here, since the actor stays a
// static image until a sequence is played.
TEST_F(ActorTest, ANewActorHasOneEmptyMovementOnThePage)
{
    ActorPtr actor(new Actor());
    ASSERT_EQ(actor->getSequenceCount(), 1);
    const ActorSequence& movement = actor->getSequenceAt(0);
    EXPECT_EQ(str(movement.getName()), "Movement1");
    EXPECT_EQ(movement.getPlayMode(), ActorSequence::kPlayRepeated);
    EXPECT_EQ(movement.getDelay(), 10);
    ASSERT_EQ(movement.getFrameCount(), 1);
    Tape& frame = movement.getFrameAt(0);
    EXPECT_EQ(frame.getSize(), 0);
    EXPECT_EQ(frame.isActorTape(), 1);
    // Each frame must point back at the actor that holds it, even the one made by the constructor.
    EXPECT_EQ(&frame.getActor(), actor.getObjectPointer());
    EXPECT_EQ(frame.getPageSize(), KGraphicSize(640, 480));
    EXPECT_EQ(actor->getPlayMode(), ActorSequence::kStaticImage);
    EXPECT_FALSE(actor->isActive());
    EXPECT_FALSE(actor->getTimer().isRunning());
    KString extension = Actor::getFileExtension();
    extension.toUpperCase();
    EXPECT_EQ(str(extension), "ACT");
    // Names exist for modes 1 to 7; the values on either side, 0 and 8, give an empty string
    // instead of reading outside the names.
    EXPECT_EQ(str(ActorSequence::getPlayModeName(7)), "Play Repeated Forward and Reverse");
    EXPECT_EQ(str(ActorSequence::getPlayModeName(0)), "");
    EXPECT_EQ(str(ActorSequence::getPlayModeName(8)), "");
}

// Runs each play mode from its start to past its end. The modes that play once fall back to mode
// 1, the static image, when they finish, while the repeated ones keep their mode.
TEST_F(ActorTest, PlayModesStepTheFramesOnTheActorsTimer)
{
    struct Case {
        const char* label;
        int32_t mode;
        int32_t frames;
        // Frame numbers in the order shown, starting with the one on show before the first timer
        // step.
        std::vector<int32_t> shown;
        int32_t modeAfter;
    };
    // Turning points are shown once: mode 4 over three frames gives 0, 1, 2, 1, 0 and then rests
    // at 0. Mode 3 starts on the last frame, but mode 6 starts on frame 0 and wraps to 2 at its
    // first step. A single frame played once never leaves mode 2, as there is no step to finish.
    const Case cases[] = {
        { "static", 1, 3, { 0, 0, 0 }, 1 },
        { "once", 2, 4, { 0, 1, 2, 3, 3, 3 }, 1 },
        { "once over one frame", 2, 1, { 0, 0, 0 }, 2 },
        { "once reverse", 3, 4, { 3, 2, 1, 0, 0, 0 }, 1 },
        { "once forward and reverse", 4, 3, { 0, 1, 2, 1, 0, 0 }, 1 },
        { "repeated", 5, 3, { 0, 1, 2, 0, 1 }, 5 },
        { "repeated reverse", 6, 3, { 0, 2, 1, 0, 2 }, 6 },
        { "repeated forward and reverse", 7, 3, { 0, 1, 2, 1, 0, 1, 2 }, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ActorPtr actor = actorWith({ sequenceOf("Walk", c.frames, c.mode, 3) });
        actor->playSequence(KString("Walk"));
        EXPECT_TRUE(actor->isActive());
        // The period is the square of the delay: a delay of 3 gives 9.
        EXPECT_EQ(actor->getTimer().getPeriod(), 9);
        EXPECT_EQ(framesShown(*actor, int32_t(c.shown.size()) - 1), c.shown);
        EXPECT_EQ(actor->getPlayMode(), c.modeAfter);
        // Discarding the images stops the timer and clears its target. Without this the timer
        // would go on holding the actor after the case ends.
        actor->discardImages();
        EXPECT_FALSE(actor->getTimer().isRunning());
        EXPECT_FALSE(actor->getTimer().hasTarget());
    }
}

// Checks the timer from three sides: too early a step, a delay whose square overflows, and a call
// from a timer that is not the actor's.
TEST_F(ActorTest, ATimerStepBeforeItsPeriodChangesNothing)
{
    ActorPtr actor = actorWith({ sequenceOf("Walk", 3, ActorSequence::kPlayRepeated, 10) });
    actor->playSequence(KString("Walk"));
    // A delay of 10 gives a period of 100, so 99 falls just short and the next 2 bring the clock
    // to 101.
    tick(99);
    EXPECT_EQ(actor->getCurrentFrame(), 0);
    tick(2);
    EXPECT_EQ(actor->getCurrentFrame(), 1);
    // A delay from a damaged file gives the longest period, not an overflow.
    actor->getSequenceAt(0).setDelay(70000);
    // 70000 squared is 4,900,000,000, which does not fit in 32 signed bits, so the period is held
    // at INT32_MAX.
    actor->playSequence(KString("Walk"));
    EXPECT_EQ(actor->getTimer().getPeriod(), INT32_MAX);
    actor->getSequenceAt(0).setDelay(10);
    actor->playSequence(KString("Walk"));
    tick(101);
    // The frame was 1 before playing again, so a single step that ends on 1 and not on 2 shows
    // that playSequence starts over from frame 0.
    EXPECT_EQ(actor->getCurrentFrame(), 1);
    // Another timer firing at the actor is not its own.
    KTimerPtr other(new KTimer());
    actor->handleTimer(*other);
    EXPECT_EQ(actor->getCurrentFrame(), 1);
    // A playing actor's timer holds it, as the tape's own discard knows.
    actor->discardImages();
}

// Compares the two ways of building: buildImages gives every image a mask, buildSequenceImages
// makes the images of one named sequence without masks. Neither case here starts the timer by way
// of buildImages, which only draws.
TEST_F(ActorTest, FrameImagesHoldTheFramesOverBlackAndTheirMasksOverWhite)
{
    ActorSequencePtr walk(new ActorSequence());
    walk->setName(KString("Walk"));
    walk->appendFrame(*frameWithDot(100, 100, kRed));
    walk->appendFrame(*frameWithDot(140, 120, kBlue));
    ActorPtr actor = actorWith({ walk });
    actor->buildImages();
    // The union of both dots: x runs from 96 to 144 and y from 96 to 124, hence 48 by 28. All
    // images share this size, so frames can be swapped in place without shifting.
    EXPECT_EQ(actor->getActorBounds(), KGraphicRectangle(96, 96, 48, 28));
    ASSERT_EQ(actor->getImages().getSize(), 2);
    struct Probe {
        int frame;
        int x, y;
        uint32_t picture;
        uint32_t mask;
    };
    // Image pixels: the page point less the bounds' origin.
    const Probe probes[] = {
        { 0, 4, 4, kRed, kBlack },
        { 0, 44, 24, kBlack, kWhite },
        { 0, 0, 27, kBlack, kWhite },
        { 1, 44, 24, kBlue, kBlack },
        { 1, 4, 4, kBlack, kWhite },
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "frame " << p.frame << " at " << p.x << "," << p.y);
        // The images are kept as general things in a bag, so the cast relies on buildImages
        // filling it with KAlphaImage objects.
        auto& image = static_cast<KAlphaImage&>(actor->getImages().getAt(p.frame));
        EXPECT_EQ(image.getSize(), KGraphicSize(48, 28));
        EXPECT_EQ(pixelOf(image, p.x, p.y), p.picture);
        ASSERT_TRUE(image.hasMaskImage());
        EXPECT_EQ(pixelOf(image.getMaskImage(), p.x, p.y), p.mask);
    }
    EXPECT_FALSE(actor->getTimer().isRunning());

    actor->buildSequenceImages(KString("Walk"));
    ASSERT_EQ(actor->getImages().getSize(), 2);
    EXPECT_FALSE(static_cast<KAlphaImage&>(actor->getImages().getAt(1)).hasMaskImage());
    EXPECT_EQ(pixelOf(static_cast<KImage&>(actor->getImages().getAt(1)), 44, 24), kBlue);
    EXPECT_EQ(actor->getLastFrame(), 1);
    EXPECT_EQ(actor->getCurrentFrame(), 0);
}

// The hot spot is the point of the actor that sits on its position, and it is scaled along with
// the picture before being taken off.
TEST_F(ActorTest, TheRectangleFollowsPositionHotSpotAndScale)
{
    ActorSequencePtr walk(new ActorSequence());
    walk->appendFrame(*frameWithDot(100, 100, kRed, 20));
    ActorPtr actor = actorWith({ walk });
    actor->computeBounds();
    actor->setPosition(50.5f, 60.f);
    actor->setHotSpot(10.f, 5.f);
    actor->setScale(1.5f, 0.5f);
    // The dot of pen 20 gives a 20 by 20 picture, scaled to 30 by 10. The left edge is 50.5 - 10 *
    // 1.5 = 35.5 and the top is 60 - 5 * 0.5 = 57.5, both brought down to whole numbers. The dot's
    // place on the page, (100, 100), plays no part.
    EXPECT_EQ(actor->getBounds(), KGraphicRectangle(35, 57, 30, 10));
}

// Frames spanning the 16-bit plane, or scaled past it, saturate: the
// rectangle never wraps round to a negative size.
TEST_F(ActorTest, HugeFramesGiveSaturatedBounds)
{
    // Makes a frame with one stroke between two points; the pen of 4 pushes its bounds slightly
    // beyond them, which is enough to pass the 16-bit limit when the points are at the edge.
    auto line = [](int16_t X0, int16_t Y0, int16_t X1, int16_t Y1) {
        TapePtr frame(new Tape());
        frame->setActorTape(1);
        StrokePtr stroke(new Stroke());
        stroke->setPenSize(4);
        stroke->addPoint(X0, Y0);
        stroke->addPoint(X1, Y1);
        frame->insertTapeObject(*stroke);
        return frame;
    };
    struct Case {
        const char* what;
        std::vector<TapePtr> frames;
        float scale;
        float x;
    } cases[] = {
        { "one stroke across the plane", { line(0, 0, 32767, 32767) }, 1.f, 0.f },
        { "frames at opposite corners", { line(-32000, -32000, -31990, -31990), line(32000, 32000, 32010, 32010) },
            1.f, 0.f },
        { "scaled past the plane", { line(0, 0, 20000, 20000) }, 2.f, 0.f },
        { "placed far outside the page", { line(0, 0, 32767, 32767) }, 1.f, 1e9f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ActorSequencePtr walk(new ActorSequence());
        for (const TapePtr& frame : c.frames)
            walk->appendFrame(*frame);
        ActorPtr actor = actorWith({ walk });
        actor->computeBounds();
        actor->setPosition(c.x, 0.f);
        actor->setScale(c.scale, c.scale);
        const KGraphicRectangle r = actor->getBounds();
        EXPECT_EQ(r.getWidth(), INT16_MAX);
        EXPECT_EQ(r.getHeight(), INT16_MAX);
        // For the far position only the sign matters: a wrapped left edge could come out negative.
        // The other cases accept any 16-bit value.
        EXPECT_GE(r.getX(), c.x > 0 ? 0 : INT16_MIN);
    }
}

// Images are rebuilt only when another sequence is asked for. The address of the first image
// serves as the mark of whether the old set was kept.
TEST_F(ActorTest, PlayingTheSameMovementAgainKeepsItsImages)
{
    ActorPtr actor = actorWith({ sequenceOf("Walk", 2), sequenceOf("Run", 3) });
    actor->computeBounds();
    actor->playSequence(KString("Walk"));
    KThing* first = &actor->getImages().getAt(0);
    actor->playSequence(KString("Walk"));
    EXPECT_EQ(&actor->getImages().getAt(0), first);
    actor->playSequence(KString("Run"));
    EXPECT_EQ(actor->getImages().getSize(), 3);
    // Last frame is an index into the current images, so three frames give 2.
    EXPECT_EQ(actor->getLastFrame(), 2);
    actor->playSequence(KString("Walk"));
    EXPECT_NE(&actor->getImages().getAt(0), first);
    EXPECT_EQ(actor->getImages().getSize(), 2);
    EXPECT_EQ(str(actor->getBuiltSequenceName()), "Walk");

    // A name in other letters is another movement: the actor stops.
    actor->playSequence(KString("walk"));
    EXPECT_FALSE(actor->getTimer().isRunning());
    EXPECT_EQ(actor->getCurrentFrame(), 0);
}

// Frames are numbered straight through all sequences in their order, and getFrameRange turns a
// name into its first and last number.
TEST_F(ActorTest, FrameRangesAndUnknownMovements)
{
    ActorPtr actor = actorWith({ sequenceOf("A", 2), sequenceOf("B", 3), sequenceOf("C", 1), sequenceOf("D", 0) });
    struct Case {
        const char* name;
        bool found;
        int32_t first, last;
    };
    // A has two frames and B three, so B runs from 2 to 4 and C is the single frame 5. D is empty,
    // yet it is found and reports 6 to 6, so a caller cannot tell an empty sequence from one of a
    // single frame by its range.
    const Case cases[] = {
        { "A", true, 0, 1 },
        { "B", true, 2, 4 },
        { "C", true, 5, 5 },
        { "D", true, 6, 6 },
        { "b", false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting at -1 shows that both results are written in every case, with 0 and 0 when the
        // name is not found.
        int32_t first = -1, last = -1;
        EXPECT_EQ(actor->getFrameRange(KString(c.name), first, last), c.found);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
    }
    ErrorRecorder errors;
    // The lookups that return a reference cannot answer false, so an unknown name is reported as
    // error 18 with the signature of the method that was called. The returned references are not
    // used here.
    actor->getSequence(KString("E"));
    actor->getFrameTape(KString("E"), 0);
    const std::vector<ErrorRecorder::Report> expected = {
        { 18, "ActorSequence& Actor::getSequence(const KString& SequenceName)" },
        { 18, "Tape& Actor::getFrameTape(const KString& SequenceName, long FrameIndex)" },
    };
    EXPECT_EQ(errors.reports(), expected);
    // The bag of names is taken over by the pointer, which keeps it alive for the checks below.
    KThingPtr names(actor->getSequenceNames());
    ASSERT_EQ(static_cast<KBag&>(*names).getSize(), 4);
    EXPECT_EQ(str(static_cast<KString&>(static_cast<KBag&>(*names).getAt(1))), "B");
}

// A copied actor must own its tapes. The copy's frame is a different object, points at the copy
// and not at the source, and can be emptied without changing the source.
TEST_F(ActorTest, ACopyHasFramesOfItsOwn)
{
    ActorPtr actor = actorWith({ sequenceOf("Walk", 2) });
    actor->setName(KString("Hero"));
    ActorPtr copy(new Actor(*actor));
    EXPECT_EQ(str(copy->getName()), "Hero");
    Tape& copied = copy->getFrame(0, 1);
    EXPECT_NE(&copied, &actor->getFrame(0, 1));
    EXPECT_EQ(&copied.getActor(), copy.getObjectPointer());
    EXPECT_EQ(copied.getSize(), 1);
    copied.clear();
    EXPECT_EQ(actor->getFrame(0, 1).getSize(), 1);
}

// Counts live sprites around a scope to show that actors are released: an original, a copy, and a
// copy that has played and then let its images go.
TEST_F(ActorTest, ActorsThatStoppedPlayingAreFreed)
{
    const int32_t before = KSprite::getLiveCount();
    {
        ActorPtr actor = actorWith({ sequenceOf("Walk", 2) });
        ActorPtr copy(new Actor(*actor));
        ActorPtr played(new Actor(*actor));
        played->playSequence(KString("Walk"));
        // Without this the played copy would still be held by its timer and the count at the end
        // would be one too high.
        played->discardImages();
        EXPECT_EQ(KSprite::getLiveCount(), before + 3);
    }
    EXPECT_EQ(KSprite::getLiveCount(), before);
}

// Compares written records byte for byte with the expected layout, first the sequence alone and
// then the actor that contains it.
TEST_F(ActorTest, RecordsAreWrittenAsLaidOut)
{
    ActorSequencePtr walk(new ActorSequence());
    walk->setName(KString("Walk"));
    walk->setDelay(3);
    walk->setPlayMode(7);
    walk->getFrames().removeAll();
    TapePtr frame(new Tape());
    frame->setActorTape(1);
    walk->appendFrame(*frame);
    ActorPtr actor = actorWith({ walk });
    // Stale bounds are recomputed from the (empty) frames.
    actor->setActorBounds(KGraphicRectangle(5, 5, 5, 5));

    const Bytes sequence = sequenceBlock({ { "Tape", emptyFrameBlock() } }, "Walk", 3, 7);
    EXPECT_EQ(hex(written([&](KFile& f) { walk->writeToFile(f, 1); })), hex(sequence));
    // Section 1 holds the sequences and the bounds; the page size stands apart in section 2, so
    // that a record without it can still be read.
    const Bytes expected = block("Actor",
        { section(1, cat({ bagBlock({ { "ActorSequence", sequence } }), rectangleBlock(0, 0, 0, 0) })),
            section(2, cat({ longBE(640), longBE(480) })) });
    EXPECT_EQ(hex(written([&](KFile& f) { actor->writeToFile(f, 1); })), hex(expected));
}

// Reads records with and without the page size section and with a section the reader does not
// know. The page size found must also reach the frames, and each frame must be tied to the actor
// that read it.
TEST_F(ActorTest, RecordsAreReadBackWithTheirPageSize)
{
    // The mode of -2 is out of the named range; it has to come back with its sign from the two
    // stored bytes and not as 65534.
    const Bytes sequence = sequenceBlock({ { "Tape", emptyFrameBlock() } }, "Jump", 4, -2);
    const Bytes sequences = bagBlock({ { "ActorSequence", sequence } });
    struct Case {
        const char* label;
        Bytes record;
        int16_t width, height;
    };
    const Case cases[] = {
        { "both sections",
            block("Actor",
                { section(1, cat({ sequences, rectangleBlock(1, 2, 3, 4) })), section(2, cat({ longBE(320), longBE(200) })) }),
            320, 200 },
        { "without section 2", block("Actor", { section(1, cat({ sequences, rectangleBlock(1, 2, 3, 4) })) }), 640, 480 },
        { "with an unknown section",
            block("Actor",
                { section(1, cat({ sequences, rectangleBlock(1, 2, 3, 4) })), section(7, longBE(99)),
                    section(2, cat({ longBE(800), longBE(600) })) }),
            800, 600 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ActorPtr actor(new Actor());
        read(c.record, [&](KFile& f) { actor->readFromFile(f); });
        EXPECT_EQ(actor->getPageWidth(), c.width);
        EXPECT_EQ(actor->getPageHeight(), c.height);
        // The stored bounds are taken as they are on reading, although the empty frame would give
        // an empty rectangle if they were recomputed.
        EXPECT_EQ(actor->getActorBounds(), KGraphicRectangle(1, 2, 3, 4));
        ASSERT_EQ(actor->getSequenceCount(), 1);
        const ActorSequence& jump = actor->getSequenceAt(0);
        EXPECT_EQ(str(jump.getName()), "Jump");
        EXPECT_EQ(jump.getDelay(), 4);
        EXPECT_EQ(jump.getPlayMode(), -2);
        ASSERT_EQ(jump.getFrameCount(), 1);
        EXPECT_EQ(jump.getFrameAt(0).getPageSize(), KGraphicSize(c.width, c.height));
        EXPECT_EQ(&jump.getFrameAt(0).getActor(), actor.getObjectPointer());
    }
    // A sequence record with a later section still reads.
    ActorSequencePtr later(new ActorSequence());
    const Bytes longer = block("ActorSequence",
        { section(1, cat({ bagBlock({}), stringBlock("Sit"), longBE(6), shortBE(2) })), section(2, longBE(1)) });
    read(longer, [&](KFile& f) { later->readFromFile(f); });
    EXPECT_EQ(str(later->getName()), "Sit");
    EXPECT_EQ(later->getDelay(), 6);
    EXPECT_EQ(later->getPlayMode(), 2);
}

// A full round trip through a document file. Saving renames the actor after the file and marks it
// as coming from one; loading does the same and restores sequences and bounds, but not where the
// actor stood.
TEST_F(ActorTest, SavedActorLoadsUnderTheFilesName)
{
    ActorSequencePtr walk = sequenceOf("Walk", 2, ActorSequence::kPlayOnce, 4);
    ActorSequencePtr wave = sequenceOf("Wave", 1, ActorSequence::kRepeatedReverse, 7);
    ActorPtr actor = actorWith({ walk, wave });
    actor->setPosition(30.f, 40.f);
    const auto file = actorFile("Hero");
    ASSERT_TRUE(actor->save(referenceTo(file)));
    EXPECT_EQ(str(actor->getName()), "Hero");
    EXPECT_TRUE(actor->getFlags().has(Actor::kFromFile));

    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them this line would
    // declare a function.
    const Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(stored.size(), 8u);
    // The file begins with the four letters of the type code, followed by the version, 2, as a
    // big-endian long.
    EXPECT_EQ(hex(Bytes(stored.begin(), stored.begin() + 8)), hex(cat({ text("TUAC"), longBE(2) })));

    ActorPtr loaded(new Actor());
    MessageBoxAnswerer boxes;
    bool locate = false;
    ASSERT_TRUE(loaded->load(referenceTo(file), KDirectory(nativePath(folder)), locate));
    // An ordinary load must ask and report nothing.
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(str(loaded->getName()), "Hero");
    EXPECT_TRUE(loaded->getFlags().has(Actor::kFromFile));
    // The dots at x = 10 and x = 20 with pen 8 span 6 to 24, hence a width of 18; the one frame of
    // Wave lies inside that.
    EXPECT_EQ(loaded->getActorBounds(), KGraphicRectangle(6, 6, 18, 8));
    // The actor was saved at (30, 40), so a position of 0 shows that placement is not part of the
    // file.
    EXPECT_EQ(loaded->getPosition().getX(), 0.f);
    EXPECT_EQ(loaded->getScale().getX(), 1.f);
    ASSERT_EQ(loaded->getSequenceCount(), 2);
    struct Expected {
        const char* name;
        int32_t delay, mode, frames;
    };
    const Expected expected[] = { { "Walk", 4, 2, 2 }, { "Wave", 7, 6, 1 } };
    for (int32_t i = 0; i < 2; ++i) {
        const ActorSequence& s = loaded->getSequenceAt(i);
        EXPECT_EQ(str(s.getName()), expected[i].name);
        EXPECT_EQ(s.getDelay(), expected[i].delay);
        EXPECT_EQ(s.getPlayMode(), expected[i].mode);
        ASSERT_EQ(s.getFrameCount(), expected[i].frames);
        EXPECT_EQ(s.getFrameAt(0).getTapeObjectAt(0).getType(), TapeObject::kStroke);
        EXPECT_EQ(&s.getFrameAt(0).getActor(), loaded.getObjectPointer());
    }
    // The second frame's dot is centred on (20, 10), so it starts at 16 and 6.
    EXPECT_EQ(loaded->getFrame(0, 1).getTapeObjectAt(0).getBounds(), KGraphicRectangle(16, 6, 8, 8));
}

// A failed load must change nothing: name, sequences and flag stay. A file of the wrong kind is
// reported in one message box, whereas a missing file only gives false.
TEST_F(ActorTest, OtherFilesAreRefusedAndTheActorStaysAsItWas)
{
    // A project document and an actor-coded document without an actor.
    struct Case {
        const char* label;
        int32_t typeCode;
        const char* entry;
        size_t boxes;
    };
    // The first case has the wrong type code, the second the right code but no entry for an actor,
    // so both checks are needed. A null entry means that no file is written at all.
    const Case cases[] = {
        { "project document", ('T' << 24) | ('U' << 16) | ('D' << 8) | 'F', "Tape", 1 },
        { "no actor entry", Actor::kFileTypeCode, "Other", 1 },
        { "missing file", 0, nullptr, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto file = actorFile(c.label);
        if (c.entry) {
            KDocumentPtr document(new KDocument());
            KFileReferencePtr reference(new KFileReference(referenceTo(file)));
            document->setFileReference(*reference);
            document->setTypeCode(c.typeCode);
            document->setVersion(2);
            TapePtr tape(new Tape());
            document->putNamedObject(KString(c.entry), *tape, true);
            ASSERT_TRUE(document->save());
        }
        ActorPtr actor = actorWith({ sequenceOf("Walk", 2) });
        actor->setName(KString("Before"));
        MessageBoxAnswerer boxes;
        // Locate is on, and the load must still be refused.
        bool locate = true;
        EXPECT_FALSE(actor->load(referenceTo(file), KDirectory(nativePath(folder)), locate));
        ASSERT_EQ(boxes.boxes().size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(boxes.boxes()[0].caption, "Error while reading file");
            EXPECT_EQ(boxes.boxes()[0].text, "This file is not an Actor Document File!");
        }
        EXPECT_EQ(str(actor->getName()), "Before");
        EXPECT_EQ(actor->getSequenceCount(), 1);
        EXPECT_FALSE(actor->getFlags().has(Actor::kFromFile));
    }
}

// Cuts a good file at every fifth byte, from empty to nearly whole. Each piece must either be
// refused with exactly one message box or give an actor whose frames are all properly owned.
// Errors reported along the way are recorded but not checked.
TEST_F(ActorTest, DamagedActorFilesAreRefusedOrReadCleanlyInPart)
{
    ActorPtr actor = actorWith({ sequenceOf("Walk", 2), sequenceOf("Run", 1) });
    const auto file = actorFile("Whole");
    ASSERT_TRUE(actor->save(referenceTo(file)));
    std::ifstream in(file, std::ios::binary);
    const Bytes whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ErrorRecorder errors;
    MessageBoxAnswerer boxes;
    const auto damaged = actorFile("Damaged");
    for (size_t cut = 0; cut < whole.size(); cut += 5) {
        SCOPED_TRACE(cut);
        {
            std::ofstream out(damaged, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(whole.data()), std::streamsize(cut));
        }
        ActorPtr loaded(new Actor());
        // Boxes from the previous cut would otherwise be counted against this one.
        boxes.clear();
        bool locate = false;
        const bool ok = loaded->load(referenceTo(damaged), KDirectory(nativePath(folder)), locate);
        if (!ok) {
            EXPECT_EQ(boxes.boxes().size(), 1u);
            continue;
        }
        // What was read is whole: sequences of tapes, each tape the actor's.
        for (int32_t s = 0; s < loaded->getSequenceCount(); ++s)
            for (int32_t f = 0; f < loaded->getSequenceAt(s).getFrameCount(); ++f)
                EXPECT_EQ(&loaded->getFrame(s, f).getActor(), loaded.getObjectPointer());
        // Drawing goes through all that was read, so a half-read frame would show itself here.
        loaded->buildImages();
    }
}

// A pen of 32000 makes the shared bounds too large for an image. The frame gets an image of size 0
// by 0 instead of none, so the bag still has one entry per frame and playing can index it as
// usual.
TEST_F(ActorTest, FramesTooLargeForAnyPictureGetNone)
{
    ActorSequencePtr huge(new ActorSequence());
    huge->setName(KString("Huge"));
    huge->appendFrame(*frameWithDot(0, 0, kRed, 32000));
    huge->appendFrame(*frameWithDot(0, 0, kBlue, 8));
    ActorPtr actor = actorWith({ huge });
    actor->playSequence(KString("Huge"));
    ASSERT_EQ(actor->getImages().getSize(), 2);
    EXPECT_EQ(static_cast<KImage&>(actor->getImages().getAt(0)).getSize(), KGraphicSize(0, 0));
    EXPECT_EQ(actor->getLastFrame(), 1);
    actor->discardImages();
}

// While the window manager counts an open dialog, timer steps leave the frame alone; once it is
// closed, playing goes on from the same frame.
TEST_F(ActorTest, ActorsStandStillWhileADialogIsOpen)
{
    registerKWindowClassesWin32();
    KWindowManager::createWindowManager();
    {
        ActorPtr actor = actorWith({ sequenceOf("Walk", 3, ActorSequence::kPlayRepeated, 3) });
        actor->playSequence(KString("Walk"));
        KWindowPtr dialog(new KWindow());
        // A window in layer 4 counts as a dialog, which the next check confirms; it is opened
        // hidden, so nothing appears on the screen.
        dialog->setWindowLayer(4);
        dialog->open(OpenHidden);
        ASSERT_EQ(KWindowManager::getWindowManager().getDialogCount(), 1);
        EXPECT_EQ(framesShown(*actor, 3), (std::vector<int32_t> { 0, 0, 0, 0 }));
        dialog->close();
        // Lets the messages that follow closing be handled, so the dialog is gone before the clock
        // is stepped again.
        pumpUntilQuiet();
        EXPECT_EQ(framesShown(*actor, 2), (std::vector<int32_t> { 0, 1, 2 }));
        actor->discardImages();
    }
    // The actor and the dialog are released by the end of the block above, before the manager they
    // depend on. Routing and services are then unset so that later tests do not find them.
    KWindowManager::destroyWindowManager();
    setInputRouting(nullptr);
    setWindowServicesWin32(nullptr);
    platform::NativeMessage m;
    // Empties the message queue, so that nothing left from these windows reaches the next test.
    while (platform::peekMessage(m, nullptr, true)) { }
}

// Frames' media go through the elements' own procedure: every frame is
// visited, and a copy never overwrites a file already in the destination.
TEST_F(ActorTest, MediaFilesOfEveryFrameAreListedCopiedAndReplaced)
{
    const auto source = folder / "From";
    const auto destination = folder / "To";
    std::filesystem::create_directories(source);
    std::filesystem::create_directories(destination);
    const auto picture = writePicture("Face.bmp", 2, 2, [](int, int) { return kRed; });
    std::filesystem::rename(picture, source / "Face.bmp");
    // Text instead of a picture, so that an overwritten file is recognised by its content.
    std::ofstream(destination / "Face.bmp") << "the story's own";

    ActorSequencePtr walk(new ActorSequence());
    for (int i = 0; i < 2; ++i) {
        TapePtr frame(new Tape());
        TumbalImagePtr image(new TumbalImage());
        image->setFileReference(referenceTo(source / "Face.bmp"));
        frame->insertTapeObject(*image);
        walk->appendFrame(*frame);
    }
    ActorPtr actor = actorWith({ walk });
    KStringBag names;
    actor->collectMediaFiles(names);
    // Both frames show the same file; the test leaves open whether it is listed once or twice.
    ASSERT_GE(names.getSize(), 1);
    EXPECT_EQ(str(static_cast<KString&>(names.getAt(0))), "Face.bmp");
    EXPECT_TRUE(actor->referencesFile(KString("Face.bmp")));
    EXPECT_FALSE(actor->referencesFile(KString("Other.bmp")));

    // Joining with an empty name adds the closing separator, so both paths are passed as folders.
    actor->copyMediaFiles(nativePath(source / ""), nativePath(destination / ""));
    std::ifstream kept(destination / "Face.bmp");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "the story's own");

    const KPath now = static_cast<TumbalImage&>(actor->getFrame(0, 0).getTapeObjectAt(0)).getFileReference().getPath();
    // The frame points at the destination although nothing was copied there: the file already
    // present is used under the same name.
    EXPECT_EQ(now, nativePath(destination / "Face.bmp"));
    const KPath renamed = nativePath(destination / "Renamed.bmp");
    EXPECT_TRUE(actor->replaceFileReference(now, renamed));
    // Both frames shared the old path, so one call must change both and not stop at the first
    // match. No file named Renamed.bmp exists; only the reference is changed.
    for (int f = 0; f < 2; ++f)
        EXPECT_EQ(static_cast<TumbalImage&>(actor->getFrame(0, f).getTapeObjectAt(0)).getFileReference().getPath(),
            renamed);
}

// A story's copy of its media also copies the pictures of the actors in
// its actor list, each frame then pointing at its copy; a frame picture
// from outside the source folder stays where it is.
TEST_F(ActorTest, TheStorysMediaCopyTakesItsActorsFramePictures)
{
    const auto source = folder / "From";
    const auto destination = folder / "To";
    const auto outside = folder / "Elsewhere";
    for (const auto& f : { source, destination, outside })
        std::filesystem::create_directories(f);
    struct Picture {
        const char* name;
        std::filesystem::path in;
    };
    const Picture pictures[] = { { "Page.bmp", source }, { "Face.bmp", source }, { "Paw.bmp", source },
        { "Tail.bmp", outside } };
    // writePicture puts the file in the fixture's folder, so it is moved to where the case needs
    // it.
    for (const Picture& p : pictures)
        std::filesystem::rename(writePicture(p.name, 2, 2, [](int, int) { return kBlue; }), p.in / p.name);

    auto frameShowing = [](const std::filesystem::path& Picture) {
        TapePtr frame(new Tape());
        frame->setActorTape(1);
        TumbalImagePtr image(new TumbalImage());
        image->setFileReference(referenceTo(Picture));
        frame->insertTapeObject(*image);
        return frame;
    };
    TumbalImagePtr page(new TumbalImage());
    page->setFileReference(referenceTo(source / "Page.bmp"));
    tape->insertTapeObject(*page);
    ActorSequencePtr walk(new ActorSequence());
    walk->appendFrame(*frameShowing(source / "Face.bmp"));
    walk->appendFrame(*frameShowing(outside / "Tail.bmp"));
    ActorSequencePtr run(new ActorSequence());
    run->appendFrame(*frameShowing(source / "Paw.bmp"));
    ActorPtr hero = actorWith({ walk });
    ActorPtr cat = actorWith({ run });
    tape->getActorList().putNamedObject(KString("Hero"), *hero, true);
    tape->getActorList().putNamedObject(KString("Cat"), *cat, true);

    int32_t asked = 0;
    // The question procedure is a lambda without captures, so the count is reached through a
    // static pointer. The pointer is set again below because its initialiser runs only once, and a
    // repeated run would otherwise write to a local that is gone.
    static int32_t* askedCount = &asked;
    askedCount = &asked;
    TapeMediaFile::setQuestion([](KFileReference&) {
        ++*askedCount;
        // Answer 2 ignores this one file and lets the search continue, so the reference from
        // outside keeps its path.
        return int32_t(2);
    });
    tape->copyMediaFiles(nativePath(source / ""), nativePath(destination / ""));
    // The procedure is shared by all tape media, so it is removed before the local count goes out
    // of scope.
    TapeMediaFile::setQuestion(nullptr);
    EXPECT_EQ(asked, 1) << "only the picture from outside is looked for";

    auto fileOf = [](Tape& T) {
        return std::filesystem::path(static_cast<TumbalImage&>(T.getTapeObjectAt(0)).getFileReference().getNativeText());
    };
    const struct {
        const char* what;
        // References to the live tapes, so the paths read below are those after the copy.
        Tape& frame;
        std::filesystem::path stays; // empty: copied into the destination
    } frames[] = {
        { "the story's element", *tape, {} },
        { "the first actor's frame", hero->getFrame(0, 0), {} },
        { "a frame from outside", hero->getFrame(0, 1), outside / "Tail.bmp" },
        { "the second actor's frame", cat->getFrame(0, 0), {} },
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        const std::filesystem::path now = fileOf(f.frame);
        if (f.stays.empty()) {
            EXPECT_EQ(now.parent_path(), destination);
            // A changed path alone is not enough; the copied file must really be there.
            EXPECT_TRUE(std::filesystem::is_regular_file(now)) << now;
        } else {
            EXPECT_EQ(now, f.stays);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(destination / "Tail.bmp"));
    tape->removeAllActors();
}

namespace {

// Shared with answerQuestion, which has no other way to get at a test's values. Each case has to
// set the answer and reset the count before loading.
int32_t questionAnswer = 2;
int32_t questionsAsked = 0;
int32_t answerQuestion(KFileReference&)
{
    ++questionsAsked;
    return questionAnswer;
}

}

// Loading with Locate looks for every frame's missing file in the folder;
// Ignore All ends the search and comes back as false.
TEST_F(ActorTest, LoadingLooksForTheFramesMissingFiles)
{
    const auto media = folder / "Media";
    std::filesystem::create_directories(media);
    const auto picture = writePicture("Here.bmp", 2, 2, [](int, int) { return kRed; });
    std::filesystem::rename(picture, media / "Here.bmp");
    ActorSequencePtr walk(new ActorSequence());
    // The folder named here is never created, so all three references are broken when saved. Only
    // Here.bmp can be found in the media folder, and it stands between two that cannot, which
    // shows whether the search goes on past a failure.
    for (const char* name : { "Gone1.bmp", "Here.bmp", "Gone2.bmp" }) {
        TapePtr frame(new Tape());
        TumbalImagePtr image(new TumbalImage());
        image->setFileReference(referenceTo(folder / "elsewhere" / name));
        frame->insertTapeObject(*image);
        walk->appendFrame(*frame);
    }
    const auto file = actorFile("Seeker");
    ASSERT_TRUE(actorWith({ walk })->save(referenceTo(file)));

    struct Case {
        const char* label;
        bool locate;
        int32_t answer;
        bool locateAfter;
        int32_t asked;
        bool secondFound;
    };
    // With answer 2 the two lost files are each asked about and Here.bmp is found. With answer 4
    // the search ends at Gone1.bmp, so locate comes back false and Here.bmp is never looked for,
    // though it exists.
    const Case cases[] = {
        { "not looked for", false, 2, false, 0, false },
        { "each ignored", true, 2, true, 2, true },
        // The search stops at the first frame.
        { "all ignored", true, 4, false, 1, false },
    };
    TapeMediaFile::setQuestion(&answerQuestion);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        questionAnswer = c.answer;
        questionsAsked = 0;
        ActorPtr actor(new Actor());
        bool locate = c.locate;
        // The load succeeds in all three cases: missing pictures do not make an actor file
        // unreadable.
        ASSERT_TRUE(actor->load(referenceTo(file), KDirectory(nativePath(media / "")), locate));
        EXPECT_EQ(locate, c.locateAfter);
        EXPECT_EQ(questionsAsked, c.asked);
        const auto& found = static_cast<TumbalImage&>(actor->getFrame(0, 1).getTapeObjectAt(0)).getFileReference();
        EXPECT_EQ(found.doesExist(), c.secondFound);
    }
    TapeMediaFile::setQuestion(nullptr);
}

// A playing actor is held by its own timer: the tape that lets its actors
// go stops them, so that they are freed.
TEST_F(ActorTest, ATapeLettingItsActorsGoStopsThem)
{
    const int32_t before = KSprite::getLiveCount();
    {
        ActorPtr actor = actorWith({ sequenceOf("Walk", 2) });
        actor->playSequence(KString("Walk"));
        tape->getActorList().putNamedObject(KString("Hero"), *actor, true);
        tape->removeAllActors();
        EXPECT_FALSE(actor->getTimer().isRunning());
        // The local pointer still holds the actor here, so its timer can be inspected; with the
        // target cleared, leaving the block frees it.
        EXPECT_FALSE(actor->getTimer().hasTarget());
    }
    EXPECT_EQ(KSprite::getLiveCount(), before);
}

// A transition that starts a new page takes the actors off the page view's
// layer, hides them and lets their pictures go; the tape keeps its list.
TEST_F(ActorTest, ANewPageTakesTheActorsOffThePage)
{
    // The second pass is the counterpart: the same transition without a new page must leave layer,
    // activity and images alone.
    for (const bool newPage : { true, false }) {
        SCOPED_TRACE(newPage ? "new page" : "same page");
        KSpriteLayerPtr layer(new KSpriteLayer());
        system->addLayer(*layer);
        tape->setActorLayer(*layer);
        ActorPtr actor = actorWith({ sequenceOf("Walk", 2) });
        tape->getActorList().putNamedObject(KString("Hero"), *actor, true);
        layer->addSprite(*actor);
        actor->playSequence(KString("Walk"));
        ASSERT_TRUE(actor->isActive());

        WipeOutPtr t(new WipeOut());
        t->setStartsNewPage(newPage);
        t->setEffect(WipeOut::kCut);
        tape->insertTapeObject(*t);
        t->start();
        EXPECT_EQ(layer->contains(*actor), !newPage);
        EXPECT_EQ(actor->isActive(), !newPage);
        EXPECT_EQ(actor->getBuiltSequenceName().getBytes(), newPage ? "" : "Walk");
        EXPECT_TRUE(tape->getActorList().hasName(KString("Hero")));

        // The fixture's tape and system serve both passes, so the actor and the layer are taken
        // off again; otherwise the second pass would start with what the first one left.
        tape->removeAllActors();
        layer->removeAllSprites();
        system->removeLayer(*layer);
        tape->clearActorLayer();
    }
}

// A write that fails reports false and leaves the actor as unsaved as it
// was: no name of a file it never reached.
TEST_F(ActorTest, AFailedSaveLeavesTheActorUnsaved)
{
    ActorPtr actor = actorWith({ sequenceOf("Walk", 1) });
    actor->setName(KString("Before"));
    ErrorRecorder errors;
    MessageBoxAnswerer boxes;
    // The folder does not exist, so the file cannot be created, and saving must not create the
    // folder either.
    EXPECT_FALSE(actor->save(referenceTo(folder / "missing" / "Hero.ACT")));
    EXPECT_EQ(str(actor->getName()), "Before");
    EXPECT_FALSE(actor->getFlags().has(Actor::kFromFile));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    // The failure is to be told by the return value alone, so any recorded error fails the test
    // and is printed with its code and signature.
    for (const auto& r : errors.reports())
        ADD_FAILURE() << r.code << " " << r.signature;
}
