/*
 * Saves a story of five pages as a document and starts the shell on it with different command
 * lines, as editor and as player. An answerer stands in for the print dialog, counts its calls and
 * sends the output to a PDF file. The application passes each sheet on to TumbalActions for
 * drawing and notes its number, so a test can tell whether a print ran and which sheets it made.
 */
#include "tape/PageFixture.h"

#include "app/document/StandInShell.h"
#include "app/document/TumbalActions.h"
#include "app/tape/WipeOut.h"
#include "graphics/KPrintingManager.h"
#include "kernel/KCursorManager.h"
#include "kernel/KPreferences.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "platform/Printing.h"
#include "platform/Registry.h"
#include "support/EventPump.h"
#include "ui/KWindow.h"
#include "ui/KWindowManager.h"

using namespace pagetest;

namespace {

class CommandLineApplication : public KApplication {
public:
    void setArguments(const std::string& Line)
    {
        setCommandLine(KString(Line.c_str()));
        parseCommandLine();
    }
    // Called once per sheet, so the numbers collected in pages are those of sheets, not of story
    // pages.
    void printPage(KGraphicDevice& printer, const KGraphicRectangle& printable, int32_t page) override
    {
        TumbalActions::getTumbalActions().printPage(printer, printable, page);
        pages.push_back(page);
    }
    std::vector<int32_t> pages;
};

// The "P" switch of the command line prints the document as a book of four
// pictures per sheet, through the print dialog.
class PrintSwitchTest : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // Opening waits a moment before a second try: on the real clock.
        platform::setTickSource(nullptr);
        KApplication::releaseApplication();
        // The classes went with the fixture's application; a new one
        // registers the bound ones again.
        KClass::unregisterAll();
        bindFrameworkLayers();
        bindMultimediaClasses();
        bindAnimationClasses();
        program = new CommandLineApplication();
        // Both names mean the same object: application is the fixture's handle, program the typed
        // pointer that reaches pages and setArguments.
        application = program;
        registerMediaClasses();
        registerTapeClasses();
        switchCharacter = '/';
        // Points the registry into the test's folder before the preferences are named, so the
        // user's own settings stay out of it.
        platform::setRegistryFolders((folder / "user").string(), (folder / "machine").string());
        KPreferences::setApplicationName(KString("Story Maker"));
        KPrintingManager::createPrintingManager();
        registerKWindowClassesWin32();
        KWindowManager::createWindowManager();
        KCursorManager::createCursorManager();
        window = new KWindow();
        window->setSize(KGraphicSize(800, 600));
        window->open(OpenAndShow);
        pumpUntilQuiet();

        // Five story pages.
        TumbalProjectPtr project(new TumbalProject());
        TapePtr story(new Tape());
        for (int k = 0; k < 5; ++k) {
            WipeOutPtr t(new WipeOut());
            t->setEffect(WipeOut::kCut);
            story->insertTapeObject(*t);
        }
        project->setTape(*story);
        document = folder / "Story.TPD";
        KFileReference ref(nativePath(document));
        // A fatal failure in SetUp makes the test framework skip the test body, which needs this
        // file.
        ASSERT_TRUE(project->save(ref));

        // Returning true accepts the dialog. The low resolution keeps the sheets small, and
        // maxPage is the number of sheets on offer.
        platform::setPrintDialogAnswerer([this](platform::PrintDialogRequest& r) {
            ++dialogs;
            sheetsOffered = r.maxPage;
            r.settings.outputFile = (folder / "book.pdf").string();
            r.settings.dotsPerInch = 36;
            return true;
        });
    }
    void TearDown() override
    {
        // Needed when a failed assertion left the loop before its own stop; after a full run it is
        // a second stop. The shell has to end while window and managers still exist.
        shell.stop();
        window->close();
        pumpUntilQuiet();
        window.releaseObject();
        KCursorManager::destroyCursorManager();
        KWindowManager::destroyWindowManager();
        KPrintingManager::destroyPrintingManager();
        platform::setPrintDialogAnswerer(nullptr);
        KPreferences::setApplicationName(KString());
        platform::setRegistryFolders("", "");
        switchCharacter = '/';
        PageFixture::TearDown();
    }

    CommandLineApplication* program = nullptr;
    KWindowPtr window;
    StandInShell shell;
    std::filesystem::path document;
    int dialogs = 0;
    int32_t sheetsOffered = 0;
};

}

TEST_F(PrintSwitchTest, TheEditorPrintsTheDocumentAsABook)
{
    struct Case {
        const char* what;
        const char* switches;
        bool player;
        int dialogs;
    } cases[] = {
        { "the editor with P", " /P", false, 1 },
        { "the editor without it", "", false, 0 },
        { "the player ignores it", " /P", true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs = 0;
        program->pages.clear();
        // A file left by an earlier case would make the exists check below pass without a print.
        std::filesystem::remove(folder / "book.pdf");
        // The quotes keep a path with spaces together as one argument; the switch brings its own
        // leading space.
        program->setArguments("\"" + document.string() + "\"" + c.switches);
        shell.start(*program, *window, c.player);
        ASSERT_TRUE(TumbalActions::getTumbalActions().hasProject());
        EXPECT_EQ(dialogs, c.dialogs);
        if (c.dialogs == 1) {
            // Five pages at four per sheet fill one sheet and begin a second.
            EXPECT_EQ(sheetsOffered, 2);
            EXPECT_EQ(program->pages, (std::vector<int32_t>{ 1, 2 }));
            EXPECT_TRUE(std::filesystem::exists(folder / "book.pdf"));
        }
        TumbalActions::getTumbalActions().getProject().getTape().stop();
        shell.stop();
    }
}
