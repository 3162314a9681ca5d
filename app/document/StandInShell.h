#pragma once

#include "app/actors/Actor.h"
#include "app/document/PageIndicator.h"
#include "app/tape/StandInPageView.h"
#include "kernel/KEvent.h"

class KApplication;
class KFileReference;
class KGraphicSize;
class KKeyEvent;
class KMouseEvent;
class KPreferences;
class KWindow;

// Stands in for the shell's application and main window until they land:
// the command library on the page view, the document of the command line
// opened at its saved position, "S" to play it and "Q" to quit at its end,
// "P" to print it as a picture book (the editor only),
// keys and mouse passed to the playing tape, and the save-changes question
// before the program closes.
class StandInShell {
public:
    StandInShell() = default;
    StandInShell(const StandInShell&) = delete;
    StandInShell& operator=(const StandInShell&) = delete;
    ~StandInShell() { stop(); }

    // AlwaysPlay: the player plays without "/S"; "/Q" quits at the end in
    // both programs.
    void start(KApplication& Application, KWindow& Window, bool AlwaysPlay);
    void stop();
    // The editor's settings the commands read: "EditingWindowMode" and the
    // new page's "NewDocW" and "NewDocH"; before start, so that the
    // document of the command line is checked with them.
    void usePreferences(const KPreferences& P);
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
    // The window and page fit the current project's page.
    void showProject();
    static void projectShown();

    void releaseActor();
    void fitWindowTo(const KGraphicSize& Size);

    StandInPageView page;
    // The wait and pause signs on the page, as the player's window shows them.
    KPtrOf<PageIndicator, KThingPtr> indicator;
    ActorPtr actor;
    KWindow* window = nullptr;
    bool started = false;
};
