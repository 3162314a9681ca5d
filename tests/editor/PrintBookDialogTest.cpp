/*
 * Drives the Print Book dialog, first by itself and then through the File menu, and checks its
 * controls, its variables and the PDF that comes out. A modal dialog holds up the test's own flow,
 * so each test schedules a callback with runLater before it opens the dialog, and that callback
 * reads the controls and presses the buttons. In the menu tests the platform's print dialog is
 * replaced by an answerer, which notes the sheet count it is offered and sends the job to a file
 * in the test's folder. That file's page count is then compared with the sheets offered.
 */
#include "ElementDialogFixture.h"
#include "LaterAction.h"

#include "app/dialogs/PrintBookDialog.h"
#include "app/tape/WipeOut.h"
#include "core/KVariable.h"
#include "platform/Printing.h"

#include <fstream>
#include <optional>
#include <regex>

using namespace elementtest;

namespace {

// Searches the raw bytes for the first page tree dictionary and returns its /Count. A file that is
// absent or holds no match gives -1, so a failed print shows up as a wrong count.
int pdfPageCount(const std::filesystem::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    // /Count must follow /Type /Pages with no '>' between them, which keeps the match from running
    // on into a later object.
    if (std::regex_search(bytes, m, std::regex(R"(/Type\s*/Pages[^>]*?/Count\s+(\d+))")))
        return std::stoi(m[1]);
    return -1;
}

// What the dialog shows: the chosen layout's index and the two boxes.
struct Options {
    // No expected row uses -1, so a callback that never reached the dialog fails the comparison.
    long choice = -1;
    bool colour = false;
    bool image = false;
    bool operator==(const Options&) const = default;
};

// Lets a failed EXPECT_EQ print the options in words.
std::ostream& operator<<(std::ostream& os, const Options& s)
{
    return os << "choice " << s.choice << (s.colour ? " colour" : "") << (s.image ? " image" : "");
}

Options shownBy(const PrintBookDialog& D)
{
    return { D.getLayoutGroup().getSelectedIndex(), D.getColorTransitionBox().isSelected(),
        D.getImageTransitionBox().isSelected() };
}

}

class PrintBookDialogTest : public ElementDialogFixture {
protected:
    void SetUp() override
    {
        ElementDialogFixture::SetUp();
        useFolder("printbook");
        makeProject(folder.string());
        // The frame is reached through the class, not through a dialog, so one remembered by an
        // earlier test could carry over.
        PrintBookDialog::rememberedFrame().forget();
    }
    // An answerer left installed would keep a pointer to this fixture, or references to a test's
    // locals, after they are gone.
    void releaseSupports() override { platform::setPrintDialogAnswerer(nullptr); }

    // Each job goes to a PDF file; the answerer counts the print dialogs.
    std::filesystem::path printTo(const char* Name)
    {
        const std::filesystem::path out = folder / Name;
        // The path is captured by value because printTo has returned by the time a job calls this.
        platform::setPrintDialogAnswerer([this, out](platform::PrintDialogRequest& r) {
            ++printDialogs;
            shownSheets = r.maxPage;
            r.settings.outputFile = out.string();
            r.settings.paperWidth = 21000;
            r.settings.paperHeight = 29700;
            r.settings.dotsPerInch = 40;
            return true;
        });
        return out;
    }
    // Page transitions, one per story page, the first at the very start.
    static void pages(int Count)
    {
        for (int k = 0; k < Count; ++k) {
            WipeOutPtr t(new WipeOut());
            t->setEffect(WipeOut::kCut);
            story().insertTapeObject(*t);
        }
    }

    // Not reset between the steps of a test, so expected values are running totals.
    int printDialogs = 0;
    int32_t shownSheets = 0;
};

// The variables set before the run show in the controls; OK hands back
// what the controls show then, Cancel leaves the variables alone.
TEST_F(PrintBookDialogTest, TheVariablesShowInTheControlsAndOKWritesThemBack)
{
    struct Case {
        const char* what;
        // An empty optional means the variable is not set on the dialog at all.
        std::optional<bool> image, colour;
        std::optional<int32_t> perPage;
        Options shown;
        long click; // a layout button clicked before the button; -1 none
        bool ok;
        int32_t perPageAfter;
        bool imageAfter, colourAfter;
    };
    // Mind the order: the inputs and the results give image before colour, but Options gives
    // colour before image. Layout indexes 0, 1, 2 and 3 stand for 1, 2, 4 and 9 pictures. A count
    // of 3 matches none, so index 2 shows and OK writes back 4.
    const Case cases[] = {
        { "no variables: the defaults", {}, {}, {}, { 2, true, false }, -1, true, 4, false, true },
        { "a count no choice has", {}, {}, 3, { 2, true, false }, -1, true, 4, false, true },
        { "one picture, image backgrounds left out", true, false, 1, { 0, false, true }, -1, true, 1, true,
            false },
        { "two pictures", false, true, 2, { 1, true, false }, -1, true, 2, false, true },
        { "nine, changed to one", false, false, 9, { 3, false, false }, 0, true, 1, false, false },
        { "nine, changed to two and cancelled", true, true, 9, { 3, true, true }, 1, false, 9, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrintBookDialogPtr dialog(new PrintBookDialog());
        auto set = [&](const char* Name, KVariable* V) {
            KVariablePtr held(V);
            dialog->setVariable(KString(Name), *held);
        };
        if (c.image)
            set("RemoveImageBackground", new KVariable(*c.image));
        if (c.colour)
            set("RemoveColorBackground", new KVariable(*c.colour));
        if (c.perPage)
            set("ImagesPerPage", new KVariable(*c.perPage));
        Options shown;
        KThingPtr later;
        KTimerPtr timer = runLater(later, 20, [&] {
            // Read before any click, so this is what the variables produced and not what the test
            // chose.
            shown = shownBy(*dialog);
            if (c.click >= 0)
                press(dialog->getLayoutButton(int32_t(c.click)));
            press(c.ok ? dialog->getOKButton() : dialog->getCancelButton());
        });
        const int32_t result = dialog->runModal(OpenAndShow);
        timer->stop();
        EXPECT_EQ(result, c.ok ? KDialog::OKResult : KDialog::CancelResult);
        EXPECT_EQ(shown, c.shown);
        KVariablePtr v;
        // Cancel must not create a variable that was absent before. The value can be read below
        // because each row either presses OK or sets a count.
        ASSERT_EQ(dialog->getVariable(KString("ImagesPerPage"), v), c.ok || c.perPage.has_value());
        EXPECT_EQ(v->getLong(), c.perPageAfter);
        if (c.ok || c.image) {
            ASSERT_TRUE(dialog->getVariable(KString("RemoveImageBackground"), v));
            EXPECT_EQ(v->getBool(), c.imageAfter);
        }
        if (c.ok || c.colour) {
            ASSERT_TRUE(dialog->getVariable(KString("RemoveColorBackground"), v));
            EXPECT_EQ(v->getBool(), c.colourAfter);
        }
    }
}

// File > Print Book: the first run offers the defaults; OK prints the book
// as chosen and the next run offers those choices; Cancel prints nothing
// and keeps them.
TEST_F(PrintBookDialogTest, TheCommandPrintsTheChosenBookAndOffersItsChoicesNextTime)
{
    pages(5);
    const std::filesystem::path out = printTo("book.pdf");
    TumbalActions& actions = TumbalActions::getTumbalActions();

    struct Step {
        const char* what;
        Options offered;
        std::vector<int32_t> layoutClicks; // then the boxes, by flag
        bool clickColour, clickImage, ok;
        // Total so far, not the number for this step.
        int dialogsAfter;
        int32_t sheets;
    };
    // Five pages at nine per sheet need one sheet, at one per sheet five. The cancelled step
    // clicks layout 0 and the colour box, yet the third step is still offered { 3, true, true }.
    // It opens no print dialog either, so both counts stay at 1.
    const Step steps[] = {
        { "nine per sheet, both left out", { 2, true, false }, { 3 }, false, true, true, 1, 1 },
        { "offered again, cancelled", { 3, true, true }, { 0 }, true, false, false, 1, 1 },
        { "offered still, one per sheet", { 3, true, true }, { 0 }, true, true, true, 2, 5 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        Options offered;
        KThingPtr later;
        KTimerPtr timer = runLater(later, 20, [&] {
            auto* dialog = front<PrintBookDialog>();
            if (!dialog)
                return;
            offered = shownBy(*dialog);
            for (int32_t i : s.layoutClicks)
                press(dialog->getLayoutButton(i));
            if (s.clickColour)
                press(dialog->getColorTransitionBox());
            if (s.clickImage)
                press(dialog->getImageTransitionBox());
            press(s.ok ? dialog->getOKButton() : dialog->getCancelButton());
        });
        // The dialog opens and is answered while this call runs, hence the timer set up before it.
        pick(file(), FileMenu::PrintBookID);
        timer->stop();
        EXPECT_EQ(front<PrintBookDialog>(), nullptr);
        EXPECT_EQ(offered, s.offered);
        EXPECT_EQ(printDialogs, s.dialogsAfter);
        EXPECT_EQ(shownSheets, s.sheets);
        // A cancelled step writes nothing, and book.pdf would still be the one from an earlier
        // step.
        if (s.ok) {
            EXPECT_EQ(pdfPageCount(out), s.sheets);
        }
    }
    // The third step clicked both boxes off and chose one per sheet.
    EXPECT_EQ(actions.getImagesPerPage(), 1);
    EXPECT_FALSE(actions.getRemoveColorBackground());
    EXPECT_FALSE(actions.getRemoveImageBackground());
    EXPECT_FALSE(actions.isPrintingBook());
}

// The pages are counted before the printer dialog opens; the page behind
// it still shows the story where the user left it.
TEST_F(PrintBookDialogTest, ThePageStaysWhereTheUserLeftItWhileThePrinterDialogIsUp)
{
    pages(2);
    StrokePtr stroke(new Stroke());
    stroke->setPenSize(20);
    stroke->setColor(KColor(kColorRed));
    stroke->addPoint(40, 60);
    stroke->addPoint(200, 60);
    story().insertTapeObject(*stroke);
    story().goToEnd();
    // Lets the page draw the stroke before its pixel is read.
    pump();
    const int32_t position = story().getPosition();
    constexpr uint32_t kRed = 0xFF0000;
    // The point lies midway along the stroke from x 40 to 200. It has to be red now for the later
    // comparison to mean anything.
    ASSERT_EQ(pixel(120, 60), kRed);

    int32_t positionSeen = -1;
    uint32_t pixelSeen = 0;
    const std::filesystem::path out = folder / "book.pdf";
    // Used in place of printTo because the position and the pixel must be sampled while the
    // printer dialog is being answered, when the sheet count is already known.
    platform::setPrintDialogAnswerer([&](platform::PrintDialogRequest& r) {
        positionSeen = story().getPosition();
        pixelSeen = pixel(120, 60);
        shownSheets = r.maxPage;
        r.settings.outputFile = out.string();
        r.settings.paperWidth = 21000;
        r.settings.paperHeight = 29700;
        r.settings.dotsPerInch = 40;
        return true;
    });
    KThingPtr later;
    KTimerPtr timer = runLater(later, 20, [&] {
        if (auto* dialog = front<PrintBookDialog>()) {
            // One page per sheet makes two sheets of the two pages; four per sheet would give only
            // one.
            press(dialog->getLayoutButton(0));
            press(dialog->getOKButton());
        }
    });
    pick(file(), FileMenu::PrintBookID);
    timer->stop();
    EXPECT_EQ(shownSheets, 2) << "a sheet a page";
    EXPECT_EQ(positionSeen, position);
    EXPECT_EQ(pixelSeen, kRed);
    EXPECT_EQ(pdfPageCount(out), 2);
    // Printing the pages must also leave the position as it was.
    EXPECT_EQ(story().getPosition(), position);
}
