/*
 * Checks how an ActorAction is stored, played and rebuilt on a page. A fixture puts three actors
 * in the tape's list and gives the tape a sprite layer, so the effect of an action shows in the
 * page, the layer and the actor itself. Some tests make one action the tape's current object, then
 * start and poll it by hand; others insert actions and let the tape's ticks or a scene rebuild run
 * them. Expected records are put together from bytes here, so that a shared mistake in writing and
 * reading cannot hide. The media test also uses two file-wide variables, which it must put back at
 * its end.
 */
#include "tape/PageFixture.h"

#include "animation/KSpriteLayer.h"
#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/tape/ActorAction.h"
#include "app/tape/Stroke.h"
#include "app/tape/TapeMediaFile.h"
#include "core/KStringBag.h"

#include <cmath>
#include <fstream>
#include <vector>

using namespace pagetest;
using namespace tapebytes;
namespace fs = std::filesystem;

namespace {

// Where answerQuestion notes the files it was asked about. It is written through without a null
// check, so it must point to a living vector for as long as the question is installed.
std::vector<std::string>* asked = nullptr;
// What answerQuestion returns. With 2 the search goes on and locateMediaFiles answers false; with
// 4 it stops and answers true.
int32_t askedAnswer = 2;

// The added slash makes the last part of the text a folder rather than a file name.
KPath folderPath(const fs::path& P) { return nativePath(P.string() + "/"); }

// Stands in for the dialog about a missing file, so that a test can count the questions and choose
// the answer without a user.
int32_t answerQuestion(KFileReference& Candidate)
{
    asked->push_back(Candidate.getNativeText());
    return askedAnswer;
}

// Stores the bit pattern, not the value converted to an integer: 0.5f is 0x3F000000 and gives 3F
// 00 00 00. The copy through memcpy avoids reading a float through an integer pointer, which the
// language leaves undefined.
Bytes floatBE(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return longBE(static_cast<int32_t>(bits));
}

// Two signed 16-bit values, x first: (-5, 300) gives FF FB 01 2C. With its headers the block takes
// 16 + 8 + 4 = 28 bytes.
Bytes graphicPointBlock(int16_t x, int16_t y)
{
    return block("KGraphicPoint", { section(1, cat({ shortBE(x), shortBE(y) })) });
}

Bytes vectorBlock(float x, float y) { return block("KAnimationVector", { section(1, cat({ floatBE(x), floatBE(y) })) }); }

// One section holds the fields in a fixed order, the block of the base object with the bookmark
// first. Kind and order take 16 bits but the duration 32, so a change of width or order here
// changes the expected record.
Bytes actionBlock(const std::string& actor, const std::string& movement, int16_t kind, int16_t x, int16_t y, float sx,
    float sy, int32_t duration, int16_t order, const std::string& bookmark = "")
{
    return block("ActorAction",
        { section(1, cat({ tapeObjectBlock(11, true, bookmark), stringBlock(actor), stringBlock(movement), shortBE(kind),
                         graphicPointBlock(x, y), vectorBlock(sx, sy), longBE(duration), shortBE(order) })) });
}

// An actor with a two-frame "Walk" and a one-frame "Sit".
ActorPtr makeActor(const char* Name)
{
    ActorPtr actor(new Actor());
    // Drops whatever a new actor starts with, so that "Walk" and "Sit" are its only movements. The
    // tests count on "Run" being one it lacks.
    actor->getSequences().removeAll();
    for (const char* movement : { "Walk", "Sit" }) {
        ActorSequencePtr sequence(new ActorSequence());
        sequence->setName(KString(movement));
        sequence->setPlayMode(ActorSequence::kPlayRepeated);
        sequence->setDelay(2);
        // The first letter picks the number of frames: two for "Walk", one for "Sit".
        for (int i = 0; i < (movement[0] == 'W' ? 2 : 1); ++i) {
            TapePtr frame(new Tape());
            frame->setActorTape(1);
            StrokePtr dot(new Stroke());
            dot->setPenSize(6);
            // Puts the dot at x = 10 in the first frame and at x = 20 in the second, so the two
            // pictures of "Walk" differ.
            dot->addPoint(int16_t(10 + 10 * i), 10);
            frame->insertTapeObject(*dot);
            sequence->appendFrame(*frame);
        }
        actor->getSequences().append(*sequence);
    }
    actor->setName(KString(Name));
    return actor;
}

// Fields not given here keep their start values, among them position (10, 10), scale (1, 1),
// duration 10 and order 0. Several tests below rely on these.
ActorActionPtr makeAction(const char* Actor, int32_t Kind, const char* Movement = "")
{
    ActorActionPtr a(new ActorAction());
    a->setActorName(KString(Actor));
    a->setKind(Kind);
    a->setMovementName(KString(Movement));
    return a;
}

// Holds the layer and the actors by pointers of its own, so a test can still look at an actor
// after the tape's list has dropped it.
class ActorActionTest : public PageFixture {
protected:
    void SetUp() override
    {
        // Goes first, since the tape and the system used below come from the base fixture.
        PageFixture::SetUp();
        layer = new KSpriteLayer();
        tape->setActorLayer(*layer);
        system->addLayer(*layer);
        for (const char* name : { "Cat", "Dog", "Owl" }) {
            ActorPtr a = makeActor(name);
            // The order of the names fixes the indexes used with actor(): 0 is the Cat, 1 the Dog,
            // 2 the Owl.
            tape->getActorList().putNamedObject(KString(name), *a, true);
            actors.push_back(a);
        }
    }
    void TearDown() override
    {
        // Playing ends before the layer and the actors it works on are taken away, and the base
        // fixture goes last because these calls still need its tape.
        tape->stop();
        tape->clearActorLayer();
        tape->removeAllActors();
        actors.clear();
        layer.releaseObject();
        PageFixture::TearDown();
    }
    Actor& actor(int i) { return *actors[size_t(i)]; }
    // Every actor on the page, in the given order from back to front.
    void showAll()
    {
        for (const char* name : { "Cat", "Dog", "Owl" })
            tape->showActor(KString(name));
    }
    // Gives the first letters of the names from the back sprite to the front one, "CDO" after
    // showAll(). The cast holds because the tests put nothing but actors on this layer, and the
    // letters tell them apart because they differ.
    std::string layerOrder()
    {
        std::string out;
        for (int32_t i = 0; i < layer->getSpriteCount(); ++i)
            out += str(static_cast<Actor&>(layer->getSprite(i)).getName()).substr(0, 1);
        return out;
    }
    // Starts the action as the tape would; answers whether it stayed current.
    bool startAlone(ActorAction& A)
    {
        // The owner and the current object are set before the start, because an action finds its
        // actor through its tape and ends by ceasing to be the tape's current object. False
        // therefore means that it was over within start().
        A.setOwner(*tape);
        tape->setCurrentTapeObject(A);
        A.start();
        return tape->hasPlayingObject();
    }
    // Polls until the action lets go; -1 when it is still current after Limit.
    int32_t pollsToEnd(ActorAction& A, int32_t Limit)
    {
        // Polls first and looks afterwards, so 1 means that the very first poll ended the action.
        for (int32_t n = 1; n <= Limit; ++n) {
            A.poll();
            if (!tape->hasPlayingObject())
                return n;
        }
        return -1;
    }

    KSpriteLayerPtr layer;
    std::vector<ActorPtr> actors;
};

}

TEST_F(ActorActionTest, StoresItsRecordByTheLayout)
{
    ActorActionPtr a = makeAction("Cat", 3, "Walk");
    // A negative value and one that needs both bytes show errors of sign and byte order; the
    // unequal scales below show swapped axes.
    a->setPosition(KGraphicPoint(-5, 300));
    a->setScale(KAnimationVector(0.5f, 2.0f));
    a->setDuration(7);
    a->setOrder(2);
    a->setBookmark(KString("here"));
    const Bytes expected = actionBlock("Cat", "Walk", 3, -5, 300, 0.5f, 2.0f, 7, 2, "here");
    EXPECT_EQ(hex(written([&](KFile& f) { a->writeToFile(f, 1); })), hex(expected));

    ActorActionPtr back(new ActorAction());
    // Reads the bytes built by hand, not those just written, so the reader is checked on its own.
    read(expected, [&](KFile& f) { back->readFromFile(f); });
    EXPECT_EQ(str(back->getActorName()), "Cat");
    EXPECT_EQ(str(back->getMovementName()), "Walk");
    EXPECT_EQ(back->getKind(), 3);
    EXPECT_EQ(back->getPosition(), KGraphicPoint(-5, 300));
    EXPECT_EQ(back->getScale(), KAnimationVector(0.5f, 2.0f));
    EXPECT_EQ(back->getDuration(), 7);
    EXPECT_EQ(back->getOrder(), 2);
    EXPECT_EQ(str(back->getBookmark()), "here");
    EXPECT_EQ(back->getType(), TapeObject::kActorAction);
}

TEST_F(ActorActionTest, KindAndOrderKeepSixteenBitsWidenedWithTheirSign)
{
    struct Case {
        // Only the low 16 bits survive the file: 70000 is 0x11170, which leaves 0x1170, or 4464,
        // while -1 comes back as -1 and not as 65535.
        int32_t set, readBack;
    } cases[] = { { 6, 6 }, { -1, -1 }, { 32767, 32767 }, { -32768, -32768 }, { 70000, 70000 - 65536 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        ActorActionPtr a = makeAction("Cat", c.set);
        a->setOrder(c.set);
        const Bytes bytes = written([&](KFile& f) { a->writeToFile(f, 1); });
        ActorActionPtr back(new ActorAction());
        read(bytes, [&](KFile& f) { back->readFromFile(f); });
        EXPECT_EQ(back->getKind(), c.readBack);
        EXPECT_EQ(back->getOrder(), c.readBack);
    }
}

TEST_F(ActorActionTest, AFirstSectionOfAnotherNumberLeavesTheStartValues)
{
    const Bytes other = block("ActorAction", { section(2, longBE(5)) });
    ActorActionPtr back(new ActorAction());
    int32_t stopped = 0;
    // The number after the block is a marker that must stay unread. The block is 16 + 8 + 4 = 28
    // bytes long, so the reader has to skip the strange section and stop at 28.
    read(cat({ other, longBE(0x12345678) }), [&](KFile& f) { back->readFromFile(f); }, &stopped);
    EXPECT_EQ(stopped, int32_t(other.size()));
    EXPECT_EQ(back->getKind(), 1);
    EXPECT_EQ(back->getDuration(), 10);
    EXPECT_EQ(back->getPosition(), KGraphicPoint(10, 10));
    EXPECT_EQ(back->getScale(), KAnimationVector(1.0f, 1.0f));
}

TEST_F(ActorActionTest, KindAndOrderNames)
{
    // One string serves all the calls, so each name must replace the one before and not be added
    // to it.
    KString name;
    const std::pair<int32_t, const char*> kinds[] = { { 1, "Enter on Scene" }, { 2, "Exit from Scene" },
        { 3, "Move / Resize" }, { 4, "Jump To Position" }, { 5, "Change Order" }, { 6, "Change Movement" },
        { 0, "Not Defined" }, { 7, "Not Defined" } };
    for (const auto& [k, text] : kinds) {
        ActorAction::getKindName(name, k);
        EXPECT_EQ(str(name), text);
    }
    const std::pair<int32_t, const char*> orders[] = { { 0, "Bring To Front" }, { 1, "Bring One Actor Forward" },
        { 2, "Bring One Actor Backward" }, { 3, "Bring To Back" }, { -1, "Not Defined" }, { 4, "Not Defined" } };
    for (const auto& [o, text] : orders) {
        ActorAction::getOrderName(name, o);
        EXPECT_EQ(str(name), text);
    }
}

TEST_F(ActorActionTest, EachInstantKindActsOnItsActorAndEndsAtOnce)
{
    struct Case {
        const char* what;
        const char* actor;
        int32_t kind;
        const char* movement;
        // Whether the Dog is on the page before the action starts.
        bool shownBefore;
        // After: the Dog's state.
        bool shown;
        // Whether its timer runs afterwards, which takes a movement that the actor really has.
        bool playing;
        bool placed; // on (120, 80) at scale (2, 0.5)
    } cases[] = {
        { "enter with its movement", "Dog", 1, "Walk", false, true, true, true },
        // Shown, but with no pictures of its own it draws nothing.
        { "enter with a movement it lacks", "dog", 1, "Run", false, true, false, true },
        { "exit", "Dog", 2, "", true, false, false, false },
        { "a move of an actor off the page", "Dog", 3, "", false, false, false, false },
        { "jump", "Dog", 4, "", true, true, false, true },
        { "jump while off the page", "Dog", 4, "", false, false, false, true },
        { "change movement", "Dog", 6, "Sit", true, true, true, false },
        { "change to a movement it lacks", "Dog", 6, "Run", true, true, false, false },
        { "an unknown kind", "Dog", 9, "Walk", true, true, false, false },
        { "an unknown actor", "Emu", 1, "Walk", false, false, false, false },
        { "a name that is no file name", "../Dog", 1, "Walk", false, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one Dog, so its place on the page, its pictures, position and scale are
        // reset before each of them.
        tape->removeActorsFromPage();
        Actor& dog = actor(1);
        // Without this, pictures built for an earlier row could let the Dog play in a row that
        // expects it not to.
        dog.discardImages();
        // Differs from both the action's target and a new actor's position, so an actor left alone
        // can be told from one that was placed.
        dog.setPosition(5.0f, 6.0f);
        dog.setScale(1.0f, 1.0f);
        if (c.shownBefore)
            tape->showActor(KString("Dog"));
        ActorActionPtr a = makeAction(c.actor, c.kind, c.movement);
        a->setPosition(KGraphicPoint(120, 80));
        a->setScale(KAnimationVector(2.0f, 0.5f));
        // No poll is made: even a move ends within start() when its actor is off the page.
        EXPECT_FALSE(startAlone(*a));
        EXPECT_EQ(tape->isActorShown(KString("Dog")), c.shown);
        // The tape's own answer and the content of the layer have to agree.
        EXPECT_EQ(layer->contains(dog), c.shown);
        EXPECT_EQ(dog.getTimer().isRunning(), c.playing);
        // A jump places the Dog even while it is off the page, without showing it; a change of
        // movement leaves its place alone.
        if (c.placed) {
            EXPECT_EQ(dog.getPosition(), KAnimationPoint(120.0f, 80.0f));
            EXPECT_EQ(dog.getScale(), KAnimationVector(2.0f, 0.5f));
        } else {
            EXPECT_EQ(dog.getPosition(), KAnimationPoint(5.0f, 6.0f));
            EXPECT_EQ(dog.getScale(), KAnimationVector(1.0f, 1.0f));
        }
        // The other actors are left alone.
        EXPECT_FALSE(tape->isActorShown(KString("Cat")));
        EXPECT_FALSE(tape->isActorShown(KString("Owl")));
    }
}

TEST_F(ActorActionTest, ChangeOrderRestacksTheActorAmongTheOthers)
{
    struct Case {
        const char* actor;
        // 0 brings to the front, 1 one step forward, 2 one step back, 3 to the back. From "CDO",
        // moving the Owl by 2 swaps it with the Dog and gives "COD".
        int32_t order;
        const char* after; // back to front; CDO before
    } cases[] = {
        { "Cat", 0, "DOC" },
        { "Dog", 0, "COD" },
        { "Owl", 0, "CDO" },
        { "Cat", 1, "DCO" },
        { "Owl", 1, "CDO" }, // the front-most stays
        { "Owl", 2, "COD" },
        { "Cat", 2, "CDO" }, // the back-most stays
        { "Owl", 3, "OCD" },
        { "Dog", 3, "DCO" },
        { "Cat", 3, "CDO" },
        { "Dog", 4, "CDO" }, // no such order
        { "Dog", -1, "CDO" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.actor) + " " + std::to_string(c.order));
        // Showing the actors afresh restores "CDO", as the row before may have left another order.
        tape->removeActorsFromPage();
        showAll();
        ASSERT_EQ(layerOrder(), "CDO");
        // Showing the actors may have set these flags already. They are cleared so that a flag
        // found below comes from the restacking.
        for (int32_t i = 0; i < layer->getSpriteCount(); ++i)
            layer->getSprite(i).getSpriteFlags().reset(KSprite::ChangedFlag);
        ActorActionPtr a = makeAction(c.actor, 5);
        a->setOrder(c.order);
        EXPECT_FALSE(startAlone(*a));
        const std::string expected = c.after;
        EXPECT_EQ(layerOrder(), expected);
        // Whatever moved is drawn again.
        for (int32_t i = 0; i < 3; ++i)
            if (expected[size_t(i)] != "CDO"[i]) {
                // Compares slot by slot with "CDO": for "COD" slots 1 and 2 differ, so both
                // sprites there must be marked, the one pushed aside as well as the one moved.
                EXPECT_TRUE(layer->getSprite(i).getSpriteFlags().isSet(KSprite::ChangedFlag)) << i;
            }
    }
    // An actor on no page is not moved, nor put on one.
    tape->removeActorsFromPage();
    ActorActionPtr a = makeAction("Cat", 5);
    EXPECT_FALSE(startAlone(*a));
    EXPECT_EQ(layer->getSpriteCount(), 0);
}

TEST_F(ActorActionTest, AMoveGlidesOnTheTapesTicksAndLandsOnTheTarget)
{
    struct Case {
        int32_t duration;
        // The count does not grow in proportion to the duration: 10 takes 99 polls, -3 takes 8,
        // and 0 is the longest with 9999.
        int32_t polls; // until it lands
    } cases[] = { { 1, 1 }, { 10, 99 }, { 0, 9999 }, { -3, 8 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        // The tape is used again for each row, so it is stopped, emptied and set back to its
        // beginning first.
        tape->stop();
        tape->removeAll();
        tape->setPosition(0);
        ActorActionPtr enter = makeAction("Cat", 1, "Walk");
        enter->setPosition(KGraphicPoint(0, 0));
        // The name in small letters must still find the actor listed as "Cat".
        ActorActionPtr move = makeAction("cat", 3);
        move->setPosition(KGraphicPoint(100, -50));
        move->setScale(KAnimationVector(3.0f, 1.0f));
        move->setDuration(c.duration);
        ActorActionPtr other = makeAction("Dog", 4);
        tape->insertTapeObject(*enter);
        tape->insertTapeObject(*move);
        tape->insertTapeObject(*other);
        tape->start(0);
        now += 1;
        tick(); // the entry, over at once
        tick(); // the move starts
        ASSERT_TRUE(tape->hasPlayingObject());
        Actor& cat = actor(0);
        // Starting the move does not yet shift the actor; the first step comes with the next poll.
        EXPECT_EQ(cat.getPosition(), KAnimationPoint(0.0f, 0.0f));
        // The way is divided into one part more than there are polls, and the last poll goes
        // straight to the target. For duration 10, x is 1 after the first poll, 98 after the 98th
        // and 100 after the 99th.
        const float n = float(c.polls + 1);
        int32_t polls = 0;
        // The margin of five lets a move that does not end fail the count below instead of hanging
        // the test.
        while (tape->hasPlayingObject() && polls < c.polls + 5) {
            tick();
            ++polls;
            if (polls < c.polls) {
                // Part of the way, from where the actor stood.
                EXPECT_FLOAT_EQ(cat.getPosition().getX(), 100.0f * float(polls) / n) << polls;
                EXPECT_FLOAT_EQ(cat.getScale().getX(), 1.0f + 2.0f * float(polls) / n) << polls;
                EXPECT_FLOAT_EQ(cat.getScale().getY(), 1.0f);
            }
        }
        EXPECT_EQ(polls, c.polls);
        EXPECT_EQ(cat.getPosition(), KAnimationPoint(100.0f, -50.0f));
        EXPECT_EQ(cat.getScale(), KAnimationVector(3.0f, 1.0f));
        // The tape goes on with the next element.
        tick();
        // All three elements are now behind. The Dog's jump had no position set, so it lands on
        // the start value (10, 10).
        EXPECT_EQ(tape->getPlayIndex(), 3);
        EXPECT_EQ(actor(1).getPosition(), KAnimationPoint(10.0f, 10.0f));
    }
}

TEST_F(ActorActionTest, AMoveEndsAtOnceWhenItsActorLeavesTheListOrIsOffThePage)
{
    showAll();
    ActorActionPtr move = makeAction("Owl", 3);
    move->setPosition(KGraphicPoint(300, 300));
    ASSERT_TRUE(startAlone(*move));
    // Three polls are too few to finish, so the Owl is still on its way when it is taken out of
    // the list.
    EXPECT_EQ(pollsToEnd(*move, 3), -1);
    const KAnimationPoint reached = actor(2).getPosition();
    tape->getActorList().removeNamedObject(KString("Owl"));
    // The next poll finds no such actor in the list and ends the move where it stands, neither
    // going on nor jumping to the target.
    EXPECT_EQ(pollsToEnd(*move, 3), 1);
    EXPECT_EQ(actor(2).getPosition(), reached);

    // Started with its actor off the page, it does nothing.
    tape->hideActor(KString("Dog"));
    ActorActionPtr off = makeAction("Dog", 3);
    EXPECT_FALSE(startAlone(*off));
    EXPECT_EQ(actor(1).getPosition(), KAnimationPoint(0.0f, 0.0f));
    // Polled without a start, as after a paste while playing, it lets go.
    ActorActionPtr unstarted = makeAction("Cat", 3);
    // Owner and current object are set as in startAlone(), but start() is left out on purpose.
    unstarted->setOwner(*tape);
    tape->setCurrentTapeObject(*unstarted);
    EXPECT_EQ(pollsToEnd(*unstarted, 3), 1);
    EXPECT_EQ(actor(0).getPosition(), KAnimationPoint(0.0f, 0.0f));
}

TEST_F(ActorActionTest, TheSceneRebuiltAtEachPositionIsTheOnePlayedUpToIt)
{
    // Hands back the same action it was given, so that a row of the story can be built and placed
    // in one expression.
    auto at = [](ActorActionPtr A, int16_t X, int16_t Y, float S) {
        A->setPosition(KGraphicPoint(X, Y));
        A->setScale(KAnimationVector(S, S));
        return A;
    };
    ActorActionPtr story[] = {
        at(makeAction("Cat", 1, "Walk"), 100, 50, 2.0f), // 1
        at(makeAction("Dog", 1, "Sit"), 10, 20, 1.0f), // 2
        at(makeAction("Cat", 3), 300, 60, 0.5f), // 3: a move lands at once
        at(makeAction("Owl", 1, "Run"), 1, 1, 1.0f), // 4: a movement it lacks
        makeAction("Cat", 6, "Sit"), // 5
        at(makeAction("Dog", 4), 7, 8, 3.0f), // 6
        makeAction("Cat", 5), // 7: to the front (order 0)
        makeAction("Dog", 2), // 8
        makeAction("Emu", 1, "Walk"), // 9: no such actor
        makeAction("Cat", 42), // 10: no such kind
    };
    for (const ActorActionPtr& a : story)
        tape->insertTapeObject(*a);
    struct Case {
        // The number of elements already played: at 3 the Cat's move counts and the Owl's entry
        // does not.
        int32_t position;
        const char* shown; // the actors playing a movement, back to front
        const char* catMovement;
        float catX, catScale;
    } cases[] = {
        { 0, "", "", 0, 1 },
        { 1, "C", "Walk", 100, 2 },
        { 2, "CD", "Walk", 100, 2 },
        { 3, "CD", "Walk", 300, 0.5f },
        { 4, "CD", "Walk", 300, 0.5f },
        { 5, "CD", "Sit", 300, 0.5f },
        { 6, "CD", "Sit", 300, 0.5f },
        { 7, "DC", "Sit", 300, 0.5f },
        { 8, "C", "Sit", 300, 0.5f },
        { 10, "C", "Sit", 300, 0.5f },
        { 2, "CD", "Walk", 100, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // The position is set first, since the rebuild works from where the tape stands. The last
        // row goes back from 10 to 2, which shows that nothing of the later scene is left over.
        tape->goToPosition(c.position);
        tape->rebuildSceneAtPosition();
        std::string playing;
        for (int32_t i = 0; i < layer->getSpriteCount(); ++i) {
            const Actor& a = static_cast<Actor&>(layer->getSprite(i));
            // Being on the layer is not enough to be listed: from position 4 the Owl has entered
            // but plays nothing, so it is missing from the expected letters.
            if (a.isActive() && a.getTimer().isRunning())
                playing += str(a.getName()).substr(0, 1);
        }
        EXPECT_EQ(playing, c.shown);
        // At position 0 the Cat has not entered yet, so there is no movement or place to compare.
        if (c.position > 0) {
            EXPECT_EQ(str(actor(0).getBuiltSequenceName()), c.catMovement);
            EXPECT_FLOAT_EQ(actor(0).getPosition().getX(), c.catX);
            EXPECT_FLOAT_EQ(actor(0).getScale().getX(), c.catScale);
        }
        // The Owl entered without a movement it has: it draws nothing.
        EXPECT_FALSE(actor(2).getTimer().isRunning());
        // Element 6 is the Dog's jump, and two elements later the Dog leaves the page.
        if (c.position == 6) {
            EXPECT_EQ(actor(1).getPosition(), KAnimationPoint(7.0f, 8.0f));
            EXPECT_EQ(actor(1).getScale(), KAnimationVector(3.0f, 3.0f));
        }
    }
}

TEST_F(ActorActionTest, ItsMediaFileIsItsActorsFileInMedia)
{
    const fs::path media = folder / "Story" / "Media";
    const fs::path out = folder / "Published";
    fs::create_directories(media);
    fs::create_directories(out);
    std::ofstream(media / "Cat.ACT") << "actor";
    // Lies one folder above "Media", just where the name "../x" would lead if it were followed.
    std::ofstream(folder / "Story" / "x.ACT") << "private";
    std::vector<std::string> questions;
    // Set before the question is installed, because answerQuestion writes through it.
    asked = &questions;
    TapeMediaFile::setQuestion(&answerQuestion);
    struct Case {
        const char* actor;
        int32_t kind;
        const char* collected; // empty: none
        bool asks;             // missing, so located when the story opens
    } cases[] = {
        { "Cat", 1, "Cat.act", false },
        { "Cat", 4, "Cat.act", false },
        { "Hen", 1, "Hen.act", true },
        { "Hen", 2, "Hen.act", false }, // only an entry looks for its actor
        { "", 1, "", false },
        { "../x", 1, "", false },
        { "/tmp/x", 1, "", false },
        { "..", 1, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actor);
        questions.clear();
        ActorActionPtr a = makeAction(c.actor, c.kind);
        a->setOwner(*tape);
        KStringBag names;
        a->collectMediaFiles(names);
        // Stops the test on a wrong count, as the first name is read next. An exit by the missing
        // Hen still names its file, though it asks nothing.
        ASSERT_EQ(names.getSize(), c.collected[0] ? 1 : 0);
        if (c.collected[0]) {
            EXPECT_EQ(str(static_cast<const KString&>(names.getAt(0))), c.collected);
            EXPECT_TRUE(a->referencesFile(KString(c.collected)));
        }
        // Exact names: the stored reference is matched as written.
        EXPECT_FALSE(a->referencesFile(KString("cat.act")));
        EXPECT_FALSE(a->referencesFile(KString("Cat.ACT")));
        EXPECT_FALSE(a->referencesFile(KString("x.ACT")));
        KPath none;
        // The answer 2 does not stop the search, so the result is false even where a question was
        // asked.
        EXPECT_FALSE(a->locateMediaFiles(folderPath(media), none));
        EXPECT_EQ(questions.size(), c.asks ? 1u : 0u);
        // Emptied so that the questions asked while copying are counted apart from those asked
        // while locating.
        questions.clear();
        a->copyMediaFiles(folderPath(media), folderPath(out));
        EXPECT_EQ(questions.size(), c.asks ? 1u : 0u);
    }
    // Only the file in "Media" went out; nothing was written beside it.
    std::vector<std::string> published;
    for (const auto& e : fs::directory_iterator(out))
        published.push_back(e.path().filename().string());
    // The copy keeps the spelling found on disk, "Cat.ACT", although the action names the file
    // "Cat.act". The two rows for the Cat leave a single file.
    EXPECT_EQ(published, std::vector<std::string> { "Cat.ACT" });
    EXPECT_FALSE(fs::exists(media / "x.ACT"));
    // Copying "../x" relative to "Published" would have put the file here.
    EXPECT_FALSE(fs::exists(folder / "x.ACT"));

    // "Ignore All" stops the search.
    askedAnswer = 4;
    ActorActionPtr hen = makeAction("Hen", 1);
    KPath none;
    EXPECT_TRUE(hen->locateMediaFiles(folderPath(media), none));
    // The variable outlives this test, so the usual answer is put back.
    askedAnswer = 2;
    // The question is removed before the pointer is cleared, so that it cannot be called with
    // nowhere to write; the vector itself ends with this test.
    TapeMediaFile::setQuestion(nullptr);
    asked = nullptr;
}

TEST_F(ActorActionTest, ARenamedActorFileRenamesTheActor)
{
    const fs::path media = folder / "Media";
    struct Case {
        const char* oldName;
        const char* newName;
        bool changed;
        const char* actorAfter;
    } cases[] = {
        { "Cat.act", "Tom.act", true, "Tom" },
        // Files from elsewhere carry the extension in capitals.
        { "Cat.ACT", "Tom.ACT", true, "Tom" },
        { "Cat.PNG", "Tom.PNG", false, "Cat" }, // another kind of file
        { "cat.act", "Tom.act", false, "Cat" }, // the actor's name is compared exactly
        { "Dog.ACT", "Tom.ACT", false, "Cat" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldName);
        // A new action for each row, since a rename that succeeds would leave "Tom" for the next
        // one. The extension matches in either case, but the name before it has to match exactly.
        ActorActionPtr a = makeAction("Cat", 1);
        // Not in the list: its frames are not asked.
        EXPECT_EQ(a->replaceFileReference(nativePath(media / c.oldName), nativePath(media / c.newName)), c.changed);
        EXPECT_EQ(str(a->getActorName()), c.actorAfter);
    }
}

TEST_F(ActorActionTest, CopiesByKindKeepTheStoredFieldsButNeverAMoveInProgress)
{
    showAll();
    ActorActionPtr move = makeAction("Cat", 3, "Walk");
    move->setPosition(KGraphicPoint(40, 30));
    move->setScale(KAnimationVector(2.0f, 2.0f));
    move->setDuration(4);
    move->setOrder(3);
    move->setBookmark(KString("glide"));
    tape->insertTapeObject(*move);
    ASSERT_TRUE(startAlone(*move));
    // Leaves the original in the middle of its move, so there is a state that a copy could wrongly
    // take over.
    move->poll();

    TapePtr copy(new Tape(*tape));
    ASSERT_EQ(copy->getSize(), 1);
    // The cast fails if the tape copied its element as a plain tape object instead of by its own
    // kind.
    auto* c = dynamic_cast<ActorAction*>(&copy->getTapeObjectAt(0));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(str(c->getActorName()), "Cat");
    EXPECT_EQ(str(c->getMovementName()), "Walk");
    EXPECT_EQ(c->getKind(), 3);
    EXPECT_EQ(c->getPosition(), KGraphicPoint(40, 30));
    EXPECT_EQ(c->getScale(), KAnimationVector(2.0f, 2.0f));
    EXPECT_EQ(c->getDuration(), 4);
    EXPECT_EQ(c->getOrder(), 3);
    EXPECT_EQ(str(c->getBookmark()), "glide");
    // Polled without being started, the copy does not carry the move on.
    tape->clearCurrentTapeObject();
    // Takes a reference of its own to the element that the copied tape also holds.
    ActorActionPtr held(c);
    held->setOwner(*tape);
    tape->setCurrentTapeObject(*held);
    const KAnimationPoint before = actor(0).getPosition();
    // Ending on the first poll with the Cat unmoved shows that the copy has neither an actor nor
    // steps left over from the original.
    EXPECT_EQ(pollsToEnd(*held, 2), 1);
    EXPECT_EQ(actor(0).getPosition(), before);
}
