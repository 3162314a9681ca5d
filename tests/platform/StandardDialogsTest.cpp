/*
 * Checks the standard file, folder and colour dialogs at three levels: the pure helpers for filter
 * lists and extensions, the show functions with a callback answering in place of a dialog, and
 * real dialogs driven by queued synthetic actions. A test fills a StandardDialogRequest, arranges
 * the answer or action, calls a show function, and then checks the returned bool and what was
 * written back into the request. The answerer, the custom colours and the switch for real dialogs
 * outlive a single call, so the fixture resets them. Actions must be queued before the show call,
 * because that call returns only once the dialog has ended.
 */
#include "platform/StandardDialogs.h"

#include "WindowTestSupport.h"
#include "support/DialogAnswerer.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/WindowTesting.h"

using namespace platform;
using namespace std::string_literals;
using windowtest::pump;

namespace {

// Gives each test its own temporary folder and a cleared set of custom colours. Window support is
// set up first and torn down last, so the steps in between can rely on it.
class StandardDialogsTest : public windowtest::WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // mkdtemp writes the unique name over the six X characters, so this must be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/dialogs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        setCustomColors({});
    }
    void TearDown() override
    {
        // Several tests install lambdas that capture their local variables by reference. Those
        // locals are gone once the test body ends, so the answerer is removed before anything else
        // can call it.
        setStandardDialogAnswerer(nullptr);
        // Cleared here for the derived fixture, which switches it on; left on, it would let later
        // tests open real dialogs where they expect an immediate cancel.
        synthetic::setRealDialogsWithoutScreen(false);
        setCustomColors({});
        std::filesystem::remove_all(folder);
        WindowFixture::TearDown();
    }

    std::string folder;
};

struct FilterCase {
    const char* name;
    // Holds zero bytes inside the text, so the cases use the s suffix, which keeps the literal's
    // full length. Built from a plain char pointer, the string would stop at the first zero.
    std::string packed;
    std::vector<FileFilter> expected;
};

// A packed list alternates text and pattern, each closed by a zero, and an empty text ends the
// list. An entry counts only when both parts are closed: "Beta\0*.b" at the end of the bytes is
// dropped, while the whole entries before it stay. An empty pattern does not end the list, so
// "Anything\0\0\0" reads as the text, an empty pattern, and then the empty text that stops the
// reading.
TEST(FilterListTest, PackedListsGiveTheirEntries)
{
    const std::vector<FilterCase> cases = {
        { "two types with the all-types entry first",
            "*.aaa;*.bbb\0*.aaa;*.bbb\0Alpha (*.aaa)\0*.aaa\0Beta (*.bbb)\0*.bbb\0\0"s,
            { { "*.aaa;*.bbb", "*.aaa;*.bbb" }, { "Alpha (*.aaa)", "*.aaa" }, { "Beta (*.bbb)", "*.bbb" } } },
        { "one type", "Alpha (*.aaa)\0*.aaa\0\0"s, { { "Alpha (*.aaa)", "*.aaa" } } },
        { "empty list", "\0"s, {} },
        { "no bytes at all", ""s, {} },
        { "final zero missing", "Alpha\0*.aaa\0"s, { { "Alpha", "*.aaa" } } },
        { "pattern cut off by the end", "Alpha\0*.aaa\0Beta\0*.b"s, { { "Alpha", "*.aaa" } } },
        { "text cut off by the end", "Alpha\0*.aaa\0Bet"s, { { "Alpha", "*.aaa" } } },
        { "bytes after the end are not read", "Alpha\0*.aaa\0\0Beta\0*.bbb\0\0"s, { { "Alpha", "*.aaa" } } },
        { "an empty pattern is kept", "Anything\0\0\0"s, { { "Anything", "" } } },
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(parseFilterList(c.packed), c.expected) << c.name;
}

// The pattern is added in parentheses unless the description already shows it, either as its whole
// text or in parentheses. "Notes (draft)" with "*.txt" therefore still gains "(*.txt)", since its
// parentheses hold something else. Semicolons become spaces, an empty pattern is shown as *, and
// the single byte E9 comes out as the UTF-8 pair C3 A9.
TEST(FilterListTest, EntriesShowTheirPatternsOnceAndSpaceSeparated)
{
    struct Case {
        FileFilter filter;
        std::string shown;
    };
    const std::vector<Case> cases = {
        { { "Alpha (*.aaa)", "*.aaa" }, "Alpha (*.aaa)" },
        { { "*.aaa;*.bbb", "*.aaa;*.bbb" }, "*.aaa *.bbb" },
        { { "Pictures (*.png;*.gif)", "*.png;*.gif" }, "Pictures (*.png *.gif)" },
        { { "Pictures", "*.png;*.gif" }, "Pictures (*.png *.gif)" },
        { { "Notes (draft)", "*.txt" }, "Notes (draft) (*.txt)" },
        { { "Anything", "" }, "Anything (*)" },
        { { "Caf\xE9", "*.cafe" }, "Caf\xC3\xA9 (*.cafe)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(fileDialogFilterText(c.filter), c.shown) << c.filter.description;
}

// Only the last path component is searched for a dot, so "/a.b/story" still becomes
// "/a.b/story.aaa". A path that is empty or ends in a slash has no name to extend and comes back
// unchanged, as does any path when the extension is empty.
TEST(FilterListTest, DefaultExtensionGoesOnlyToNamesWithoutADot)
{
    struct Case {
        std::string path;
        std::string extension;
        std::string expected;
    };
    const std::vector<Case> cases = {
        { "/a/story", "aaa", "/a/story.aaa" },
        { "/a/story.bbb", "aaa", "/a/story.bbb" },
        { "/a.b/story", "aaa", "/a.b/story.aaa" },
        { "story", "aaa", "story.aaa" },
        { "/a/story", "", "/a/story" },
        { "/a/", "aaa", "/a/" },
        { "", "aaa", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(withDefaultExtension(c.path, c.extension), c.expected) << c.path;
}

TEST_F(StandardDialogsTest, TheAnswererGetsTheRequestAndItsAnswerComesBack)
{
    // The answer accepts with a path that has no extension and with filter index 3, so both the
    // added extension and the changed index can be seen in the request afterwards.
    DialogAnswerer answerer({ true, "/chosen/story", 0, 3 });
    bool openMeanwhile = false;
    // The open state is sampled from inside the answerer, the only moment at which it should be
    // true; after the call it must be false again.
    answerer.setWhileOpen([&](const StandardDialogRequest&) { openMeanwhile = isStandardDialogOpen(); });
    const std::string packed = "*.aaa;*.bbb\0*.aaa;*.bbb\0Alpha (*.aaa)\0*.aaa\0Beta (*.bbb)\0*.bbb\0\0"s;
    StandardDialogRequest request;
    request.title = "Save \x93story\x94";
    request.folder = folder;
    request.fileName = "*.aaa";
    request.filterList = packed;
    request.defaultExtension = "aaa";
    ASSERT_TRUE(showSaveFileDialog(request));
    EXPECT_FALSE(isStandardDialogOpen());
    EXPECT_TRUE(openMeanwhile);

    ASSERT_EQ(answerer.requests().size(), 1u);
    const StandardDialogRequest& seen = answerer.requests()[0];
    EXPECT_EQ(seen.kind, StandardDialogKind::SaveFile);
    EXPECT_EQ(seen.title, "Save \x93story\x94");
    EXPECT_EQ(seen.folder, folder);
    EXPECT_EQ(seen.fileName, "*.aaa");
    EXPECT_EQ(seen.filterList, packed);
    // The test never sets an index, so 1 is the request's default. The recorded request still
    // shows it although the answer changed the caller's index to 3.
    EXPECT_EQ(seen.filterIndex, 1);
    EXPECT_EQ(seen.defaultExtension, "aaa");

    // The caller never sets the kind; the show function writes it into the request.
    EXPECT_EQ(request.kind, StandardDialogKind::SaveFile);
    EXPECT_EQ(request.path, "/chosen/story.aaa");
    EXPECT_EQ(request.filterIndex, 3);
}

// The answerer changes the path and the colour but returns false. Those changes must not reach the
// caller's request, whichever show function is used.
TEST_F(StandardDialogsTest, ACancelledAnswerLeavesTheRequestAlone)
{
    setStandardDialogAnswerer([](StandardDialogRequest& r) {
        r.path = "/changed";
        r.color = 0x123456;
        return false;
    });
    StandardDialogRequest request;
    request.path = "/before";
    request.color = 0x00FF00;
    EXPECT_FALSE(showOpenFileDialog(request));
    EXPECT_FALSE(showFolderDialog(request));
    EXPECT_FALSE(showColorDialog(request));
    EXPECT_EQ(request.path, "/before");
    EXPECT_EQ(request.color, 0x00FF00u);
}

TEST_F(StandardDialogsTest, EachKindReachesTheAnswererAsItself)
{
    std::vector<StandardDialogKind> kinds;
    setStandardDialogAnswerer([&](StandardDialogRequest& r) {
        kinds.push_back(r.kind);
        r.path = "/chosen";
        r.color = rgb(1, 2, 3);
        return true;
    });
    StandardDialogRequest request;
    request.defaultExtension = "aaa";
    showOpenFileDialog(request);
    EXPECT_EQ(request.path, "/chosen.aaa");
    showFolderDialog(request);
    // The default extension is still set from the call before, yet the folder dialog returns the
    // path bare: extensions are added to file names only.
    EXPECT_EQ(request.path, "/chosen");
    showColorDialog(request);
    EXPECT_EQ(request.color, rgb(1, 2, 3));
    showSaveFileDialog(request);
    EXPECT_EQ(kinds,
        (std::vector { StandardDialogKind::OpenFile, StandardDialogKind::Folder, StandardDialogKind::Color,
            StandardDialogKind::SaveFile }));
}

// The name is 5004 characters long with its extension, so any fixed-size buffer of usual length on
// the way to the answerer would cut it and fail the comparison.
TEST_F(StandardDialogsTest, AVeryLongPresetNameReachesTheAnswererWhole)
{
    const std::string preset(5000, 'n');
    std::string seen;
    setStandardDialogAnswerer([&](StandardDialogRequest& r) {
        seen = r.fileName;
        return false;
    });
    StandardDialogRequest request;
    request.fileName = preset + ".aaa";
    showOpenFileDialog(request);
    EXPECT_EQ(seen, preset + ".aaa");
}

TEST_F(StandardDialogsTest, CustomColoursAreKeptAcrossCalls)
{
    std::array<ColorRef, 16> colors {};
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = rgb(static_cast<uint8_t>(i), 0x80, static_cast<uint8_t>(255 - i));
    // Acts like a user storing the requested colour in the last custom slot. The first call puts
    // rgb(9, 8, 7) there and the second replaces it with rgb(6, 5, 4), while slots 0 to 14 keep
    // their starting values. If the show function put back an earlier copy afterwards, the final
    // comparison would fail.
    setStandardDialogAnswerer([](StandardDialogRequest& r) {
        std::array<ColorRef, 16> now = customColors();
        now[15] = r.color; // the user adds the colour as a custom one
        setCustomColors(now);
        return true;
    });
    setCustomColors(colors);
    StandardDialogRequest request;
    request.color = rgb(9, 8, 7);
    ASSERT_TRUE(showColorDialog(request));
    request.color = rgb(6, 5, 4);
    ASSERT_TRUE(showColorDialog(request));
    std::array<ColorRef, 16> expected = colors;
    expected[15] = rgb(6, 5, 4);
    EXPECT_EQ(customColors(), expected);
}

TEST_F(StandardDialogsTest, WithoutAnAnswererOrAScreenEveryDialogCancelsAtOnce)
{
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    // With any other platform plugin a real dialog could open and wait for a user, so the test
    // runs only when the offscreen one is named explicitly.
    if (!qpa || std::string(qpa) != "offscreen")
        GTEST_SKIP() << "a screen for a user is there";
    StandardDialogRequest request;
    request.path = "/before";
    request.color = 0x112233;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(showOpenFileDialog(request));
    EXPECT_FALSE(showSaveFileDialog(request));
    EXPECT_FALSE(showColorDialog(request));
    EXPECT_FALSE(showFolderDialog(request));
    // The limit covers all four calls together; a dialog that waited for input would exceed it or
    // never return.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(request.path, "/before");
    EXPECT_EQ(request.color, 0x112233u);
    EXPECT_FALSE(isStandardDialogOpen());
}

// The real dialogs, worked as a user would; our own loop keeps going
// meanwhile.
class RealDialogsTest : public StandardDialogsTest {
protected:
    void SetUp() override
    {
        StandardDialogsTest::SetUp();
        synthetic::setRealDialogsWithoutScreen(true);
        ticker = make();
        // The timer sends WM_TIMER to the ticker window every 10 ms. Ticks that arrive during a
        // show call prove that the program's own messages are still dispatched.
        ASSERT_EQ(setTimer(ticker, 7, 10), 7u);
    }
    // Centred within a pixel, as odd sizes allow.
    static void expectCentred(const synthetic::ShownDialog& shown)
    {
        // Without a real width, two zeroed rectangles would pass the comparisons below.
        ASSERT_GT(shown.frame[2], 0);
        ASSERT_GT(shown.screen[2], 0);
        // Compares doubled centres, 2 * left + width, to stay in whole numbers, so the tolerance
        // of 2 is one pixel. A frame 300 wide on a screen 801 wide belongs at 250.5; placed at 250
        // it gives 800 against 801 and passes.
        EXPECT_NEAR(2 * shown.frame[0] + shown.frame[2], 2 * shown.screen[0] + shown.screen[2], 2);
        EXPECT_NEAR(2 * shown.frame[1] + shown.frame[3], 2 * shown.screen[1] + shown.screen[3], 2);
    }
    // Counts the ticker's timer messages in the shared log up to now. Call it straight after the
    // show function, before any pump() that could add ticks from outside the dialog.
    int ticksWhileOpen() const
    {
        int n = 0;
        for (const windowtest::Logged& l : windowtest::log())
            if (l.window == ticker && l.message == WM_TIMER)
                ++n;
        return n;
    }
    // Long enough for the 10 ms timer to fall due a few times.
    static constexpr uint32_t kStayUp = 60;
    WindowHandle ticker = nullptr;
};

TEST_F(RealDialogsTest, ASaveDialogShowsTheRequestAndGivesTheTypedNameItsExtension)
{
    // An action gives accept or cancel, the name to type, the colour to pick and the delay in
    // milliseconds before it acts.
    synthetic::actOnNextDialog({ true, "typed", {}, kStayUp });
    StandardDialogRequest request;
    request.title = "Save the story";
    request.folder = folder;
    request.fileName = "*.bbb";
    request.filterList = "*.aaa;*.bbb\0*.aaa;*.bbb\0Alpha (*.aaa)\0*.aaa\0Beta (*.bbb)\0*.bbb\0\0"s;
    request.filterIndex = 3;
    request.defaultExtension = "bbb";
    ASSERT_TRUE(showSaveFileDialog(request));
    EXPECT_FALSE(isStandardDialogOpen());
    EXPECT_EQ(request.path, folder + "/typed.bbb");
    EXPECT_EQ(request.filterIndex, 3);
    EXPECT_GT(ticksWhileOpen(), 0);

    auto shown = synthetic::lastShownDialog();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, StandardDialogKind::SaveFile);
    EXPECT_EQ(shown->title, "Save the story");
    // The shown folder is compared in resolved form, since the temporary directory may be reached
    // through a symbolic link.
    EXPECT_EQ(shown->folder, std::filesystem::canonical(folder).string());
    EXPECT_EQ(
        shown->nameFilters, (std::vector<std::string> { "*.aaa *.bbb", "Alpha (*.aaa)", "Beta (*.bbb)" }));
    EXPECT_EQ(shown->selectedFilter, "Beta (*.bbb)");
    EXPECT_EQ(shown->defaultSuffix, "bbb");
    // The preset "*.bbb" is a wildcard and not a name, so the field starts empty. The choice of
    // "Beta (*.bbb)" above comes from filterIndex 3, which counts from 1.
    EXPECT_EQ(shown->nameField, "");
    expectCentred(*shown);
}

TEST_F(RealDialogsTest, ALongPresetNameIsInTheNameFieldWholeAndIsChosen)
{
    // Longer with its folder than a fixed 260-character field would hold.
    const std::string name = std::string(240, 'x') + ".aaa";
    // An empty name leaves the field as it was preset. The name has 244 characters; with the 19 of
    // the folder and a slash the path comes to 264, past the 260 checked below.
    synthetic::actOnNextDialog({ true, "", {} });
    StandardDialogRequest request;
    request.folder = folder;
    request.fileName = name;
    request.filterList = "Alpha (*.aaa)\0*.aaa\0\0"s;
    ASSERT_TRUE(showSaveFileDialog(request));
    auto shown = synthetic::lastShownDialog();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->nameField, name);
    EXPECT_EQ(request.path, folder + "/" + name);
    EXPECT_GT(request.path.size(), 260u);
}

TEST_F(RealDialogsTest, SavingOverAFileAsksFirstAndKeepsTheDialogUpOnNo)
{
    std::ofstream(folder + "/old.aaa") << "x";
    ::MessageBoxAnswerer boxes(MessageBoxButton::No);
    // The typed "old" gets its extension before the check for an existing file, which is why the
    // question names old.aaa. Answering No keeps the same dialog open, so a second action is
    // needed to cancel it and let the call return.
    synthetic::actOnNextDialog({ true, "old", {}, 0 });
    // Refused, the dialog stays up for the next action.
    synthetic::actOnNextDialog({ false, "", {}, 200 });
    StandardDialogRequest request;
    request.title = "Save";
    request.folder = folder;
    request.defaultExtension = "aaa";
    EXPECT_FALSE(showSaveFileDialog(request));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "old.aaa already exists.\nDo you want to replace it?");
    EXPECT_EQ(boxes.boxes()[0].buttons, MessageBoxButtons::YesNo);

    // Emptied so that the count of one below covers the second round alone. With Yes the dialog
    // closes on its first action, so one is enough.
    boxes.clear();
    boxes.setAnswer(MessageBoxButton::Yes);
    synthetic::actOnNextDialog({ true, "old", {}, 0 });
    ASSERT_TRUE(showSaveFileDialog(request));
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(request.path, folder + "/old.aaa");
}

TEST_F(RealDialogsTest, TheOwnerMayGoWhileTheDialogIsUp)
{
    WindowHandle owner = make();
    // Runs inside the dialog's own message loop, possibly many times, hence the check that the
    // owner still exists. The dialog must outlive its owner and still deliver the picked colour.
    setNestedLoopHook([owner] {
        if (isWindow(owner))
            destroyWindow(owner);
    });
    synthetic::actOnNextDialog({ true, "", rgb(5, 6, 7), kStayUp });
    StandardDialogRequest request;
    request.owner = owner;
    EXPECT_TRUE(showColorDialog(request));
    setNestedLoopHook(nullptr);
    pump();
    EXPECT_FALSE(isWindow(owner));
    EXPECT_EQ(request.color, rgb(5, 6, 7));
}

// Accepting a name that does not exist shows one message and leaves the dialog open; the second
// action then cancels it, so the show function returns false. The message gives just the typed
// name, without the folder.
TEST_F(RealDialogsTest, AMissingFileOrFolderIsToldOfAndTheDialogStaysUp)
{
    ::MessageBoxAnswerer boxes;
    struct Case {
        const char* name;
        bool (*show)(StandardDialogRequest&);
        std::string text;
    };
    const std::vector<Case> cases = {
        { "open", showOpenFileDialog, "missing.aaa\nThe file was not found. Check its name." },
        { "folder", showFolderDialog, "missing.aaa\nThe folder was not found. Check its name." },
    };
    for (const Case& c : cases) {
        boxes.clear();
        synthetic::actOnNextDialog({ true, "missing.aaa", {}, 0 });
        synthetic::actOnNextDialog({ false, "", {}, 200 });
        StandardDialogRequest request;
        request.folder = folder;
        EXPECT_FALSE(c.show(request)) << c.name;
        ASSERT_EQ(boxes.boxes().size(), 1u) << c.name;
        EXPECT_EQ(boxes.boxes()[0].text, c.text) << c.name;
    }
}

TEST_F(RealDialogsTest, AnOpenDialogChoosesAnExistingFile)
{
    // The file has to exist before the dialog is accepted, as a missing one would keep it open
    // with no further action queued.
    std::ofstream(folder + "/here.aaa") << "x";
    synthetic::actOnNextDialog({ true, "here.aaa", {}, kStayUp });
    StandardDialogRequest request;
    request.folder = folder;
    request.filterList = "Alpha (*.aaa)\0*.aaa\0\0"s;
    ASSERT_TRUE(showOpenFileDialog(request));
    EXPECT_EQ(request.path, folder + "/here.aaa");
    EXPECT_GT(ticksWhileOpen(), 0);
}

TEST_F(RealDialogsTest, CancellingADialogLeavesTheRequestAlone)
{
    synthetic::actOnNextDialog({ false, "", {} });
    StandardDialogRequest request;
    request.folder = folder;
    request.path = "/before";
    EXPECT_FALSE(showSaveFileDialog(request));
    EXPECT_EQ(request.path, "/before");
    // A false result could also come from a call that shows nothing, so the test also asks for the
    // record of a shown dialog.
    ASSERT_TRUE(synthetic::lastShownDialog());
}

TEST_F(RealDialogsTest, TheColourDialogGivesThePickedColourAndKeepsTheCustomOnes)
{
    std::array<ColorRef, 16> colors {};
    colors[0] = rgb(10, 20, 30);
    colors[7] = rgb(200, 100, 50);
    setCustomColors(colors);
    synthetic::actOnNextDialog({ true, "", rgb(0x40, 0x80, 0xC0), kStayUp });
    StandardDialogRequest request;
    request.owner = ticker;
    request.color = rgb(1, 2, 3);
    ASSERT_TRUE(showColorDialog(request));
    EXPECT_EQ(request.color, rgb(0x40, 0x80, 0xC0));
    // The whole array is compared, so picking a colour must neither add it to the custom slots nor
    // disturb the unused ones.
    EXPECT_EQ(customColors(), colors);
    EXPECT_GT(ticksWhileOpen(), 0);
    auto shown = synthetic::lastShownDialog();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->owner, ticker);
    expectCentred(*shown);
}

TEST_F(RealDialogsTest, TheFolderDialogGivesTheFolderItStartsIn)
{
    std::filesystem::create_directory(folder + "/inner");
    // Accepts without typing anything, so the result is the starting folder itself. Both paths are
    // resolved before comparing, which leaves the dialog free to spell the same folder
    // differently.
    synthetic::actOnNextDialog({ true, "", {} });
    StandardDialogRequest request;
    request.title = "Pick";
    request.folder = folder + "/inner";
    ASSERT_TRUE(showFolderDialog(request));
    EXPECT_EQ(std::filesystem::canonical(request.path), std::filesystem::canonical(folder + "/inner"));
}

}
