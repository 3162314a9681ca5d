/*
 * Runs the play command and the search for media files through TumbalActions and checks what
 * happened and in which order. Numbered probe elements and a test window write short lines into
 * one shared log, so element starts and window calls can be compared as a single sequence. A play
 * is begun by a command, carried on by ticks until the tape stops and, when asked for, followed by
 * the quit hook, whose calls are counted. The fixture connects log, actions, project and page
 * before each test.
 */
#include "tape/PageFixture.h"

#include "app/document/TumbalActions.h"
#include "app/document/TumbalProject.h"
#include "support/MessageBoxAnswerer.h"

#include <string>
#include <unistd.h>
#include <vector>

using namespace pagetest;

namespace {

// Borrowed pointer to the running fixture's log. It is null outside a test, and note then drops
// its text.
std::vector<std::string>* journal = nullptr;

void note(const std::string& What)
{
    if (journal)
        journal->push_back(What);
}

// An element that writes down its start and ends at once.
class Probe : public TapeObject {
public:
    explicit Probe(int Number)
        : number(Number)
    {
        setType(kPause);
    }
    void start() override
    {
        note("start " + std::to_string(number));
        getOwner().clearCurrentTapeObject();
    }

private:
    int number;
};

// The window's part of the play command, written down in order.
class WindowHost : public TapePlayerHost {
public:
    void endHighlight(bool) override { }
    void refreshCurrentElement(bool) override { note("refresh"); }
    void setWaitWarning(int32_t) override { }
    void stopWaitWarning() override { note("stop warning"); }
    void updateMenus() override { }
    void endPlay() override { TumbalActions::getTumbalActions().endPlay(); }
    bool mayStartPlaying() override { return mayPlay; }
    void closeEditors() override { note("close editors"); }
    void layOutForPlaying(bool FullScreen, bool HideMenuBar, bool HideTools) override
    {
        note(std::string("play layout") + (FullScreen ? " full" : "") + (HideMenuBar ? " no-menus" : "")
            + (HideTools ? " no-tools" : ""));
    }
    void enterPlayMode() override { note("play mode"); }
    void layOutForEditing() override { note("edit layout"); }
    void leavePlayMode() override { note("edit mode"); }
    void updateControls() override { note("controls"); }
    bool mayPlay = true;
};

// Kept at file level because the hook is a plain function that cannot reach the fixture.
int quits = 0;
void countQuit() { ++quits; }

class PlaybackCommandsTest : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        journal = &log;
        // The log is new with each fixture object, but this count outlives a test and has to be
        // reset by hand.
        quits = 0;
        TumbalActions::createTumbalActions();
        project = new TumbalProject();
        project->setTape(*tape);
        actions().setProject(*project);
        actions().setPage(system.getObjectPointer());
        actions().setQuitHook(&countQuit);
    }
    void TearDown() override
    {
        // The tests install a WindowHost that is a local of the test body, so it is already gone
        // here. It must be uninstalled before the stop below, which could otherwise call into it.
        TapePlayerHost::install(nullptr);
        tape->stop();
        actions().setPage(nullptr);
        actions().releaseProject();
        TumbalActions::destroyTumbalActions();
        project.releaseObject();
        journal = nullptr;
        PageFixture::TearDown();
    }
    static TumbalActions& actions() { return TumbalActions::getTumbalActions(); }
    void fill(int Count, int Position)
    {
        for (int i = 1; i <= Count; ++i) {
            TapeObjectPtr probe(new Probe(i));
            tape->insertTapeObject(*probe);
        }
        tape->setPosition(Position);
    }
    // Ticks until the tape stops, at most Limit times.
    void playOut(int Limit = 50)
    {
        // The limit keeps a tape that never stops from hanging the test.
        for (int i = 0; i < Limit && tape->getState() != Tape::kStopped; ++i)
            tick();
    }
    std::vector<std::string> starts() const
    {
        std::vector<std::string> out;
        // Finding "start " at index 0 is a prefix test: entries such as "stop warning" or "play
        // layout" drop out, and the order is kept.
        for (const std::string& s : log)
            if (s.rfind("start ", 0) == 0)
                out.push_back(s);
        return out;
    }

    TumbalProjectPtr project;
    std::vector<std::string> log;
};

TEST_F(PlaybackCommandsTest, PlaysFromTheStartOrTheElementBeforeThePositionAndQuitsWhenAsked)
{
    // "From the current element" means the element just before the position: position 3 starts
    // probe 3, and position 4 of 4 starts the last one. Position 0 has none before it and starts
    // at probe 1. A play from the start ignores the position.
    struct Case {
        const char* what;
        bool fromCurrent;
        int32_t position;
        bool quit;
        std::vector<std::string> started;
    } cases[] = {
        { "from the start", false, 3, false, { "start 1", "start 2", "start 3", "start 4" } },
        { "from the current element", true, 3, false, { "start 3", "start 4" } },
        { "from the current element at 0", true, 0, true, { "start 1", "start 2", "start 3", "start 4" } },
        { "from the current element at the end", true, 4, true, { "start 4" } },
        { "from the start with quitting", false, 2, true, { "start 1", "start 2", "start 3", "start 4" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one tape, so the old probes must go before fill adds its four; log and
        // count are emptied for the same reason.
        tape->clear();
        fill(4, c.position);
        log.clear();
        quits = 0;
        actions().play(c.fromCurrent, false, c.quit);
        ASSERT_TRUE(tape->isPlaying());
        EXPECT_EQ(actions().getQuitAfterPlay(), c.quit);
        playOut();
        EXPECT_EQ(tape->getState(), Tape::kStopped);
        EXPECT_EQ(starts(), c.started);
        EXPECT_EQ(quits, c.quit ? 1 : 0);
        // The position the user left stays.
        EXPECT_EQ(tape->getPosition(), c.position);
    }
}

TEST_F(PlaybackCommandsTest, EveryPlaySetsTheQuitFlagAlsoWhenNothingStarts)
{
    // An empty tape plays nothing: its play has ended at once, so it
    // quits when asked to, and only then.
    actions().play(false, false, false);
    EXPECT_EQ(quits, 0);
    actions().play(false, false, true);
    // No tick has run: the play ended inside the call, and the hook ran there too. The flag stays
    // set afterwards.
    EXPECT_FALSE(tape->isPlaying());
    EXPECT_TRUE(actions().getQuitAfterPlay());
    EXPECT_EQ(quits, 1);
    quits = 0;

    // A play while playing starts nothing, yet the end of this play no
    // longer quits.
    fill(2, 0);
    actions().play(false, false, true);
    ASSERT_TRUE(tape->isPlaying());
    actions().play(false, false, false);
    // The second play still overwrites the flag, so the running play, begun with true, ends
    // without the hook.
    EXPECT_FALSE(actions().getQuitAfterPlay());
    playOut();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(starts(), (std::vector<std::string> { "start 1", "start 2" }));
}

TEST_F(PlaybackCommandsTest, TheWindowIsLaidOutAroundPlayingAsTheTapesFlagsSay)
{
    WindowHost window;
    TapePlayerHost::install(&window);
    fill(1, 1);
    struct Case {
        const char* what;
        bool fullScreen;
        bool hideMenus, hideTools;
        const char* layout;
    } cases[] = {
        { "plain", false, false, false, "play layout" },
        { "menu bar hidden", false, true, false, "play layout no-menus" },
        { "tools hidden", false, false, true, "play layout no-tools" },
        { "full screen", true, false, false, "play layout full" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tape keeps its flags from case to case, so each case sets or clears both; otherwise
        // the third would still hide the menu bar of the second. Full screen is an argument of
        // play instead.
        c.hideMenus ? tape->setFlag(Tape::kHideMenuBar) : tape->clearFlag(Tape::kHideMenuBar);
        c.hideTools ? tape->setFlag(Tape::kHideTools) : tape->clearFlag(Tape::kHideTools);
        log.clear();
        actions().play(false, c.fullScreen, false);
        // There is no "start 1" yet: the element starts with a later tick, when the window is
        // ready.
        EXPECT_EQ(log,
            (std::vector<std::string> { "close editors", c.layout, "refresh", "play mode", "controls" }));
        log.clear();
        playOut();
        EXPECT_EQ(log,
            (std::vector<std::string> {
                "start 1", "stop warning", "edit layout", "refresh", "edit mode", "controls" }));
    }
}

TEST_F(PlaybackCommandsTest, AWindowThatMayNotPlayStartsNothingAndAPausedTapeStartsWhereAsked)
{
    WindowHost window;
    TapePlayerHost::install(&window);
    fill(3, 3);
    window.mayPlay = false;
    actions().play(false, false, true);
    EXPECT_FALSE(tape->isPlaying());
    // Even "close editors" is missing, so a refusal leaves the window untouched. The quit flag is
    // set all the same.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(actions().getQuitAfterPlay());

    // Paused on the second element, a play from the current element starts
    // the third instead of staying paused.
    window.mayPlay = true;
    actions().play(false, false, false);
    tick();
    tick();
    tape->pause();
    ASSERT_EQ(tape->getState(), Tape::kPaused);
    log.clear();
    actions().play(true, false, false);
    EXPECT_TRUE(tape->isPlaying());
    // The index counts from 0. The position is still 3 from fill, so the element before it, probe
    // 3, has index 2, wherever the paused play stood.
    EXPECT_EQ(tape->getPlayIndex(), 2);
    playOut();
    EXPECT_EQ(starts(), (std::vector<std::string> { "start 3" }));
}

TEST_F(PlaybackCommandsTest, AFileIsLookedForInTheMediaFolderBesideTheWorkingFolder)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::create_directories(folder / "Media");
    std::ofstream(folder / "Media" / "Bell.WAV") << "RIFF";
    // Media is looked for under the working folder, so that is moved to the test's own folder.
    std::filesystem::current_path(folder);
    struct Case {
        const char* what;
        std::string given;
        bool found;
    } cases[] = {
        { "elsewhere, present in Media", "/nowhere/at/all/Bell.WAV", true },
        { "a bare name", "Bell.WAV", true },
        { "missing", "/nowhere/Gong.WAV", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxAnswerer boxes;
        KFileReferencePtr file(new KFileReference(nativePath(c.given)));
        EXPECT_EQ(actions().findFileInMediaFolder(*file), c.found);
        // The reference is rewritten in place to a relative path with Media as its only directory,
        // also when no file is found there.
        const KPath& p = file->getPath();
        ASSERT_EQ(p.getDirectoryCount(), 1);
        EXPECT_STREQ(p.getDirectory(0)->getText(), "Media");
        EXPECT_FALSE(p.isAbsolute());
        if (c.found) {
            EXPECT_TRUE(boxes.boxes().empty());
        } else {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].caption, "Look for missing file");
            EXPECT_EQ(boxes.boxes()[0].text, "File not found!");
        }
    }
    std::filesystem::current_path(before);
}

}
