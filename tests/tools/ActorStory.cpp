// Writes a story whose actors enter, glide, change order and movement,
// follow a motion and exit, for trying it in the real programs:
//
//   actor_story FOLDER
//       FOLDER/Actors.TPD with the actors Bob and Ann in FOLDER/Media.
#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/document/TumbalProject.h"
#include "app/tape/ActorAction.h"
#include "app/tape/ActorMotion.h"
#include "app/tape/Stroke.h"
#include "app/tape/TapeClassRegistration.h"
#include "app/tape/TumbalPause.h"
#include "core/KFileReference.h"
#include "graphics/KColor.h"
#include "multimedia/KMediaClassRegistration.h"
#include "animation/KAnimationClassBinding.h"
#include "widgets/KFrameworkBinding.h"
#include "kernel/KApplication.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Builds a two-actor story through the app's own classes and saves it, so the files have the
// layout the programs write themselves. main sets up the class registry and an application, then
// writeStory saves one actor file for each actor and fills the project's tape in playing order.
// figure draws the frames that saveActor groups into named movements, while action and pause make
// the tape elements. Movement names tie the two halves together: those given to action have to
// match the sequences made in saveActor.
KFileReference referenceTo(const fs::path& P)
{
    KPath path;
    path.setFromNativeString(KString(P.string().c_str()));
    return KFileReference(path);
}

// A frame: a body of one thick dot and a head offset by Lean.
TapePtr figure(const KColor& Color, int16_t Lean)
{
    TapePtr frame(new Tape());
    frame->setActorTape(1);
    StrokePtr body(new Stroke());
    body->setPenSize(24);
    body->setColor(Color);
    body->addPoint(40, 60);
    body->addPoint(40, 90);
    frame->insertTapeObject(*body);
    StrokePtr head(new Stroke());
    head->setPenSize(16);
    head->setColor(Color);
    // Lean shifts only the head while the body stays at x 40, so a lean of -6 puts the head at x
    // 34.
    head->addPoint(int16_t(40 + Lean), 30);
    frame->insertTapeObject(*head);
    return frame;
}

// Makes one sequence of three frames for each movement. Walk puts the head at x 34, 40 and 46, and
// Wave at 40, 52 and 40.
bool saveActor(const fs::path& File, const KColor& Color)
{
    ActorPtr actor(new Actor());
    // Clears whatever sequences a new Actor starts with, so the file holds just Walk and Wave.
    actor->getSequences().removeAll();
    struct Movement {
        const char* name;
        int16_t leans[3];
    };
    const Movement movements[] = { { "Walk", { -6, 0, 6 } }, { "Wave", { 0, 12, 0 } } };
    for (const Movement& m : movements) {
        ActorSequencePtr sequence(new ActorSequence());
        sequence->setName(KString(m.name));
        sequence->setDelay(3);
        for (int16_t lean : m.leans)
            sequence->appendFrame(*figure(Color, lean));
        actor->getSequences().append(*sequence);
    }
    return actor->save(referenceTo(File));
}

// Fills in every field whatever the kind, so exits and order changes pass 0, 0 as position. Scale
// is applied to both axes alike.
ActorActionPtr action(const char* Actor, int32_t Kind, int16_t X, int16_t Y, float Scale = 1.f,
    const char* Movement = "Walk")
{
    ActorActionPtr a(new ActorAction());
    a->setActorName(KString(Actor));
    a->setKind(Kind);
    a->setMovementName(KString(Movement));
    a->setPosition(KGraphicPoint(X, Y));
    a->setScale(KAnimationVector(Scale, Scale));
    return a;
}

TapeObjectPtr pause(int32_t Milliseconds)
{
    TumbalPausePtr p(new TumbalPause());
    p->setDuration(Milliseconds);
    return p;
}

bool writeStory(const fs::path& Folder)
{
    fs::create_directories(Folder / "Media");
    // Stops at the first actor that cannot be saved, before any project is written. The file stems
    // are the names the actions below use.
    if (!saveActor(Folder / "Media" / "Bob.ACT", KColor(0xC800, 0x2800, 0x2800))
        || !saveActor(Folder / "Media" / "Ann.ACT", KColor(0x3000, 0x6000, 0xF000)))
        return false;
    TumbalProjectPtr project(new TumbalProject());
    Tape& story = project->getTape();
    story.setPageWidth(480);
    story.setPageHeight(320);
    story.insertTapeObject(*action("Bob", ActorAction::kEnter, 40, 120));
    story.insertTapeObject(*action("Ann", ActorAction::kEnter, 300, 120));
    story.insertTapeObject(*pause(800));
    // Kept in a variable because the duration has to be set before the element goes into the tape.
    ActorActionPtr glide = action("Bob", ActorAction::kMoveResize, 260, 100, 1.5f);
    glide->setDuration(10);
    story.insertTapeObject(*glide);
    ActorActionPtr front = action("Ann", ActorAction::kChangeOrder, 0, 0);
    front->setOrder(ActorAction::kToFront);
    story.insertTapeObject(*front);
    story.insertTapeObject(*action("Bob", ActorAction::kChangeMovement, 0, 0, 1.f, "Wave"));
    story.insertTapeObject(*pause(800));
    ActorMotionPtr path(new ActorMotion());
    path->setActorName(KString("Ann"));
    // Gives 41 points running left from x 300 to x 60 in a zigzag that repeats every ten points. y
    // climbs from 120 at i = 0 to 160 at i = 5, then falls back to 120 at i = 10.
    for (int16_t i = 0; i <= 40; ++i)
        path->addPoint(int16_t(300 - 6 * i), int16_t(120 + (i % 10 < 5 ? i % 5 : 5 - i % 5) * 8));
    story.insertTapeObject(*path);
    story.insertTapeObject(*pause(800));
    story.insertTapeObject(*action("Bob", ActorAction::kExit, 0, 0));
    story.insertTapeObject(*pause(800));
    story.insertTapeObject(*action("Ann", ActorAction::kExit, 0, 0));
    // Puts the tape at its start for the save, wherever the inserts left it.
    story.setPosition(0);
    KFileReference document = referenceTo(Folder / "Actors.TPD");
    return project->save(document);
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: actor_story FOLDER\n");
        return 2;
    }
    KClass::unregisterAll();
    bindFrameworkLayers();
    bindMultimediaClasses();
    bindAnimationClasses();
    KApplication* application = new KApplication();
    registerMediaClasses();
    registerTapeClasses();
    const bool done = writeStory(fs::absolute(argv[1]));
    (void)application;
    // Comes after writeStory has returned, when its project, actors and elements have left scope.
    // The result is kept in done until then.
    KApplication::releaseApplication();
    return done ? 0 : 1;
}
