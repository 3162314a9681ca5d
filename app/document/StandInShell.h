#pragma once

#include "app/actors/Actor.h"
#include "app/tape/StandInPageView.h"
#include "kernel/KEvent.h"

class KApplication;
class KFileReference;
class KGraphicSize;
class KKeyEvent;
class KMouseEvent;
class KWindow;

// Stands in for the shell's application and main window until they land:
// the command library on the page view, the document of the command line
// opened at its saved position, "S" to play it and "Q" to quit at its end,
// keys and mouse passed to the playing tape, and the save-changes question
// before the program closes.
class StandInShell {
public:
    StandInShell() = default;
    StandInShell(const StandInShell&) = delete;
    StandInShell& operator=(const StandInShell&) = delete;
    ~StandInShell() { stop(); }

    // PlayAndQuit: the player plays and quits whatever the switches say.
    void start(KApplication& Application, KWindow& Window, bool PlayAndQuit);
    void stop();
    // Opens the document at its saved position; Play plays it from the
    // start, and Quit quits at the end of that play.
    bool openDocument(KFileReference& File, bool Play, bool Quit);
    // An actor file: the actor in the middle of a white page of its size,
    // playing its first movement, until the actor elements place actors.
    bool openActor(KFileReference& File);
    bool hasActor() const { return actor.hasObject(); }
    Actor& getActor() const { return actor.getObject(); }

    StandInPageView& getPage() { return page; }
    KEventReturn key(KKeyEvent& Event);
    KEventReturn mouseDown(KMouseEvent& Event);
    KEventReturn mouseUp(KMouseEvent& Event);
    KEventReturn mouseMove(KMouseEvent& Event);
    // 2 lets the program close, 0 keeps it open.
    KEventReturn closeRequest();

private:
    bool playing() const;
    // The event in page coordinates while the tape sees it.
    template <class Pass>
    KEventReturn onPage(KMouseEvent& Event, Pass pass);

    void releaseActor();
    void fitWindowTo(const KGraphicSize& Size);

    StandInPageView page;
    ActorPtr actor;
    KWindow* window = nullptr;
    bool started = false;
};
