/*
 * Checks how a tape brings actors onto a page and takes them off: through direct calls, through
 * questions about a position in its elements, through rebuilding the scene there, and through
 * playing in a loop. The tests build their stories from small tape objects whose overrides report
 * an actor action, replay it or announce a new page. A fixture supplies a tape that lists one
 * actor, "Cat", and has a sprite layer attached. Expectations then compare the tape's answer with
 * the actor's own state and timer and with the layer's contents, so the three cannot drift apart
 * unnoticed.
 */
#include "tape/PageFixture.h"

#include "animation/KSpriteLayer.h"
#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/tape/Stroke.h"

#include "core/KStringBag.h"

#include <string>
#include <vector>

using namespace pagetest;

namespace {

// Stands in for an actor action: an entry shows its actor and sets the
// movement, an exit hides it, a movement change only sets the movement.
class Acting : public TapeObject {
public:
    // An empty Movement means the action names none. A Kind other than kEnterScene and kExitScene,
    // such as the 6 used below, neither shows nor hides the actor.
    Acting(const char* Actor, int32_t Kind, const char* Movement = "")
        : actor(Actor)
        , kind(Kind)
        , movement(Movement)
    {
        setType(kActorAction);
    }
    bool getActorAction(KString& Name, int32_t& Kind) const override
    {
        Name = actor;
        Kind = kind;
        return true;
    }
    // Played, an entry shows its actor playing its movement.
    void start() override
    {
        // Must start empty: replay() writes it only when there is a movement to play, so after an
        // exit, or an entry without a movement, the lookup and playSequence() are skipped.
        KString playing;
        replay(playing);
        ActorPtr a;
        if (!playing.isEmpty() && getOwner().findActor(actor, a))
            a->playSequence(playing);
        // Gives up the tape's current element within start() itself, so the action takes no poll
        // of its own, unlike OnePoll, which lets go in poll().
        getOwner().clearCurrentTapeObject();
    }
    void replay(KString& Movement) override
    {
        if (kind == kEnterScene)
            getOwner().showActor(actor);
        else if (kind == kExitScene)
            getOwner().hideActor(actor);
        // Otherwise the caller's string is left untouched, not cleared. A movement set by an
        // earlier element therefore survives a later one that names none.
        if (kind != kExitScene && !movement.isEmpty())
            Movement = movement;
    }

private:
    KString actor;
    int32_t kind;
    KString movement;
};

// An element that lasts one poll.
class OnePoll : public TapeObject {
public:
    OnePoll() { setType(kPause); }
    void poll() override { getOwner().clearCurrentTapeObject(); }
};

// A page transition, starting a new page or not.
class Transition : public TapeObject {
public:
    explicit Transition(bool NewPage)
        : newPage(NewPage)
    {
        setType(kWipeOut);
    }
    bool startsNewPage() const override { return newPage; }

private:
    bool newPage;
};

// Builds an actor whose one and only sequence is "Walk", with two frames holding a dot at (10, 10)
// and at (20, 10). Tests count on any other movement name, such as "Sit", being unknown to it.
ActorPtr walkingActor()
{
    ActorPtr actor(new Actor());
    actor->getSequences().removeAll();
    ActorSequencePtr walk(new ActorSequence());
    walk->setName(KString("Walk"));
    // Repeating keeps the sequence from running out after its second frame, so a stopped timer in
    // these tests points to the actor having been hidden.
    walk->setPlayMode(ActorSequence::kPlayRepeated);
    walk->setDelay(2);
    for (int i = 0; i < 2; ++i) {
        TapePtr frame(new Tape());
        frame->setActorTape(1);
        StrokePtr dot(new Stroke());
        dot->setPenSize(6);
        dot->addPoint(int16_t(10 + 10 * i), 10);
        frame->insertTapeObject(*dot);
        walk->appendFrame(*frame);
    }
    actor->getSequences().append(*walk);
    return actor;
}

class ActorsOnThePageTest : public PageFixture {
protected:
    void SetUp() override
    {
        // Runs first because the lines below already use the tape.
        PageFixture::SetUp();
        cat = walkingActor();
        cat->setName(KString("Cat"));
        tape->getActorList().putNamedObject(KString("Cat"), *cat, true);
        layer = new KSpriteLayer();
        tape->setActorLayer(*layer);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the tape lets go of the layer and the actors before the test
        // drops its own references, and the base fixture goes last.
        tape->clearActorLayer();
        tape->removeAllActors();
        cat.releaseObject();
        layer.releaseObject();
        PageFixture::TearDown();
    }
    // The test's own references, which let it question the actor and the layer directly, even
    // after the tape has been told to clear its layer.
    ActorPtr cat;
    KSpriteLayerPtr layer;
};

TEST_F(ActorsOnThePageTest, ShowingAndHidingPutsTheActorOnAndOffTheLayer)
{
    EXPECT_FALSE(tape->isActorShown(KString("Cat")));
    // Names are compared without regard to case.
    tape->showActor(KString("cAT"));
    EXPECT_TRUE(cat->isActive());
    EXPECT_TRUE(layer->contains(*cat));
    EXPECT_TRUE(tape->isActorShown(KString("Cat")));
    // Showing twice keeps one sprite on the layer.
    tape->showActor(KString("Cat"));
    EXPECT_EQ(layer->getSpriteCount(), 1);

    // Gives the hide below a running timer to stop; without it the later timer check would prove
    // nothing.
    cat->playSequence(KString("Walk"));
    ASSERT_TRUE(cat->getTimer().isRunning());
    tape->hideActor(KString("cat"));
    EXPECT_FALSE(cat->isActive());
    EXPECT_FALSE(layer->contains(*cat));
    EXPECT_FALSE(cat->getTimer().isRunning());
    EXPECT_FALSE(tape->isActorShown(KString("Cat")));
}

TEST_F(ActorsOnThePageTest, TheShownActorsByName)
{
    ActorPtr dog = walkingActor();
    dog->setName(KString("Dog"));
    tape->getActorList().putNamedObject(KString("Dog"), *dog, true);
    auto names = [&] {
        KStringBagPtr bag(tape->getShownActorNames());
        std::vector<std::string> out;
        for (int32_t i = 0; i < bag->getSize(); ++i)
            out.push_back(str(static_cast<const KString&>(bag->getAt(i))));
        return out;
    };
    EXPECT_TRUE(names().empty());
    tape->showActor(KString("dog"));
    // Asked for as "dog", the actor is reported under its listed spelling, "Dog".
    EXPECT_EQ(names(), (std::vector<std::string> { "Dog" }));
    tape->showActor(KString("Cat"));
    // Dog was shown first yet comes second, so the result does not follow the order of showing.
    EXPECT_EQ(names(), (std::vector<std::string> { "Cat", "Dog" }));
    tape->hideActor(KString("Dog"));
    EXPECT_EQ(names(), (std::vector<std::string> { "Cat" }));
}

TEST_F(ActorsOnThePageTest, UnknownNamesAndAMissingPageChangeNothingElse)
{
    // Only "Cat" is in the actor list here, so both calls name an actor the tape does not have.
    tape->showActor(KString("Dog"));
    tape->hideActor(KString("Dog"));
    EXPECT_FALSE(tape->isActorShown(KString("Dog")));
    EXPECT_EQ(layer->getSpriteCount(), 0);
    EXPECT_FALSE(tape->isActorShown(KString("")));

    // Without the page view's layer only the actor's state changes.
    tape->clearActorLayer();
    tape->showActor(KString("Cat"));
    EXPECT_TRUE(tape->isActorShown(KString("Cat")));
    tape->hideActor(KString("Cat"));
    EXPECT_FALSE(tape->isActorShown(KString("Cat")));
    EXPECT_EQ(layer->getSpriteCount(), 0);
}

TEST_F(ActorsOnThePageTest, OnTheSceneAtAPositionAfterAnEntryBeforeAnExitOrANewPage)
{
    // A position counts the elements already passed: at 1, { Plain, Enter } has passed only Plain,
    // so the actor is not there yet. Positions outside the tape act like its nearest end: 9 on a
    // single entry gives the answer of 1, and -1 that of 0.
    enum Kind { Enter, Exit, Move, OtherEnter, NewPage, SamePage, Plain };
    auto element = [](Kind K) -> TapeObjectPtr {
        switch (K) {
        case Enter:
            // Spelled "cat" while the question below asks for "Cat", so each case with an entry
            // also covers the comparison without regard to case.
            return TapeObjectPtr(new Acting("cat", TapeObject::kEnterScene, "Walk"));
        case Exit:
            return TapeObjectPtr(new Acting("Cat", TapeObject::kExitScene));
        case Move:
            return TapeObjectPtr(new Acting("Cat", 6, "Walk"));
        case OtherEnter:
            return TapeObjectPtr(new Acting("Dog", TapeObject::kEnterScene));
        case NewPage:
            return TapeObjectPtr(new Transition(true));
        case SamePage:
            return TapeObjectPtr(new Transition(false));
        default:
            return TapeObjectPtr(new TapeObject());
        }
    };
    struct Case {
        const char* what;
        std::vector<Kind> elements;
        int32_t position;
        bool onScene;
    } cases[] = {
        { "empty tape", {}, 0, false },
        { "entered", { Enter }, 1, true },
        { "before its entry", { Plain, Enter }, 1, false },
        { "moved after entering", { Enter, Move, Plain }, 3, true },
        { "left", { Enter, Exit }, 2, false },
        { "before leaving", { Enter, Exit }, 1, true },
        { "entered again", { Enter, Exit, Enter }, 3, true },
        { "another actor entered", { OtherEnter }, 1, false },
        { "a new page since", { Enter, NewPage }, 2, false },
        { "entered on the new page", { Enter, NewPage, Enter }, 3, true },
        { "a transition on the same page", { Enter, SamePage }, 2, true },
        { "position past the end", { Enter }, 9, true },
        { "position below 0", { Enter }, -1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This tape gets no actor list entries and no layer; the answer has to come from its
        // elements alone.
        TapePtr story(new Tape());
        for (Kind k : c.elements)
            story->insertTapeObject(*element(k));
        EXPECT_EQ(story->isActorOnSceneAt(KString("Cat"), c.position), c.onScene);
    }
}

TEST_F(ActorsOnThePageTest, TheSceneIsRebuiltFromTheActorElementsSinceTheLastNewPage)
{
    ActorPtr dog = walkingActor();
    dog->setName(KString("Dog"));
    tape->getActorList().putNamedObject(KString("Dog"), *dog, true);
    TapeObjectPtr story[] = {
        TapeObjectPtr(new Acting("Cat", TapeObject::kEnterScene, "Walk")), // 1
        TapeObjectPtr(new Acting("Dog", TapeObject::kEnterScene, "Sit")), // 2: a movement the dog lacks
        TapeObjectPtr(new Transition(false)), // 3
        TapeObjectPtr(new Acting("Dog", 6, "Walk")), // 4: now one it has
        TapeObjectPtr(new Acting("cat", TapeObject::kExitScene)), // 5
        TapeObjectPtr(new Transition(true)), // 6
        TapeObjectPtr(new Acting("Cat", TapeObject::kEnterScene, "Walk")), // 7
    };
    for (const TapeObjectPtr& e : story)
        tape->insertTapeObject(*e);
    // All cases run on the same tape, so each rebuild starts from the scene the previous one left.
    // The last case steps back from 7 to 5: the cat shown at 7 has to go and the dog has to
    // return.
    struct Case {
        int32_t position;
        bool catShown, dogShown;
    } cases[] = {
        { 0, false, false },
        { 1, true, false },
        // An entry naming a movement the actor lacks leaves it hidden.
        { 2, true, false },
        // A transition on the same page keeps the scene.
        { 3, true, false },
        { 4, true, true },
        { 5, false, true },
        // A new page starts an empty scene.
        { 6, false, false },
        { 7, true, false },
        { 5, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // The rebuild takes no argument, so the position has to be set first.
        tape->goToPosition(c.position);
        tape->rebuildSceneAtPosition();
        EXPECT_EQ(tape->isActorShown(KString("Cat")), c.catShown);
        EXPECT_EQ(tape->isActorShown(KString("Dog")), c.dogShown);
        // An actor that entered without its movement may stay in the layer,
        // inactive, so it is not drawn.
        EXPECT_EQ(layer->contains(*cat), c.catShown);
        if (c.dogShown) {
            EXPECT_TRUE(layer->contains(*dog));
        }
        // A shown actor plays; a hidden one has let its pictures go.
        EXPECT_EQ(cat->getTimer().isRunning(), c.catShown);
        EXPECT_EQ(dog->getTimer().isRunning(), c.dogShown);
    }
    tape->removeAllActors();
}

TEST_F(ActorsOnThePageTest, ALoopingTapeTakesItsActorsOffBeforeTheNextRound)
{
    TapeObjectPtr enter(new Acting("Cat", TapeObject::kEnterScene, "Walk"));
    TapeObjectPtr wait(new OnePoll());
    tape->insertTapeObject(*enter);
    tape->insertTapeObject(*wait);
    tape->setFlag(Tape::kLooping);
    tape->start(0);
    now += 1; // ticks fall due strictly after the period
    tick();
    tick();
    EXPECT_TRUE(tape->isActorShown(KString("Cat")));
    EXPECT_TRUE(cat->getTimer().isRunning());
    // The wait ends, and with it the round.
    tick();
    // Still playing, at index 0: the cat was taken off by the start of a new round, not by the
    // tape stopping.
    ASSERT_TRUE(tape->isPlaying());
    EXPECT_EQ(tape->getPlayIndex(), 0);
    EXPECT_FALSE(tape->isActorShown(KString("Cat")));
    EXPECT_FALSE(layer->contains(*cat));
    EXPECT_FALSE(cat->getTimer().isRunning());
    // The next round brings it back.
    tick();
    EXPECT_TRUE(tape->isActorShown(KString("Cat")));
    // A looping tape would not end by itself, so it is stopped before TearDown takes its layer and
    // actors away.
    tape->stop();
}

}
