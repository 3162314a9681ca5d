// The editor's start-up, preferences, command line and quit, run as the
// program runs them.
#include "../platform/DiskAudio.h"
#include "LaterAction.h"
#include "StartUpFixture.h"

#include "app/editor/TumbalClipboard.h"
#include "app/legacy/ZClass.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "controls/KControl.h"
#include "controls/KNativeControlWin32.h"
#include "kernel/KNativeOS.h"
#include "kernel/KTimer.h"
#include "multimedia/KSpeechSupport.h"
#include "platform/DisplayModes.h"
#include "platform/InterfaceLanguage.h"
#include "platform/MessageBox.h"
#include "platform/Screen.h"
#include "platform/SoundOutput.h"
#include "platform/Window.h"
#include "platform/WindowTesting.h"
#include "support/ErrorRecorder.h"
#include "support/Watchdog.h"
#include "ui/KAlert.h"
#include "ui/KWindowManager.h"
#include "widgets/KToolsLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <iterator>

using namespace startuptest;

namespace {

std::string textOf(const KString& S) { return std::string(S.getText() ? S.getText() : "", S.getLength()); }

// The group the first read writes: the constructor's defaults, in the
// order they are written, without "AllowDuplicatedActors" and
// "LimitActorSize".
std::vector<Stored> firstRunGroup()
{
    return {
        boolValue("ChildMode", false),
        text("DefaultColorPalette", "Color Palettes/Varnel Colors.TUC"),
        text("LastUsedVoice", ""),
        text("ApplicationLanguage", "English_KV"),
        text("DocFolder", ""),
        shortValue("SpeechSpeed", -1),
        boolValue("CustomSpeechSpeed", false),
        longValue("EditingWindowMode", 0),
        boolValue("AutoEdit", false),
        boolValue("HighlightElements", true),
        longValue("NewDocW", 800),
        longValue("NewDocH", 600),
    };
}

class StartUpTest : public StartUpFixture { };

TEST_F(StartUpTest, AFirstRunWritesTheDefaultsAndTheQuitWritesWhatTheRunEndedWith)
{
    const fs::path document = root / "Story Folder" / "Story.TPD";
    writeProject(document);
    start("\"" + document.string() + "\" /B");
    EXPECT_EQ(storedGroup(), firstRunGroup());
    // Read twice: the second read found the group just written, so the
    // voice would be empty again but takes the speech support's default.
    const std::string voice
        = KSpeechSupport::hasSpeechSupport() ? textOf(KSpeechSupport::getSpeechSupport().getDefaultVoice()) : "";
    EXPECT_EQ(textOf(app().getLastUsedVoice()), voice);
    EXPECT_EQ(app().getEditingWindowMode(), 1);
    EXPECT_TRUE(app().isFullScreenLayout());
    end();

    std::vector<Stored> expected = firstRunGroup();
    expected[2] = text("LastUsedVoice", voice);
    expected[4] = text("DocFolder", (root / "home" / "Documents" / "Kelvaro Projects").string() + "/");
    expected[7] = longValue("EditingWindowMode", 1);
    EXPECT_EQ(storedGroup(), expected);
    EXPECT_TRUE(fs::is_directory(root / "home" / "Documents" / "Kelvaro Projects"));
}

// Stored values of the wrong kind or out of range: the read keeps going,
// and what no page or mode can use, or the group lacks, takes its default.
TEST_F(StartUpTest, StoredValuesAreReadIntoTheFieldsAndBadOnesGiveDefaults)
{
    struct Case {
        const char* what;
        std::vector<Stored> group;
        int32_t newDocW, newDocH, mode;
        bool limitActorSize;
        int16_t speechSpeed;
        const char* language;
    };
    const Case cases[] = {
        { "stored values", { longValue("NewDocW", 1024), longValue("NewDocH", 700), shortValue("SpeechSpeed", 80),
                               boolValue("LimitActorSize", false), text("ApplicationLanguage", "Deutsch") },
            1024, 700, 0, false, 80, "Deutsch" },
        { "zero page", { longValue("NewDocW", 0), longValue("NewDocH", 0), text("ApplicationLanguage", "English_KV") },
            800, 600, 0, true, -1, "English_KV" },
        { "pages no tape can hold", { longValue("NewDocW", -5), longValue("NewDocH", 70000) }, 800, 600, 0, true, -1,
            "English_KV" },
        { "wrong kinds", { text("NewDocW", "wide"), text("EditingWindowMode", "full") }, 800, 600, 0, true, -1,
            "English_KV" },
        { "window mode 7", { longValue("EditingWindowMode", 7) }, 800, 600, 7, true, -1, "English_KV" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshStore();
        storeGroup(c.group);
        start();
        EXPECT_EQ(app().getNewDocW(), c.newDocW);
        EXPECT_EQ(app().getNewDocH(), c.newDocH);
        EXPECT_EQ(app().getEditingWindowMode(), c.mode);
        // The commands check pages in the mode read.
        EXPECT_EQ(TumbalActions::getTumbalActions().getEditingWindowMode(), c.mode);
        EXPECT_EQ(app().getLimitActorSize(), c.limitActorSize);
        EXPECT_EQ(app().getSpeechSpeed(), c.speechSpeed);
        // A key the group lacks keeps the default: the brand's English,
        // highlighting on.
        EXPECT_EQ(textOf(app().getLocalizer().getLanguage()), c.language);
        EXPECT_TRUE(app().getHighlightElements());
        // Every mode but 1 and 2 is the window mode.
        EXPECT_FALSE(app().isFullScreenLayout());
        const KGraphicSize page = window().getTape().getPageSize();
        EXPECT_EQ(page.getWidth(), c.newDocW);
        EXPECT_EQ(page.getHeight(), c.newDocH);
        end();
    }
}

TEST_F(StartUpTest, AStoredDocumentsFolderThatIsMissingIsMadeAtStartUp)
{
    const fs::path folder = root / "elsewhere" / "My Projects";
    fs::create_directories(folder.parent_path());
    storeGroup({ text("DocFolder", folder.string()) });
    start();
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(textOf(app().getDocFolder().getPath().getAsNativeString(0)), folder.string() + "/");
}

// The command line: only the first file, and its switches only when it
// exists; a switch is one letter after "/" or "-", in any case.
TEST_F(StartUpTest, TheCommandLineBecomesAnOpenOrPrintRequest)
{
    const fs::path document = root / "With Space" / "Story.TPD";
    writeProject(document);
    const std::string doc = "\"" + document.string() + "\"";
    const std::string missing = (root / "Missing.TPD").string();
    struct Case {
        std::string line;
        int32_t request; // -1 none
        bool play, quit;
        int32_t mode;
    };
    const Case cases[] = {
        { "", -1, false, false, 0 },
        { doc + " /s /q", KApplicationEvent::OpenDocuments, true, true, 0 },
        { doc + " -S", KApplicationEvent::OpenDocuments, true, false, 0 },
        { doc + " /P", KApplicationEvent::PrintDocuments, false, false, 0 },
        // Two letters are no switch but a second file, which is ignored.
        { doc + " /PS", KApplicationEvent::OpenDocuments, false, false, 0 },
        { doc + " /B /W", KApplicationEvent::OpenDocuments, false, false, 0 },
        { doc + " /W /F", KApplicationEvent::OpenDocuments, false, false, 2 },
        { doc + " /b /x", KApplicationEvent::OpenDocuments, false, false, 1 },
        { "/F " + missing, -1, false, false, 0 },
        { missing + " " + doc + " /P", -1, false, false, 0 },
        { doc + " " + missing + " /P", KApplicationEvent::PrintDocuments, false, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        answerer.clear();
        freshStore();
        start(c.line);
        const KClass& events = *KApplicationEvent::getStaticClass();
        for (int32_t type : { KApplicationEvent::OpenDocuments, KApplicationEvent::PrintDocuments })
            EXPECT_EQ(isEventPending(events, type), type == c.request) << type;
        EXPECT_EQ(app().playAfterOpen, c.play);
        EXPECT_EQ(app().quitAfterPlay, c.quit);
        EXPECT_EQ(app().getEditingWindowMode(), c.mode);
        EXPECT_EQ(startupDialogShown(), c.request < 0);
        // No document is opened by the start-up itself: the request waits
        // for the loop.
        EXPECT_FALSE(app().hasProject());
        // The requests are the handlers' tests; here they are dropped.
        destroyEventQueue();
        createEventQueue();
        end();
    }
}


// In the full-screen layout the page fills the screen: the main window, not
// the tool palette shown after it, is the active one, so its keys work at
// once.
TEST_F(StartUpTest, TheFullScreenLayoutStartsWithTheMainWindowActive)
{
    const fs::path document = root / "Story" / "Story.TPD";
    writeProject(document);
    const std::string doc = "\"" + document.string() + "\"";
    struct Case {
        const char* name;
        int32_t storedMode;
        std::string line;
    };
    const Case cases[] = {
        { "stored mode", 1, doc },
        { "switch", 0, doc + " /B" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshStore();
        storeGroup({ longValue("EditingWindowMode", c.storedMode) });
        start(c.line);
        ASSERT_TRUE(app().isFullScreenLayout());
        ASSERT_TRUE(ToolPalette::getToolPalette().isVisible());
        EXPECT_EQ(platform::getActiveWindow(), window().getNativeWindow());
        pumpUntilQuiet();
        ASSERT_TRUE(app().hasProject());
        EXPECT_EQ(platform::getActiveWindow(), window().getNativeWindow());
        KWindowPtr active;
        EXPECT_TRUE(KWindowManager::getWindowManager().getActiveWindow(active));
        EXPECT_EQ(active.getObjectPointer(), &window());
        end();
    }
}

// Started in the mode with a resolution change, a page smaller than the
// screen is shown centred on the screen, which keeps its own mode, and the
// user is told so: no error is reported, and nothing is presented.
TEST_F(StartUpTest, TheModeWithAResolutionChangeKeepsTheScreensModeAndSaysSo)
{
    platform::setScreenSizeForTest(1024, 768);
    const fs::path document = root / "Story" / "Story.TPD";
    writeProject(document, 60000);
    storeGroup({ longValue("EditingWindowMode", 2) });
    ErrorRecorder errors;
    start("\"" + document.string() + "\"");
    pumpUntilQuiet();
    ASSERT_TRUE(app().hasProject());
    platform::DisplayMode shown;
    EXPECT_FALSE(platform::getPresentedDisplayMode(shown));
    EXPECT_EQ(boxesWith("display mode could not be changed"), 1);
    EXPECT_TRUE(app().isFullScreenLayout());
    const KGraphicRectangle page = window().getSpriteSystem().getSpriteSystem().getRectangle();
    EXPECT_EQ(page.getX(), (1024 - 640) / 2);
    EXPECT_EQ(page.getWidth(), 640);
    EXPECT_EQ(page.getHeight(), 480);
    EXPECT_FALSE(errors.hasCode(9));
    end();
    platform::setScreenSizeForTest(0, 0);
}
}

namespace {

// The start-up lasts the splash time from its own beginning; the work
// before the wait is what is left of it.
TEST_F(StartUpTest, TheStartUpLastsTheSplashTimeAndSleepsThroughTheRest)
{
    TumbalApplication::setSplashMilliseconds(400);
    const auto begin = std::chrono::steady_clock::now();
    start();
    const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_GE(took, 400.0);
    EXPECT_LE(app().getStartUpWorkMilliseconds(), took);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(ToolPalette::getToolPalette().isVisible());
    EXPECT_TRUE(ToolPalette::getToolPalette().isFullPalette());
}

}

namespace {

// An alert over the main window, its Cancel button clicked through the
// desktop's input while its modal run waits.
int32_t alertAnsweredByAClickOnCancel()
{
    namespace s = platform::synthetic;
    KThingPtr hold(*new KAlert());
    KAlert& alert = static_cast<KAlert&>(*hold);
    alert.setMessage(KString("Save the changes?"));
    KThingPtr clicker, closer;
    KTimerPtr fallback;
    KTimerPtr click = runLater(clicker, 30, [&] {
        const platform::WindowHandle h = getControlHWNDWin32(dynamic_cast<KControl&>(alert.getCancelButton()));
        s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 5, 5, platform::MK_LBUTTON);
        s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, 5, 5, 0);
        // Ends the run should the click be lost; armed after it, so it
        // cannot come first.
        fallback = runLater(closer, 500, [&] { alert.close(); });
    });
    watchdogtest::Watchdog watchdog(5000);
    const int32_t result = alert.runModal(OpenAndShow);
    click->stop();
    if (fallback.hasObject())
        fallback->stop();
    EXPECT_FALSE(watchdog.hasFired());
    return result;
}

// A second start in the same process has the first one's input routing:
// the clicks in its dialogs arrive as in the first.
TEST_F(StartUpTest, EveryStartOfTheProgramHearsTheClicksInItsDialogs)
{
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        freshStore();
        start();
        pumpUntilQuiet();
        EXPECT_EQ(alertAnsweredByAClickOnCancel(), 2);
        end();
    }
}

// The start-up holds the sound output but starts no driver: the first sound
// played does, and is heard whole (read back from the disk driver).
TEST_F(StartUpTest, TheSoundDeviceStartsWithTheFirstSoundAndNotBefore)
{
    DiskAudio disk("kelvaro-startup-sound-");
    start();
    pumpUntilQuiet();
    ASSERT_TRUE(platform::isSoundOutputOpen()) << "the sound engine holds the output";
    EXPECT_FALSE(platform::isSoundDeviceStarted());

    ASSERT_TRUE(platform::openSoundOutput()); // so the buffer outlives the run
    constexpr uint32_t kFrames = 2048;
    platform::SoundBufferHandle b = platform::createSoundBuffer({2, 44100, 16}, kFrames * 4);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(platform::isSoundDeviceStarted()) << "a buffer made is not a sound played";
    std::vector<int16_t> frames(kFrames * 2);
    for (uint32_t i = 0; i < kFrames * 2; ++i)
        frames[i] = static_cast<int16_t>(1000 + i);
    void* p = nullptr;
    uint32_t n = 0;
    ASSERT_TRUE(platform::lockSoundBuffer(b, 0, kFrames * 4, &p, &n, nullptr, nullptr));
    std::memcpy(p, frames.data(), n);
    platform::unlockSoundBuffer(b);
    platform::SoundSignalHandle done = platform::createSoundSignal();
    platform::SoundNotification last{kFrames * 4 - 1, done};
    ASSERT_TRUE(platform::setSoundBufferNotifications(b, &last, 1));
    platform::SoundMailboxHandle box = platform::createSoundMailbox();

    ASSERT_TRUE(platform::playSoundBuffer(b, false));
    EXPECT_TRUE(platform::isSoundDeviceStarted());
    EXPECT_EQ(platform::waitForSoundSignals(box, &done, 1), 0u);
    platform::releaseSoundBuffer(b);
    platform::closeSoundSignal(done);
    platform::closeSoundMailbox(box);
    end();
    ASSERT_TRUE(platform::isSoundOutputOpen()) << "only the test's own hold is left";

    const std::vector<int16_t> all = disk.closeAndRead();
    auto from = std::search(all.begin(), all.end(), frames.begin(), frames.begin() + 2);
    ASSERT_NE(from, all.end()) << "the sound was not played";
    ASSERT_GE(all.end() - from, static_cast<long>(frames.size()));
    EXPECT_TRUE(std::equal(frames.begin(), frames.end(), from));
}

}

namespace {

// The boxes read in the stored interface language, a language without its
// own text showing the English one instead of the text's key; the boxes of
// the old class table and of the fatal stop go through the same texts.
TEST_F(StartUpTest, BoxesShowTheProgramsTextsInTheInterfaceLanguage)
{
    using namespace tapebytes;
    const fs::path large = root / "Large" / "Large.TPD";
    fs::create_directories(large.parent_path());
    const Bytes bytes
        = projectDocument(tapeBlock({ { "TumbalPause", pauseBlock(300) } }, 1, 20), 3, true, 30000, 30000);
    std::ofstream(large, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    struct Case {
        const char* language;
        const char* caption;
        const char* textEnd;
    };
    const Case cases[] = {
        { "English_KV", "Kelvaro", "); this document cannot be opened." },
        { "Fran\xE7" "ais", "Kelvaro", ")\xA0; ce document ne peut pas \xEAtre ouvert." },
        { "Deutsch", "Kelvaro", "); dieses Dokument kann nicht ge\xF6" "ffnet werden." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        freshStore();
        storeGroup({ text("ApplicationLanguage", c.language) });
        start();
        answerer.clear();
        KPath path;
        path.setFromNativeString(KString(large.string().c_str()));
        KFileReferencePtr file(new KFileReference(path));
        EXPECT_FALSE(TumbalActions::getTumbalActions().openProject(*file));
        ASSERT_EQ(answerer.boxes().size(), 1u);
        EXPECT_EQ(answerer.boxes()[0].caption, c.caption);
        const std::string& shown = answerer.boxes()[0].text;
        EXPECT_TRUE(shown.ends_with(c.textEnd)) << shown;

        // A row of the running localiser reaches the boxes that once showed
        // their literal texts.
        const int32_t column = app().getLocalizer().getLanguageIndex(KString(c.language));
        app().getLocalizer().setTranslation(KString("Class Was Not Registered."), column, KString("unregistered"));
        answerer.clear();
        EXPECT_EQ(ZClass::findClass("NoSuchClass"), nullptr);
        ASSERT_EQ(answerer.boxes().size(), 1u);
        EXPECT_EQ(answerer.boxes()[0].text, "unregistered");
        end();
    }
}

// The question boxes' buttons are the program's words in the stored
// language; the system's own dialogs and buttons speak it too.
TEST_F(StartUpTest, QuestionBoxButtonsAndTheSystemsTextsFollowTheInterfaceLanguage)
{
    struct Case {
        const char* language;
        const char* yes;
        const char* no;
        const char* cancel;
        const char* systemsYes;
    };
    const Case cases[] = {
        { "Fran\xE7" "ais", "Oui", "Non", "Annuler", "&Oui" },
        { "Deutsch", "Ja", "Nein", "Abbrechen", "&Ja" },
        { "Italiano", "S\xEC", "No", "Annulla", "&S\xEC" },
        { "English_KV", "Yes", "No", "Cancel", "&Yes" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        freshStore();
        storeGroup({ text("ApplicationLanguage", c.language) });
        start();
        platform::MessageBoxRequest asked;
        answerer.setAnswer(platform::MessageBoxButton::Yes);
        answerer.setWhileOpen([&asked](const platform::MessageBoxRequest& R) { asked = R; });
        EXPECT_EQ(knsAskYesNoCancel("Save?", "The story changed."), kAskYes);
        answerer.setWhileOpen({});
        answerer.setAnswer(platform::MessageBoxButton::Ok);
        EXPECT_EQ(asked.buttons, platform::MessageBoxButtons::YesNoCancel);
        EXPECT_EQ(asked.yesText, c.yes);
        EXPECT_EQ(asked.noText, c.no);
        EXPECT_EQ(asked.cancelText, c.cancel);
        EXPECT_EQ(asked.okText, "OK");
        EXPECT_EQ(platform::standardButtonText(platform::MessageBoxButton::Yes), c.systemsYes);
        end();
    }
    platform::setInterfaceLanguage("en");
}

}

// A settings store that fails its check at the start: what can be read of
// it is used, the file as it was is kept beside, the user is told once in
// the interface language, and the quit writes a sound store.
TEST_F(StartUpTest, ADamagedSettingsStoreKeepsWhatCanBeReadAndIsToldOnce)
{
    freshStore();
    storeGroup({ longValue("NewDocW", 1024), longValue("NewDocH", 700), text("ApplicationLanguage", "Deutsch") });
    const std::string store = platform::getUserRegistryPath();
    Bytes damaged;
    {
        std::ifstream in(store, std::ios::binary);
        damaged.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(damaged.size(), 4u);
    damaged.back() ^= 0x10; // the checksum no longer holds
    std::ofstream(store, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(damaged.data()), long(damaged.size()));
    platform::setRegistryFolders(fs::path(store).parent_path().string(), (root / "machine").string());

    start();
    EXPECT_EQ(app().getNewDocW(), 1024);
    EXPECT_EQ(app().getNewDocH(), 700);
    EXPECT_EQ(boxesWith("Die Einstellungsdatei war besch\xE4" "digt. Erhaltene Einstellungen: 3"), 1);
    EXPECT_EQ(boxesWith(store + ".damaged"), 1);
    end();

    std::ifstream kept(store + ".damaged", std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(kept), {}), damaged);
    answerer.clear();
    platform::setRegistryFolders(fs::path(store).parent_path().string(), (root / "machine").string());
    start();
    EXPECT_EQ(app().getNewDocW(), 1024);
    EXPECT_EQ(boxesWith("besch\xE4" "digt"), 0);
    end();
}
