// The player's start: its command line, its preferences as stored bytes,
// what it registers, and that it writes nothing but its settings.
#include "PlayerStartFixture.h"

#include "player/PlayerCommandLine.h"
#include "core/KBag.h"
#include "core/KFileSystem.h"
#include "kernel/KNativeOS.h"

#include <algorithm>
#include <chrono>

using namespace playertest;

namespace {

KBag bagOf(const std::vector<std::string>& Words)
{
    KBag bag;
    for (const std::string& w : Words)
        bag.append(*new KString(w.c_str()));
    return bag;
}

std::string textOf(const KString& S) { return S.getText() ? S.getText() : ""; }

// The fourteen keys in the order they are written, with the values of a
// first run on the constructor's members.
std::vector<std::string> keyOrder()
{
    return { "ChildMode", "DefaultColorPalette", "LastUsedVoice", "ApplicationLanguage", "DocFolder",
        "SpeechSpeed", "CustomSpeechSpeed", "AllowDuplicatedActors", "EditingWindowModePlayer", "LimitActorSize",
        "AutoEdit", "HighlightElements", "NewDocW", "NewDocH" };
}

}

// Only the first file counts, and only when it exists; its switches are
// read as whole upper-cased words, and none changes anything without it.
TEST_F(PlayerStartFixture, TheCommandLineAsksForTheFirstDocumentThatExists)
{
    const fs::path story = root / "story" / "Story.TPD";
    writePauses(story);
    const std::string s = story.string();
    const std::string missing = (root / "story" / "Missing.TPD").string();
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> switches;
        int32_t modeBefore;
        bool open;
        int32_t type;
        int32_t mode;
    };
    const Case cases[] = {
        { "a document alone", { s }, {}, 2, true, 3, 2 },
        { "the second file does not count", { s, missing }, {}, 2, true, 3, 2 },
        { "a missing first file hides the second", { missing, s }, { "W" }, 2, false, 3, 2 },
        { "W, B and F set the window mode", { s }, { "W" }, 2, true, 3, 0 },
        { "B", { s }, { "B" }, 0, true, 3, 1 },
        { "F", { s }, { "F" }, 0, true, 3, 2 },
        { "lower case acts as upper case", { s }, { "w" }, 2, true, 3, 0 },
        { "the last mode switch wins", { s }, { "W", "B" }, 2, true, 3, 1 },
        { "several letters are one word that matches nothing", { s }, { "SQ", "WB" }, 2, true, 3, 2 },
        { "P asks for printing", { s }, { "p" }, 2, true, 4, 2 },
        { "unknown switches are ignored", { s }, { "X", "Help" }, 1, true, 3, 1 },
        { "switches without a document change nothing", { missing }, { "W", "P" }, 2, false, 3, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayerCommandLine::Request r
            = PlayerCommandLine::read(bagOf(c.files), bagOf(c.switches), c.modeBefore);
        EXPECT_EQ(r.open, c.open);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.windowMode, c.mode);
        // "S" and "Q" change nothing: a document found is always played and
        // quits at its end.
        EXPECT_EQ(r.playAfterOpen, c.open);
        EXPECT_EQ(r.quitAtEnd, c.open);
        if (c.open) {
            EXPECT_EQ(textOf(r.document.getAsNativeString(0)), s);
        }
    }
}

// Without a file argument the project "data.TPD" of the program folder is
// looked for by its exact name first, then with any letter case.
TEST_F(PlayerStartFixture, TheDataProjectIsFoundByItsNameInAnyLetterCase)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;
        const char* found; // null: none
    };
    const Case cases[] = {
        { "exactly", { "data.TPD", "DATA.tpd" }, "data.TPD" },
        { "in another case", { "Data.Tpd" }, "Data.Tpd" },
        { "another name", { "data2.TPD", "data.TPDX", "data" }, nullptr },
        { "none", {}, nullptr },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = root / ("program" + std::to_string(++n));
        fs::create_directories(folder);
        for (const std::string& f : c.files)
            std::ofstream(folder / f) << "x";
        KPath path;
        path.setFromNativeString(KString((folder.string() + "/").c_str()));
        KPath out;
        EXPECT_EQ(PlayerCommandLine::findDataProject(path, out), c.found != nullptr);
        if (c.found) {
            EXPECT_EQ(textOf(out.getAsNativeString(0)), (folder / c.found).string());
        }
    }
}

// A first run writes the fourteen keys in their order; at quit the same
// keys again. The window mode of the player is 2 and the actor size limit on.
TEST_F(PlayerStartFixture, AFirstRunWritesTheFourteenKeysInOrder)
{
    start();
    std::vector<std::string> names;
    for (const Stored& s : storedGroup())
        names.push_back(s.name);
    EXPECT_EQ(names, keyOrder());
    const std::vector<Stored> group = storedGroup();
    const std::vector<Stored> expected = {
        boolValue("ChildMode", false),
        text("ApplicationLanguage", "English_KV"),
        shortValue("SpeechSpeed", -1),
        boolValue("CustomSpeechSpeed", false),
        boolValue("AllowDuplicatedActors", false),
        longValue("EditingWindowModePlayer", 2),
        boolValue("LimitActorSize", true),
        boolValue("AutoEdit", false),
        boolValue("HighlightElements", true),
        longValue("NewDocW", 800),
        longValue("NewDocH", 600),
    };
    for (const Stored& e : expected) {
        const Stored* s = find(group, e.name);
        ASSERT_NE(s, nullptr) << e.name;
        EXPECT_EQ(*s, e);
    }
    const Stored* palette = find(group, "DefaultColorPalette");
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(std::string(palette->data.begin(), palette->data.end()), std::string("Color Palettes/Varnel Colors.TUC") + '\0');
    end();
    names.clear();
    for (const Stored& s : storedGroup())
        names.push_back(s.name);
    EXPECT_EQ(names, keyOrder());
}

// A group the editor wrote first has no player window mode and no actor
// size limit: the constructor's 2 and true stay, the editor's own window
// mode is left as stored; a window-mode switch becomes the stored mode.
TEST_F(PlayerStartFixture, AnEditorMadeGroupKeepsThePlayersDefaultsAndASwitchIsStored)
{
    storeGroup({ boolValue("ChildMode", true), text("ApplicationLanguage", "English_KV"),
        longValue("EditingWindowMode", 0), shortValue("SpeechSpeed", 40), boolValue("CustomSpeechSpeed", true),
        longValue("NewDocW", 0), longValue("NewDocH", 700) });
    start();
    EXPECT_EQ(app().getEditingWindowMode(), 2);
    EXPECT_TRUE(app().getLimitActorSize());
    EXPECT_TRUE(app().getChildMode());
    EXPECT_EQ(app().getSpeechSpeed(), 40);
    EXPECT_EQ(app().getNewDocW(), 800);
    EXPECT_EQ(app().getNewDocH(), 700);
    // Keys the group lacks keep their defaults too.
    EXPECT_TRUE(app().getHighlightElements());
    EXPECT_FALSE(app().getAutoEdit());
    end();
    const std::vector<Stored> group = storedGroup();
    ASSERT_NE(find(group, "EditingWindowMode"), nullptr);
    EXPECT_EQ(*find(group, "EditingWindowMode"), longValue("EditingWindowMode", 0));
    ASSERT_NE(find(group, "EditingWindowModePlayer"), nullptr);
    EXPECT_EQ(*find(group, "EditingWindowModePlayer"), longValue("EditingWindowModePlayer", 2));
    EXPECT_EQ(*find(group, "LimitActorSize"), boolValue("LimitActorSize", true));

    const fs::path story = root / "story" / "Story.TPD";
    writePauses(story, 20);
    start(story.string() + " /W");
    EXPECT_EQ(app().getEditingWindowMode(), 0);
    end();
    EXPECT_EQ(*find(storedGroup(), "EditingWindowModePlayer"), longValue("EditingWindowModePlayer", 0));
}

// Home, configuration and the story's folder are as before the run: no
// folder of projects, no "Media" beside the document; only the settings
// store (kept apart here) is written.
TEST_F(PlayerStartFixture, StartingAndPlayingLeaveEveryFileButTheSettingsUntouched)
{
    const fs::path story = root / "story" / "Story.TPD";
    writePauses(story, 20);
    const auto before = treeOf(root / "home");
    const auto storyBefore = treeOf(root / "story");
    start(story.string());
    ASSERT_TRUE(actions().hasProject());
    end();
    start();
    end();
    EXPECT_EQ(treeOf(root / "home"), before);
    EXPECT_EQ(treeOf(root / "story"), storyBefore);
    EXPECT_FALSE(storedGroup().empty());
}

// The player's classes are registered; the editor's others are not.
TEST_F(PlayerStartFixture, OnlyThePlayersClassesAreRegistered)
{
    start();
    for (const char* name : { "TumbalApplication", "TumbalWindow", "FileMenu", "AnimMenu", "ActorSequence", "Actor",
             "Tape", "TapeObject", "ActorAction", "ActorMotion", "TumbalSound", "TumbalSpeech", "WaitObject",
             "TumbalPause", "TapeGraphicObject", "TumbalMovie", "TumbalImage", "TumbalText", "Stroke", "WipeOut",
             "TumbalSpriteSystem", "TumbalProject", "SetupDialog", "AdvancedPrefsDialog", "ZAboutDialog",
             "TumbalAboutDialog" })
        EXPECT_TRUE(KClass::isRegistered(name)) << name;
    for (const char* name : { "EditMenu", "ItemsMenu", "ToolPalette", "TapePreview", "TumbalClipboard",
             "KMediaPublisher", "EditSprite", "EditSpriteLayer", "SoundDialog", "StartupDialog", "NewProjectDialog" })
        EXPECT_FALSE(KClass::isRegistered(name)) << name;
    EXPECT_EQ(KClass::findClass("TumbalWindow")->getSuperClass(), KClass::findClass("KWindow"));
}

// "P" makes a print request, which the player ignores; a missing document
// opens nothing and shows nothing; a quit request is answered at once.
TEST_F(PlayerStartFixture, APrintRequestAndAMissingDocumentOpenNothing)
{
    const fs::path story = root / "story" / "Story.TPD";
    writePauses(story, 20);
    for (const std::string& line : { story.string() + " /P", (root / "story" / "None.TPD").string() + " /W" }) {
        SCOPED_TRACE(line);
        start(line);
        EXPECT_FALSE(actions().hasProject());
        EXPECT_TRUE(answerer.boxes().empty());
        EXPECT_EQ(window().getMode(), TumbalWindow::NoTape);
        KApplicationEventPtr quit(new KApplicationEvent(KApplicationEvent::QuitRequested));
        EXPECT_EQ(app().doQuitRequest(*quit), 2);
        end();
    }
}

// The splash stays at least its time from the start-up's beginning.
TEST_F(PlayerStartFixture, TheStartUpLastsAtLeastTheSplashTime)
{
    TumbalApplication::setSplashMilliseconds(400);
    const auto begin = std::chrono::steady_clock::now();
    start();
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 400);
}

// A story's window shows its name: the document's, or for a published
// "data" document, its folder's, however it was named on the command line.
TEST_F(PlayerStartFixture, AStorysWindowIsTitledWithTheStorysName)
{
    struct Case {
        const char* what;
        fs::path document;
        std::string argument; // empty: the document's whole path, quoted
        const char* title;
    };
    const fs::path published = root / "Published Tale";
    const Case cases[] = {
        { "a project by its own name", root / "story" / "Story.TPD", "", "Story" },
        { "a published story", published / "data.TPD", "", "Published Tale" },
        { "in any letter case", root / "Zoo Trip" / "DATA.tpd", "", "Zoo Trip" },
        { "named from its folder", published / "data.TPD", "data.TPD", "Published Tale" },
    };
    const fs::path before = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writePauses(c.document, 20);
        fs::current_path(c.document.parent_path());
        start(c.argument.empty() ? "\"" + c.document.string() + "\"" : c.argument);
        ASSERT_TRUE(actions().hasProject());
        EXPECT_EQ(textOf(window().getTitle()), c.title);
        end();
    }
    fs::current_path(before);
}

// A reader who never ran the editor: the speed chosen in one run is the
// speed of the next, and a group missing keys gets them written.
TEST_F(PlayerStartFixture, TheSpeedChosenIsKeptWithoutTheEditorsGroup)
{
    start();
    app().setSpeechSpeed(70);
    app().setCustomSpeechSpeed(true);
    end();
    EXPECT_EQ(*find(storedGroup(), "SpeechSpeed"), shortValue("SpeechSpeed", 70));
    start();
    EXPECT_EQ(app().getSpeechSpeed(), 70);
    EXPECT_TRUE(app().getCustomSpeechSpeed());
    end();

    platform::setRegistryFolders((root / "user2").string(), (root / "machine2").string());
    storeGroup({ shortValue("SpeechSpeed", 30) });
    start();
    EXPECT_EQ(app().getSpeechSpeed(), 30);
    EXPECT_EQ(app().getApplicationLanguage(), KString("English_KV"));
    end();
    std::vector<std::string> names;
    for (const Stored& s : storedGroup())
        names.push_back(s.name);
    std::vector<std::string> all = keyOrder();
    std::sort(names.begin(), names.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(names, all);
}
