/*
 * Checks the standard dialogs for files, colours and folders: what the handler asks of the system
 * dialog and what it does with the answer. In nearly all tests a DialogAnswerer takes the place of
 * the dialog; it records each request, can run code while the dialog counts as open, and then
 * accepts with a prepared answer or cancels. One test goes through the real open dialog without a
 * screen instead. The fixture gives each test a fresh handler that starts in a folder of its own,
 * and clears the registries shared by the whole process.
 */
#include "WindowFixture.h"
#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "core/KFileType.h"
#include "core/KVolume.h"
#include "graphics/KColor.h"
#include "kernel/KApplicationManagers.h"
#include "kernel/KEvent.h"
#include "kernel/KEventQueue.h"
#include "kernel/KFrameworkRegistration.h"
#include "kernel/win32/KStandardDialogsWin32.h"
#include "platform/Messages.h"
#include "support/DialogAnswerer.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"
#include "ui/KDialogClassBinding.h"
#include "ui/KDialogHandler.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuManager.h"
#include "ui/KWindowManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

KPath nativePath(const std::string& text)
{
    KPath p;
    p.setFromNativeString(KString(text.c_str()));
    return p;
}

// Returns a bare new object, which callers put straight into a bag or a counted pointer.
KFileType* newType(const char* description, const char* extension)
{
    auto* type = new KFileType();
    type->setDescription(description);
    type->setExtension(extension);
    return type;
}

// Keeps the order of the rows, which matters: with several types the first one supplies the
// default extension.
KBag typesOf(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    KBag bag;
    for (const auto& [description, extension] : rows)
        bag.append(*newType(description, extension));
    return bag;
}

// Counts the events that reach it and reports each as handled, so a test can tell a delivered
// event from one still waiting.
class Recorder : public KThing {
public:
    bool handleEvent(KEvent&) override
    {
        ++handled;
        return true;
    }
    int handled = 0;
};

class DialogHandlerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The class registry belongs to the process, so whatever an earlier test left is dropped
        // before the classes are bound and registered. The handler is created after that.
        KClass::unregisterAll();
        bindDialogClasses();
        registerFrameworkClasses();
        applicationCreateDialogHandler();
        // The process number in the name keeps test programs running at the same time out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("dialogs-" + std::to_string(::getpid()));
        fs::create_directories(folder / "start");
        // The folder the handler falls back on when a file gives no usable one. It differs from
        // the parent, so the tests can tell which of the two was used.
        handler().setDirectory(KDirectory(nativePath((folder / "start").string() + "/")));
    }
    void TearDown() override
    {
        // The handler goes first, while its classes are still registered; the settings cleared
        // after it would otherwise last into the next test.
        applicationDestroyDialogHandler();
        KFileTypeHandler::removeAll();
        setNativeDialogTest(nullptr);
        KClass::unregisterAll();
        fs::remove_all(folder);
    }
    static KDialogHandler& handler() { return KDialogHandler::getDialogHandler(); }
    std::string under(const std::string& name) const { return (folder / name).string(); }
    // Makes a real file, since whether a file exists decides where the open dialog starts.
    std::string touch(const std::string& name) const
    {
        std::ofstream(folder / name) << "x";
        return under(name);
    }

    fs::path folder;
};

// Entries are pairs of label and pattern, each ended by a zero, with one more zero closing the
// list. Only with two or more types does a joint entry come first, labelled by its own pattern.
// The s suffix keeps the zeros inside the expected strings, which would otherwise end at the first
// one.
TEST(DialogHandlerFilterList, PacksEveryTypeAfterAnAllTypesEntry)
{
    struct Case {
        const char* what;
        KBag types;
        std::string expected;
    } cases[] = {
        { "no types", KBag(), "\0"s },
        { "one type", typesOf({ { "Alpha", "aaa" } }), "Alpha (*.aaa)\0*.aaa\0\0"s },
        { "two types", typesOf({ { "Alpha", "aaa" }, { "Beta", "bbb" } }),
            "*.aaa;*.bbb\0*.aaa;*.bbb\0Alpha (*.aaa)\0*.aaa\0Beta (*.bbb)\0*.bbb\0\0"s },
    };
    for (const Case& c : cases)
        EXPECT_EQ(KDialogHandler::buildFilterList(c.types), c.expected) << c.what;
}

TEST_F(DialogHandlerTest, OpenReturnsTheChosenFileAndPresetsByTheTypes)
{
    struct Case {
        const char* what;
        // One type presets the name field with its pattern and gives no default extension; two
        // types leave the name empty and take the extension of the first.
        KBag types;
        std::string nameField;
        std::string defaultExtension;
    } cases[] = {
        { "no types", KBag(), "", "" },
        { "one type", typesOf({ { "Alpha", "aaa" } }), "*.aaa", "" },
        { "two types", typesOf({ { "Alpha", "aaa" }, { "Beta", "bbb" } }), "", "aaa" },
    };
    for (Case& c : cases) {
        DialogAnswerer answerer({ true, under("chosen.aaa") });
        // The file does not exist, though its folder does, so the request must fall back on the
        // handler's own folder and ignore the name.
        KFileReference file(nativePath(under("missing.zzz")));
        EXPECT_TRUE(handler().doOpenFileDialog(file, c.types, KString("Open which?"))) << c.what;
        EXPECT_EQ(file.getNativeText(), under("chosen.aaa")) << c.what;

        ASSERT_EQ(answerer.requests().size(), 1u);
        const auto& asked = answerer.requests()[0];
        EXPECT_EQ(asked.kind, platform::StandardDialogKind::OpenFile);
        EXPECT_EQ(asked.title, "Open which?");
        EXPECT_EQ(asked.folder, (folder / "start").string() + "/") << c.what;
        EXPECT_EQ(asked.fileName, c.nameField) << c.what;
        EXPECT_EQ(asked.defaultExtension, c.defaultExtension) << c.what;
        EXPECT_EQ(asked.filterList, KDialogHandler::buildFilterList(c.types)) << c.what;
        // Counted from 1, so the first entry is preselected, which is the joint one when there are
        // several types.
        EXPECT_EQ(asked.filterIndex, 1);
    }
}

TEST_F(DialogHandlerTest, OpeningAnExistingFileStartsInItsFolderAndKeepsThatFolder)
{
    const std::string existing = touch("present.ccc");
    // Without an answer the dialog is cancelled, so the file must come back unchanged while the
    // request can still be examined.
    DialogAnswerer answerer; // cancels
    KFileReference file(nativePath(existing));
    EXPECT_FALSE(
        handler().doOpenFileDialog(file, typesOf({ { "Alpha", "aaa" }, { "Beta", "bbb" } }), KString()));
    EXPECT_EQ(file.getNativeText(), existing);

    const auto& asked = answerer.requests().at(0);
    EXPECT_EQ(asked.folder, folder.string() + "/");
    EXPECT_EQ(asked.fileName, "present.ccc");
    // The extension of the existing file wins over the listed types, even though it is neither of
    // them.
    EXPECT_EQ(asked.defaultExtension, "ccc");
    // The handler takes over the folder of the file it opened with, even when the user cancels.
    EXPECT_EQ(handler().getDirectory().getNativeText(), folder.string() + "/");
}

TEST_F(DialogHandlerTest, OpenWithoutTypesUsesTheRegisteredTypeOfTheFile)
{
    const KFileTypeID id = KFileTypeHandler::makeAssociation("aaa", "crea", "type", "Alpha");
    DialogAnswerer answerer;
    KFileReference file(nativePath(under("missing.aaa")));
    // The type is looked up by this ID, as the call below passes no types of its own.
    file.setFileTypeID(id);
    handler().doOpenFileDialog(file, KString());
    EXPECT_EQ(answerer.requests().at(0).filterList, "Alpha (*.aaa)\0*.aaa\0\0"s);
}

TEST_F(DialogHandlerTest, SaveGivesTheDefaultExtensionAndItsTypeID)
{
    const KFileTypeID id = KFileTypeHandler::makeAssociation("aaa", "crea", "type", "Alpha");
    // The answer has no extension, so the result shows the handler adding ".aaa" and then finding
    // the registered type for it.
    DialogAnswerer answerer({ true, under("typed") });
    KFileReference file(nativePath(under("nowhere/old")));
    KFileTypePtr alpha(newType("Alpha", "aaa"));
    EXPECT_TRUE(handler().doSaveFileDialog(file, *alpha, KString("Save as")));
    EXPECT_EQ(file.getNativeText(), under("typed.aaa"));
    EXPECT_EQ(file.getFileTypeID(), id);

    // The file's folder does not exist: the handler's folder and the pattern.
    const auto& asked = answerer.requests().at(0);
    EXPECT_EQ(asked.kind, platform::StandardDialogKind::SaveFile);
    EXPECT_EQ(asked.folder, (folder / "start").string() + "/");
    EXPECT_EQ(asked.fileName, "*.aaa");
    EXPECT_EQ(asked.defaultExtension, "aaa");
}

TEST_F(DialogHandlerTest, SaveStartsInTheFilesFolderWithItsNameEvenWhenLong)
{
    // Longer than any fixed name field the system dialogs know.
    const std::string longName(1000, 'n');
    // Only the folder exists, not the file. For saving that is enough to start there with the
    // file's name, unlike for opening.
    KFileReference file(nativePath(under(longName + ".bbb")));
    DialogAnswerer answerer;
    EXPECT_FALSE(
        handler().doSaveFileDialog(file, typesOf({ { "Alpha", "aaa" }, { "Beta", "bbb" } }), KString()));

    const auto& asked = answerer.requests().at(0);
    EXPECT_EQ(asked.folder, folder.string() + "/");
    EXPECT_EQ(asked.fileName, longName + ".bbb");
    EXPECT_EQ(asked.defaultExtension, "bbb");
    EXPECT_EQ(file.getNativeText(), under(longName + ".bbb"));
    // A cancelled save sets no type.
    EXPECT_EQ(file.getFileTypeID(), kNoFileType);
}

TEST_F(DialogHandlerTest, FileDialogsLeaveTheCurrentFolderAsItWas)
{
    const fs::path before = fs::current_path();
    DialogAnswerer answerer({ true, under("chosen.aaa") });
    // Acts as a system dialog that changes the current folder while browsing; the handler has to
    // put the old one back.
    answerer.setWhileOpen([&](const platform::StandardDialogRequest&) { fs::current_path(folder); });
    KFileReference file;
    EXPECT_TRUE(handler().doOpenFileDialog(file, KBag(), KString()));
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(DialogHandlerTest, ColourTakesTheChoiceOpaqueAndCustomColoursLast)
{
    std::array<platform::ColorRef, 16> custom {};
    // One custom colour is set beforehand so that the comparison at the end would notice if either
    // dialog call had cleared or replaced the table.
    custom[3] = 0x00123456;
    platform::setCustomColors(custom);

    KColor colour;
    colour.setNativeColor(0x00010203);
    {
        // The inner block ends this answerer before the next one is installed.
        DialogAnswerer cancel;
        EXPECT_FALSE(handler().doChooseColorDialog(colour, KString()));
        EXPECT_EQ(cancel.requests().at(0).color, 0x00010203u);
    }
    EXPECT_EQ(colour.getNativeColor(), 0x00010203u);

    DialogAnswerer answerer({ true, "", 0x00336699 });
    EXPECT_TRUE(handler().doChooseColorDialog(colour, KString()));
    EXPECT_EQ(colour.getNativeColor(), 0x00336699u);
    // The system colour carries no transparency, so an accepted choice is stored as opaque.
    EXPECT_EQ(colour.getTransparency(), 0.0);
    EXPECT_EQ(platform::customColors(), custom);
}

TEST_F(DialogHandlerTest, FolderEndsInOneSeparator)
{
    // A separator is added only where there is none: "picked" and "picked/" both end up as
    // "picked/", and the root stays "/" and does not become "//". The root is also the one answer
    // that counts as a volume.
    struct Case {
        std::string answer;
        std::string stored;
    } cases[] = {
        { under("picked"), under("picked") + "/" },
        { under("picked") + "/", under("picked") + "/" },
        { "/", "/" },
    };
    for (const Case& c : cases) {
        DialogAnswerer answerer({ true, c.answer });
        KDirectory chosen;
        EXPECT_TRUE(handler().doSelectFolderDialog(chosen, KString()));
        EXPECT_EQ(chosen.getNativeText(), c.stored) << c.answer;
        EXPECT_EQ(chosen.getKind(), c.answer == "/" ? KPath::KindVolume : KPath::KindDirectory);
    }

    DialogAnswerer cancel;
    KDirectory kept(nativePath(under("kept") + "/"));
    EXPECT_FALSE(handler().doSelectFolderDialog(kept, KString()));
    EXPECT_EQ(kept.getNativeText(), under("kept") + "/");
}

TEST_F(DialogHandlerTest, TheRealOpenDialogReturnsTheFileTypedIntoIt)
{
    const std::string existing = touch("start/present.aaa");
    platform::synthetic::setRealDialogsWithoutScreen(true);
    // The name is typed without its extension; the default suffix "aaa" completes it to the file
    // made above.
    platform::synthetic::actOnNextDialog({ true, "present", {}, 0 });
    KFileReference file;
    const bool chosen = handler().doOpenFileDialog(
        file, typesOf({ { "Alpha", "aaa" }, { "Beta", "bbb" } }), KString("Pick"));
    // Switched back before the checks, because the ASSERT further down can leave the test early.
    platform::synthetic::setRealDialogsWithoutScreen(false);
    EXPECT_TRUE(chosen);
    // Compared in canonical form, as the temporary folder may be reached through a symbolic link.
    EXPECT_EQ(fs::canonical(file.getNativeText()), fs::canonical(existing));
    EXPECT_FALSE(hasStandardDialogWindowWin32());

    auto shown = platform::synthetic::lastShownDialog();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title, "Pick");
    EXPECT_EQ(shown->defaultSuffix, "aaa");
    // The filter list comes apart into its labels here: the joint entry first, then one for each
    // type.
    EXPECT_EQ(
        shown->nameFilters, (std::vector<std::string> { "*.aaa *.bbb", "Alpha (*.aaa)", "Beta (*.bbb)" }));
}

TEST_F(DialogHandlerTest, WhileADialogIsUpEventsAreHandledAtOnceAndPostedOnesWait)
{
    // The fixture makes no event queue, so this test creates and destroys its own.
    createEventQueue();
    KThingPtr recorder(new Recorder());
    auto& seen = static_cast<Recorder&>(recorder.getObject());
    auto newEvent = [&] {
        auto* event = new KEvent();
        event->setType(1);
        KBag handlers;
        handlers.append(recorder);
        event->addHandlers(handlers);
        return event;
    };

    DialogAnswerer answerer({ true, under("chosen.aaa") });
    bool checked = false;
    answerer.setWhileOpen([&](const platform::StandardDialogRequest&) {
        EXPECT_TRUE(isNativeDialogOpen());
        // The sent event gets its answer at once but does not reach the recorder, whose count is
        // still 0 below. The posted one stays in the queue although processEvents is called.
        EXPECT_EQ(sendEvent(*newEvent()), 1);
        postEvent(*newEvent());
        processEvents();
        EXPECT_EQ(getPendingEventCount(), 1);
        EXPECT_EQ(seen.handled, 0);
        // Shows that the callback ran; otherwise the checks inside it could be skipped without
        // notice.
        checked = true;
    });
    KFileReference file;
    EXPECT_TRUE(handler().doOpenFileDialog(file, KBag(), KString()));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(isNativeDialogOpen());

    // With the dialog closed the posted event is delivered, which makes it the one event the
    // recorder counts.
    processEvents();
    EXPECT_EQ(seen.handled, 1);
    EXPECT_EQ(getPendingEventCount(), 0);
    destroyEventQueue();
}

TEST_F(DialogHandlerTest, FileAndColourDialogsTakeTheMenuBarOffWhileUp)
{
    KMenuManager::createMenuManager();
    KMenuManager::getMenuManager().installMenuBar(*new KMenuBar());
    const KMenuBar& bar = KMenuManager::getMenuManager().getMenuBar();
    ASSERT_TRUE(bar.isEnabled());

    std::vector<bool> enabledWhileUp;
    DialogAnswerer answerer;
    answerer.setWhileOpen(
        [&](const platform::StandardDialogRequest&) { enabledWhileUp.push_back(bar.isEnabled()); });
    KFileReference file;
    KColor colour;
    // Hides the fixture's folder within this test.
    KDirectory folder;
    handler().doOpenFileDialog(file, KBag(), KString());
    handler().doSaveFileDialog(file, KBag(), KString());
    handler().doChooseColorDialog(colour, KString());
    handler().doSelectFolderDialog(folder, KString());
    // One entry for each call above, in order: open, save and colour switch the bar off, while the
    // folder dialog leaves it on.
    EXPECT_EQ(enabledWhileUp, (std::vector<bool> { false, false, false, true }));
    EXPECT_TRUE(bar.isEnabled());

    // Opened from a framework dialog, which has the bar off: it stays off.
    KMenuManager::getMenuManager().deactivateMenuBar();
    handler().doOpenFileDialog(file, KBag(), KString());
    handler().doChooseColorDialog(colour, KString());
    EXPECT_FALSE(bar.isEnabled());
    KMenuManager::destroyMenuManager();
}

TEST_F(DialogHandlerTest, TheHandlerIsMadeAndReleasedThroughTheApplication)
{
    EXPECT_TRUE(KDialogHandler::hasDialogHandler());
    applicationDestroyDialogHandler();
    EXPECT_FALSE(KDialogHandler::hasDialogHandler());
    ErrorRecorder errors;
    // Asking for the handler while there is none is reported as error 18.
    KDialogHandler::getDialogHandler();
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 18 });
    // Made again so that TearDown has a handler to destroy.
    applicationCreateDialogHandler();
    EXPECT_TRUE(KDialogHandler::hasDialogHandler());
}

TEST_F(DialogHandlerTest, TheVolumeChooserShowsTheNoticeAndChoosesNothing)
{
    MessageBoxAnswerer boxes;
    // Would answer with the root if a system dialog were asked for, so an empty request list
    // proves that none was.
    DialogAnswerer answerer({ true, "/" });
    KVolume volume;
    const std::string before = volume.getNativeText();
    EXPECT_FALSE(handler().doSelectVolumeDialog(volume, KString("Which volume?")));
    EXPECT_EQ(volume.getNativeText(), before);
    EXPECT_TRUE(answerer.requests().empty());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Not Yet Implemented!");
    EXPECT_EQ(boxes.boxes()[0].text, "bool KDialogHandler::doSelectVolumeDialog(KVolume& Obj)");
}

// Needs real framework windows besides the handler. The base classes are built before this
// constructor and destroyed after this destructor, so the handler exists only while the window
// fixture does.
class DialogHandlerWindowTest : public testing::Test, public wintest::WindowFixture {
protected:
    DialogHandlerWindowTest()
    {
        bindDialogClasses();
        registerFrameworkClasses();
        KDialogHandler::createDialogHandler();
    }
    ~DialogHandlerWindowTest() override
    {
        KDialogHandler::destroyDialogHandler();
        setNativeDialogTest(nullptr);
    }
};

TEST_F(DialogHandlerWindowTest, WindowsUnderAnOpenDialogAreDrawnOnceAndNotAskedToClose)
{
    std::vector<std::string> log;
    KWindowPtr W(new wintest::RecordingWindow(&log, "w"));
    W->setFrame(KGraphicRectangle(30, 40, 200, 120));
    W->open(OpenAndShow);
    pump();
    // Drops the entries from opening and first drawing, so that what follows comes only from the
    // time under the dialog.
    log.clear();

    int paints = 0;
    DialogAnswerer answerer;
    answerer.setWhileOpen([&](const platform::StandardDialogRequest&) {
        const platform::WindowHandle native = W->getNativeWindow();
        platform::invalidateRect(native, nullptr, true);
        // Sent directly to the window, as if its close box had been used; the window must stay
        // open and log nothing for it.
        platform::sendMessage(native, platform::WM_CLOSE, 0, 0);
        platform::NativeMessage m;
        // The bound matters: a window that is never validated keeps getting paint messages, so
        // without it a failure would loop for ever. Then paints would exceed 1 and the test would
        // fail properly.
        for (int i = 0; i < 50 && platform::peekMessage(m, nullptr, true); ++i) {
            paints += m.message == platform::WM_PAINT;
            platform::dispatchMessage(m);
        }
    });
    KFileReference file;
    EXPECT_FALSE(KDialogHandler::getDialogHandler().doOpenFileDialog(file, KBag(), KString()));
    EXPECT_EQ(paints, 1);
    // A single entry covers both claims: the window drew itself once, and no close request reached
    // it.
    EXPECT_EQ(log, std::vector<std::string> { "w:update" });
    EXPECT_TRUE(W->isOpen());
}

}
