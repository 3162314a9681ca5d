// The application's answers to open, print, quit and clipboard events, its
// alerts, and the quit that takes the start-up's work down again.
#include "StartUpFixture.h"
#include "app/tape/TumbalSpeech.h"

#include "app/actors/Actor.h"
#include "app/editor/ColorPaletteFile.h"
#include "app/editor/NavigationPalette.h"
#include "app/editor/TapePreview.h"
#include "app/editor/TumbalClipboard.h"
#include "app/tape/TumbalText.h"
#include "app/tape/WipeOut.h"
#include "platform/Printing.h"
#include "platform/WindowTesting.h"
#include "graphics/KImage.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextLine.h"
#include "kernel/KClipboardManager.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "support/ScriptedSteps.h"
#include "ui/KWindowManager.h"
#include "widgets/KEditStringDialog.h"
#include "widgets/KToolsLibrary.h"

#include <array>

using namespace startuptest;

namespace {

std::string textOf(const KString& S) { return std::string(S.getText() ? S.getText() : "", S.getLength()); }

KFileReferencePtr referenceTo(const fs::path& P)
{
    KPath path;
    path.setFromNativeString(KString(P.c_str()));
    return KFileReferencePtr(new KFileReference(path));
}

void post(int32_t Type, const fs::path& File)
{
    KApplicationEventPtr event(new KApplicationEvent(Type));
    event->setDocument(*referenceTo(File));
    postEvent(*event);
    pumpUntilQuiet();
}

class ApplicationEventsTest : public StartUpFixture {
protected:
    // A palette file whose sixteen swatches are all C.
    fs::path paletteFile(const char* Name, const KColor& C)
    {
        std::array<KColor, ColorPaletteFile::SwatchCount> colors;
        colors.fill(C);
        const fs::path file = root / Name;
        EXPECT_TRUE(ColorPaletteFile::write(*referenceTo(file), colors));
        return file;
    }
    static Tape& projectTape() { return TumbalActions::getTumbalActions().getProject().getTape(); }
};

TEST_F(ApplicationEventsTest, ADroppedPaletteIsLoadedAndNothingIsOpenedOrAsked)
{
    start();
    const fs::path colors = paletteFile("Drop.TUC", KColor(0x1100, 0x2200, 0x3300));
    ASSERT_TRUE(ToolPalette::existsToolPalette());
    answerer.clear();
    post(KApplicationEvent::OpenDocuments, colors);
    EXPECT_EQ(ToolPalette::getToolPalette().getBrushColor(), KColor(0x1100, 0x2200, 0x3300));
    EXPECT_FALSE(app().hasProject());
    EXPECT_FALSE(app().startupDialog.hasObject());
    EXPECT_TRUE(answerer.boxes().empty());

    // A project renamed to a palette is refused with the palette's alert.
    const fs::path fake = root / "Fake.TUC";
    writeProject(fake);
    post(KApplicationEvent::OpenDocuments, fake);
    EXPECT_EQ(boxesWith("This file is not a Kelvaro Colors File!"), 1);
    EXPECT_EQ(ToolPalette::getToolPalette().getBrushColor(), KColor(0x1100, 0x2200, 0x3300));
    EXPECT_FALSE(app().hasProject());
}

// The start-up dialog blocks the windows behind it, yet a palette file
// dropped on the main window loads as one dropped on the dialog does.
TEST_F(ApplicationEventsTest, APaletteDroppedWhileTheStartUpDialogShowsIsLoaded)
{
    const KColor dropped[] = { KColor(0x1100, 0x2200, 0x3300), KColor(0x4400, 0x5500, 0x6600) };
    for (bool onDialog : { false, true }) {
        SCOPED_TRACE(onDialog ? "on the dialog" : "on the main window");
        start();
        pumpUntilQuiet();
        ASSERT_TRUE(app().startupDialog.hasObject());
        ASSERT_TRUE(app().startupDialog->isOpen());
        ASSERT_TRUE(window().isBlocked());
        const KColor& C = dropped[onDialog ? 1 : 0];
        const fs::path colors = paletteFile(onDialog ? "Dialog.TUC" : "Main.TUC", C);
        answerer.clear();
        KWindow& target = onDialog ? static_cast<KWindow&>(app().startupDialog.getObject()) : window();
        platform::synthetic::sendDrop(target.getNativeWindow(), { colors.string() }, 20, 20);
        pumpUntilQuiet();
        EXPECT_EQ(ToolPalette::getToolPalette().getBrushColor(), C);
        EXPECT_FALSE(app().startupDialog.hasObject());
        EXPECT_FALSE(app().hasProject());
        EXPECT_TRUE(answerer.boxes().empty());
        end();
    }
}

TEST_F(ApplicationEventsTest, TheStoredDefaultPaletteIsLoadedAtStartUp)
{
    // The file is written by a first run.
    start();
    const fs::path colors = paletteFile("Default.TUC", KColor(0x4400, 0x5500, 0x6600));
    end();
    freshStore();
    storeGroup({ text("DefaultColorPalette", colors.string()) });
    start();
    EXPECT_EQ(ToolPalette::getToolPalette().getBrushColor(), KColor(0x4400, 0x5500, 0x6600));
}

TEST_F(ApplicationEventsTest, AProjectOpensIntoTheWindowAndPlaysWhenAsked)
{
    const fs::path document = root / "Story" / "Story.TPD";
    writeProject(document);
    start("\"" + document.string() + "\" /S");
    pumpUntilQuiet();
    ASSERT_TRUE(app().hasProject());
    EXPECT_EQ(&window().getTape(), &projectTape());
    EXPECT_EQ(window().getWindowMode(), TumbalWindow::Playing);
    EXPECT_TRUE(projectTape().isPlaying());
    EXPECT_FALSE(app().startupDialog.hasObject());

    // A print request while the tape plays is left alone.
    answerer.clear();
    post(KApplicationEvent::PrintDocuments, document);
    EXPECT_TRUE(projectTape().isPlaying());
    EXPECT_TRUE(answerer.boxes().empty());

    // An open request stops the tape before it asks; a modified project
    // whose question is cancelled stays, stopped.
    projectTape().setFlag(Tape::kModified);
    Tape* before = &projectTape();
    answerer.setAnswer(platform::MessageBoxButton::Cancel);
    post(KApplicationEvent::OpenDocuments, document);
    EXPECT_EQ(&projectTape(), before);
    EXPECT_EQ(projectTape().getState(), Tape::kStopped);
    EXPECT_EQ(boxesWith("Save Changes"), 1);
    projectTape().clearFlag(Tape::kModified);
}

// A print request opens the document and prints it as a book of four
// pictures per sheet; the editor stays open with it.
TEST_F(ApplicationEventsTest, APrintRequestPrintsTheDocumentAsABookAndTheEditorStays)
{
    start();
    const fs::path document = root / "Book" / "Book.TPD";
    fs::create_directories(document.parent_path());
    {
        TumbalProjectPtr project(new TumbalProject());
        TapePtr story(new Tape());
        for (int k = 0; k < 5; ++k)
            story->insertTapeObject(*new WipeOut());
        project->setTape(*story);
        ASSERT_TRUE(project->save(*referenceTo(document)));
    }
    int dialogs = 0;
    int32_t sheets = 0;
    platform::setPrintDialogAnswerer([&](platform::PrintDialogRequest& r) {
        ++dialogs;
        sheets = r.maxPage;
        r.settings.outputFile = (root / "book.pdf").string();
        r.settings.dotsPerInch = 36;
        return true;
    });
    post(KApplicationEvent::PrintDocuments, document);
    platform::setPrintDialogAnswerer(nullptr);
    EXPECT_EQ(dialogs, 1);
    // Five pages, four to a sheet.
    EXPECT_EQ(sheets, 2);
    EXPECT_TRUE(fs::exists(root / "book.pdf"));
    ASSERT_TRUE(app().hasProject());
    EXPECT_EQ(&window().getTape(), &projectTape());
    EXPECT_EQ(app().getState(), KApplication::Running);
    EXPECT_EQ(app().printMode, TumbalActions::kPrintNone);
}

TEST_F(ApplicationEventsTest, TheQuitRequestAsksToSaveAndACancelKeepsTheEditorOpen)
{
    const fs::path document = root / "Story" / "Story.TPD";
    writeProject(document);
    start("\"" + document.string() + "\"");
    pumpUntilQuiet();
    ASSERT_TRUE(app().hasProject());
    KApplicationEvent quit(KApplicationEvent::QuitRequested);
    EXPECT_EQ(app().doQuitRequest(quit), 2);
    projectTape().setFlag(Tape::kModified);
    answerer.setAnswer(platform::MessageBoxButton::Cancel);
    EXPECT_EQ(app().doQuitRequest(quit), 3);
    answerer.setAnswer(platform::MessageBoxButton::No);
    EXPECT_EQ(app().doQuitRequest(quit), 2);
    projectTape().clearFlag(Tape::kModified);
}

// An actor changed in the actor editor is asked about before the story;
// cancelling it, or a Yes that saved nothing, keeps the editor open.
namespace {

KEditStringDialog* openNameDialog()
{
    const KBag& windows = KWindowManager::getWindowManager().getWindowList();
    for (int32_t i = windows.getSize() - 1; i >= 0; --i)
        if (auto* found = dynamic_cast<KEditStringDialog*>(&windows.getAt(i)); found && found->isOpen())
            return found;
    return nullptr;
}

}

TEST_F(ApplicationEventsTest, TheQuitRequestAsksAboutTheEditedActorFirst)
{
    const fs::path document = root / "Story" / "Story.TPD";
    writeProject(document);
    start("\"" + document.string() + "\"");
    pumpUntilQuiet();
    ASSERT_TRUE(app().hasProject());
    const fs::path actorFile = root / "Story" / "Media" / "Bob.ACT";
    fs::create_directories(actorFile.parent_path());
    window().setWindowMode(TumbalWindow::ActorEditing);
    window().setActor(*new Actor());
    window().setActorFile(*referenceTo(actorFile));
    KApplicationEvent quit(KApplicationEvent::QuitRequested);

    struct Case {
        const char* name;
        bool fromFile;
        platform::MessageBoxButton answer;
        KEventReturn result;
        const char* question;
        bool written;
    };
    const Case cases[] = {
        { "cancelled", true, platform::MessageBoxButton::Cancel, 3, "Save Changes To \"Bob\"?", false },
        { "not saved", true, platform::MessageBoxButton::No, 2, "Save Changes To \"Bob\"?", false },
        { "saved to its file", true, platform::MessageBoxButton::Yes, 2, "Save Changes To \"Bob\"?", true },
        // A new actor's name is asked first: cancelled, nothing is saved,
        // so the editor stays open.
        { "never saved", false, platform::MessageBoxButton::Yes, 3, "Save Changes?", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(actorFile);
        if (c.fromFile)
            window().getActor().getFlags().add(Actor::kFromFile);
        else
            window().getActor().getFlags().remove(Actor::kFromFile);
        window().setActorModified();
        answerer.clear();
        answerer.setAnswer(c.answer);
        // The name dialog closes as soon as it is open.
        KThingPtr closer;
        KTimerPtr closing;
        const ScriptedSteps& steps = ScriptedSteps::start(closer, closing,
            { { [] { return openNameDialog() != nullptr; }, [] { openNameDialog()->close(); } } });
        EXPECT_EQ(app().doQuitRequest(quit), c.result);
        closing->stop();
        EXPECT_EQ(steps.done(), !c.fromFile);
        ASSERT_FALSE(answerer.boxes().empty());
        EXPECT_EQ(answerer.boxes()[0].text, c.question);
        EXPECT_EQ(fs::exists(actorFile), c.written);
        EXPECT_EQ(window().isActorModified(), !c.written);
    }

    // Unchanged, the actor is not asked about; the story still is.
    window().clearActorModified();
    projectTape().setFlag(Tape::kModified);
    answerer.clear();
    answerer.setAnswer(platform::MessageBoxButton::No);
    EXPECT_EQ(app().doQuitRequest(quit), 2);
    ASSERT_EQ(answerer.boxes().size(), 1u);
    EXPECT_EQ(answerer.boxes()[0].text, "Save Changes To \"Story\"?");
    projectTape().clearFlag(Tape::kModified);
}

// Text copied by another program: one line per break of any platform, in
// the order met, tabs as four spaces, no empty last line.
TEST_F(ApplicationEventsTest, ForeignTextBecomesOneTextElementWithALinePerBreak)
{
    start();
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { "a\r\nb\nc", { "a", "b", "c" } },
        { "a\nb\r\nc", { "a", "b", "c" } },
        { "a\n\rb\rc", { "a", "b", "c" } },
        { "a\r\rb", { "a", "", "b" } },
        { "end\r\n", { "end" } },
        { "x\ty", { "x    y" } },
    };
    TumbalClipboard& clipboard = TumbalClipboard::getTumbalClipboard();
    KClipboardManager& manager = KClipboardManager::getClipboardManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clipboard.setPictureAvailable(true);
        manager.setObject(*new KString(c.text));
        KApplicationEvent changed(KApplicationEvent::ClipboardChanged);
        EXPECT_EQ(app().doClipboardChanged(changed), 1);
        EXPECT_FALSE(manager.isChanged());
        EXPECT_FALSE(clipboard.isPictureAvailable());
        ASSERT_EQ(clipboard.getTape().getSize(), 1);
        auto* element = dynamic_cast<TumbalText*>(&clipboard.getTape().getTapeObjectAt(0));
        ASSERT_NE(element, nullptr);
        std::vector<std::string> lines;
        const KTextBlock& block = element->getTextBlock();
        for (int32_t i = 0; i < block.getLines().getSize(); ++i)
            lines.push_back(textOf(block.getLine(i).getText()));
        EXPECT_EQ(lines, c.lines);
    }

    // A picture only sets the flag: the clipboard's tape keeps its text.
    KImagePtr picture(new KImage());
    picture->create(KGraphicSize(4, 4));
    manager.setObject(*picture);
    KApplicationEvent changed(KApplicationEvent::ClipboardChanged);
    app().doClipboardChanged(changed);
    EXPECT_TRUE(clipboard.isPictureAvailable());
    EXPECT_FALSE(manager.isChanged());
    EXPECT_EQ(clipboard.getTape().getSize(), 1);
}

TEST_F(ApplicationEventsTest, TheAlertsOfMissingSupportsShowOncePerRunTheMemoryAlertEveryTime)
{
    start();
    answerer.clear();
    for (int i = 0; i < 3; ++i) {
        app().alertNoSpeech();
        app().alertNoQuickTime();
    }
    EXPECT_EQ(boxesWith("No Speech Synthesis is installed!"), 1);
    EXPECT_EQ(boxesWith("QuickTime is not installed!"), 1);
    // A story's speech would tell the same: the run has heard it.
    EXPECT_FALSE(TumbalSpeech::claimMissingEngineReport());
    EXPECT_FALSE(app().alertOutOfMemory(0));
    EXPECT_TRUE(app().alertOutOfMemory(UINT64_MAX / 2));
    EXPECT_TRUE(app().alertOutOfMemory(UINT64_MAX / 2));
    EXPECT_EQ(boxesWith("Out of memory!"), 2);
    for (const auto& box : answerer.boxes())
        EXPECT_EQ(box.caption, "Kelvaro");
}

// The preferences are written while everything still exists; then the
// singletons go, the libraries last, and the main window closes.
TEST_F(ApplicationEventsTest, TheQuitWritesThePreferencesFirstThenTakesTheShellDown)
{
    start();
    app().setNewDocW(1000);
    app().setChildMode(true);
    ASSERT_TRUE(ToolPalette::existsToolPalette());
    ASSERT_TRUE(TumbalClipboard::hasTumbalClipboard());
    ASSERT_TRUE(KToolsLibrary::existsToolsLibrary());
    // The navigation palette is made opened and hidden, over the preview.
    ASSERT_TRUE(NavigationPalette::existsNavigationPalette());
    EXPECT_TRUE(NavigationPalette::getNavigationPalette().isOpen());
    EXPECT_FALSE(NavigationPalette::getNavigationPalette().isVisible());
    ASSERT_TRUE(TapePreview::existsTapePreview());
    app().quit();
    const std::vector<Stored> group = storedGroup();
    ASSERT_NE(find(group, "NewDocW"), nullptr);
    EXPECT_EQ(*find(group, "NewDocW"), longValue("NewDocW", 1000));
    EXPECT_EQ(*find(group, "ChildMode"), boolValue("ChildMode", true));
    EXPECT_FALSE(NavigationPalette::existsNavigationPalette());
    EXPECT_FALSE(TapePreview::existsTapePreview());
    EXPECT_FALSE(ToolPalette::existsToolPalette());
    EXPECT_FALSE(TumbalClipboard::hasTumbalClipboard());
    EXPECT_FALSE(TumbalActions::existsTumbalActions());
    EXPECT_FALSE(KToolsLibrary::existsToolsLibrary());
    EXPECT_FALSE(TumbalWindow::existsTumbalWindow());
    EXPECT_FALSE(app().startupDialog.hasObject());
}

}
