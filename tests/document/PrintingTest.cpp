/*
 * Prints books and single windows through TumbalActions and checks the pixels that reach the
 * printer. An answerer stands in for the dialog and sends the job to a PDF file, which is read
 * only for its page count. For each sheet the application lets the actions draw, then copies the
 * printer's pixels into a Sheet while the device is at hand. Story pages have their own colours,
 * so the colour in the middle of a cell tells which page landed there.
 */
#include "tape/PageFixture.h"

#include "app/document/TumbalActions.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/WipeOut.h"
#include "graphics/KPrintingManager.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextLineObject.h"
#include "kernel/KNativeOS.h"
#include "kernel/KPreferences.h"
#include "platform/Printing.h"
#include "platform/Registry.h"

#include <regex>

using namespace pagetest;

namespace {

// One printed sheet as the printer device held it when its page was done.
struct Sheet {
    int32_t number = 0;
    int16_t line = 0; // one 12-point line on the printer
    KGraphicRectangle printable;
    // Width and height reach from the device's origin to the far edge of the printable area, so
    // device coordinates index the pixels directly. With x 10 and width 300 a row has 310 pixels.
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    // Pixels clearly darker than white in the rows, as small text leaves them.
    bool inkInRows(int top, int bottom) const
    {
        // The top row counts, the bottom row does not. Rows off the sheet are cut away, and an
        // empty range has no ink.
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t p = at(x, y);
                // The three channels must add up to less than 672, an average below 224. White
                // gives 765 and is no ink, while the greys that small text leaves at low
                // resolution still count.
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 224)
                    return true;
            }
        return false;
    }
};

// The line height the page procedures measure on the printer.
int16_t lineHeight(KGraphicDevice& Device)
{
    KTextLinePtr line(new KTextLine(KString("TESTpSTRINg")));
    line->setFontSize(12.0, knsGetPlatform());
    KTextLineObjectPtr object(new KTextLineObject());
    // The device comes before getSize, so that the height is measured in the printer's pixels and
    // not in the screen's.
    object->setGraphicDevice(Device);
    object->setTextLine(*line);
    const int16_t height = object->getSize().getHeight();
    object->removeGraphicDevice();
    return height;
}

class BookApplication : public KApplication {
public:
    void printPage(KGraphicDevice& printer, const KGraphicRectangle& printable, int32_t page) override
    {
        TumbalActions::getTumbalActions().printPage(printer, printable, page);
        Sheet s;
        s.number = page;
        s.printable = printable;
        s.line = lineHeight(printer);
        s.width = printable.getX() + printable.getWidth();
        s.height = printable.getY() + printable.getHeight();
        s.pixels.reserve(size_t(s.width) * size_t(s.height));
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                s.pixels.push_back(rgbOf(printer.getPixel(int16_t(x), int16_t(y))));
        sheets.push_back(std::move(s));
    }
    std::vector<Sheet> sheets;
};

int pdfPageCount(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    // Takes the count of the first page tree node. The class [^>] keeps the match from running
    // past the end of a dictionary into another one. Without a match the result is -1, which no
    // expected count equals.
    if (std::regex_search(bytes, m, std::regex(R"(/Type\s*/Pages[^>]*?/Count\s+(\d+))")))
        return std::stoi(m[1]);
    return -1;
}

// Story page k (from 1) is in colour k.
uint32_t pageColor(int k) { return uint32_t(0x101010 * (k % 15) + 0x0000F0 * (k % 2)) | 0x200000; }

class PrintingTest : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        KApplication::releaseApplication();
        book = new BookApplication();
        application = book;
        platform::setRegistryFolders((folder / "user").string(), (folder / "machine").string());
        KPreferences::setApplicationName(KString("Story Maker"));
        KPrintingManager::createPrintingManager();
        TumbalActions::createTumbalActions();
        // Comes last because it hands project and page to the actions, which must exist by then.
        usePage(160, 120);
    }
    void TearDown() override
    {
        actions().setPage(nullptr);
        actions().releaseProject();
        TumbalActions::destroyTumbalActions();
        KPrintingManager::destroyPrintingManager();
        platform::setPrintDialogAnswerer(nullptr);
        KPreferences::setApplicationName(KString());
        platform::setRegistryFolders("", "");
        screen.releaseObject();
        PageFixture::TearDown();
    }
    TumbalActions& actions() { return TumbalActions::getTumbalActions(); }

    // The page shown on a screen image, the way the page view shows it.
    void usePage(int16_t W, int16_t H)
    {
        // The tape lets go of the old sprite system before that is replaced below.
        tape->clearSpriteSystem();
        screen = new KImage();
        screen->create(KGraphicSize(W, H));
        system = new KSpriteSystem();
        system->setSceneRectangle(KGraphicRectangle(0, 0, W, H));
        system->setDevice(&screen->getGraphicDevice());
        project = new TumbalProject();
        project->setTape(*tape);
        actions().setProject(*project);
        actions().setPage(system.getObjectPointer());
    }
    // Page transitions, one per story page, the first at the very start.
    void storyOfPages(int Count)
    {
        for (int k = 1; k <= Count; ++k) {
            WipeOutPtr t(new WipeOut());
            t->setEffect(WipeOut::kCut);
            // Page 1 gets 0x301100 and page 2 gets 0x202020. The colours repeat only after 30
            // pages and are never white, so a printed page cannot be taken for an empty cell or
            // for its neighbour.
            t->setColor(colorOf(pageColor(k)));
            tape->insertTapeObject(*t);
        }
    }
    // Every job prints to a PDF file at a low resolution; the answerer may
    // also choose the sheets.
    std::filesystem::path printTo(const char* Name, platform::PageOrientation Orientation
                                  = platform::PageOrientation::Portrait,
        int32_t From = 0, int32_t To = 0)
    {
        const std::filesystem::path out = folder / Name;
        // The answerer stays installed after this method returns and runs when a job opens the
        // dialog. It therefore copies the path and the arguments and reaches only the fixture
        // through this.
        platform::setPrintDialogAnswerer([=, this](platform::PrintDialogRequest& r) {
            shownSheets = r.maxPage;
            r.settings.outputFile = out.string();
            r.settings.paperWidth = 21000;
            r.settings.paperHeight = 29700;
            r.settings.orientation = Orientation;
            r.settings.dotsPerInch = 40;
            // With From at 0 the dialog keeps the range it came with.
            if (From > 0) {
                r.fromPage = From;
                r.toPage = To;
            }
            return true;
        });
        return out;
    }
    static KGraphicRectangle pictureArea(const Sheet& S)
    {
        // One and a half lines are cut off above for the sheet number and the same below for the
        // credit. A line of 6 pixels moves the top down by 9 and takes 18 off the height.
        const int16_t t = S.line;
        const KGraphicRectangle& P = S.printable;
        return KGraphicRectangle(P.getX(), int16_t(P.getY() + (3 * t) / 2), P.getWidth(), int16_t(P.getHeight() - 3 * t));
    }
    static std::pair<int, int> centreOf(const KGraphicRectangle& R)
    {
        return { R.getX() + R.getWidth() / 2, R.getY() + R.getHeight() / 2 };
    }
    BookApplication* book = nullptr;
    KImagePtr screen;
    TumbalProjectPtr project;
    int32_t shownSheets = 0;
};

}

TEST_F(PrintingTest, BooksOfOneTwoFourAndNinePerSheetPutEachPageInItsCell)
{
    storyOfPages(9);
    // The sheets are the nine pages divided by n and rounded up: 9 / 2 gives 5, 9 / 4 gives 3.
    struct Case {
        int32_t n;
        platform::PageOrientation orientation;
        int sheets;
    } cases[] = {
        { 1, platform::PageOrientation::Portrait, 9 },
        { 2, platform::PageOrientation::Portrait, 5 },
        { 2, platform::PageOrientation::Landscape, 5 },
        { 4, platform::PageOrientation::Portrait, 3 },
        { 9, platform::PageOrientation::Portrait, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n) + (c.orientation == platform::PageOrientation::Landscape ? " landscape" : ""));
        book->sheets.clear();
        const std::filesystem::path out = printTo(("book" + std::to_string(c.n) + ".pdf").c_str(), c.orientation);
        actions().printBookPages(false, false, c.n);
        EXPECT_EQ(actions().getPagesToPrint(), 9);
        EXPECT_EQ(shownSheets, c.sheets);
        EXPECT_EQ(pdfPageCount(out), c.sheets);
        ASSERT_EQ(int(book->sheets.size()), c.sheets);
        const KGraphicRectangle& P = book->sheets[0].printable;
        EXPECT_EQ(P.getWidth() > P.getHeight(), c.orientation == platform::PageOrientation::Landscape);
        for (const Sheet& s : book->sheets) {
            SCOPED_TRACE("sheet " + std::to_string(s.number));
            const KGraphicRectangle area = pictureArea(s);
            // Picture numbers run through the whole book. At four per sheet, sheet 3 would hold 9
            // to 12, but the story ends at 9, so only one picture is checked here and 10 to 12
            // below must be white.
            for (int k = (s.number - 1) * c.n + 1; k <= std::min(9, s.number * c.n); ++k) {
                const auto [x, y] = centreOf(TumbalActions::bookCell(area, c.n, k));
                EXPECT_EQ(s.at(x, y), pageColor(k)) << "picture " << k;
            }
            // Cells past the last picture stay white.
            for (int k = 10; k <= s.number * c.n; ++k) {
                const auto [x, y] = centreOf(TumbalActions::bookCell(area, c.n, k));
                EXPECT_EQ(s.at(x, y), 0xFFFFFFu) << "empty cell " << k;
            }
            // The number above the pictures from sheet 2 on; the credit below.
            EXPECT_EQ(s.inkInRows(s.printable.getY(), area.getY()), s.number > 1);
            EXPECT_TRUE(s.inkInRows(area.getY() + area.getHeight(), s.height));
        }
    }
    // On a portrait sheet two pictures go one above the other, on a
    // landscape one side by side.
    const KGraphicRectangle tall(0, 0, 100, 200), wide(0, 0, 200, 100);
    EXPECT_EQ(TumbalActions::bookCell(tall, 2, 1).getX(), TumbalActions::bookCell(tall, 2, 2).getX());
    EXPECT_LT(TumbalActions::bookCell(tall, 2, 1).getY(), TumbalActions::bookCell(tall, 2, 2).getY());
    EXPECT_EQ(TumbalActions::bookCell(wide, 2, 1).getY(), TumbalActions::bookCell(wide, 2, 2).getY());
    EXPECT_LT(TumbalActions::bookCell(wide, 2, 1).getX(), TumbalActions::bookCell(wide, 2, 2).getX());
}

TEST_F(PrintingTest, CellsFollowTheTableOfMargins)
{
    const KGraphicRectangle R(10, 20, 600, 900);
    // Each sheet is divided evenly and a margin is taken off every side. Four per sheet give parts
    // of 300 by 450; 5 percent is 15 across and 22 down after rounding, so cell 1 starts at 10 +
    // 15 and 20 + 22 and measures 270 by 406. Two per sheet use 5 percent across but 10 percent
    // down.
    struct Case {
        // A k above n wraps round to its place on a later sheet: 12 of 9 lands in the third cell.
        // An n without a layout of its own, such as 3, gets the whole rectangle, as 1 does.
        int32_t n, k;
        KGraphicRectangle cell;
    } cases[] = {
        { 1, 1, R },
        { 3, 2, R },
        { 2, 1, KGraphicRectangle(40, 65, 540, 360) },
        { 2, 2, KGraphicRectangle(40, 515, 540, 360) },
        { 4, 1, KGraphicRectangle(25, 42, 270, 406) },
        { 4, 2, KGraphicRectangle(325, 42, 270, 406) },
        { 4, 3, KGraphicRectangle(25, 492, 270, 406) },
        { 4, 4, KGraphicRectangle(325, 492, 270, 406) },
        { 9, 1, KGraphicRectangle(20, 35, 180, 270) },
        { 9, 5, KGraphicRectangle(220, 335, 180, 270) },
        { 9, 9, KGraphicRectangle(420, 635, 180, 270) },
        { 9, 12, KGraphicRectangle(420, 35, 180, 270) },
    };
    for (const Case& c : cases) {
        const KGraphicRectangle got = TumbalActions::bookCell(R, c.n, c.k);
        EXPECT_EQ(got.getX(), c.cell.getX()) << c.n << "/" << c.k;
        EXPECT_EQ(got.getY(), c.cell.getY()) << c.n << "/" << c.k;
        EXPECT_EQ(got.getWidth(), c.cell.getWidth()) << c.n << "/" << c.k;
        EXPECT_EQ(got.getHeight(), c.cell.getHeight()) << c.n << "/" << c.k;
    }
}

// A count of pictures per sheet below one would leave no sheets at all.
TEST_F(PrintingTest, NoPicturesPerSheetPrintsOnePerSheet)
{
    storyOfPages(3);
    for (int32_t n : { 0, -4 }) {
        book->sheets.clear();
        const std::filesystem::path out = printTo("none.pdf");
        actions().printBookPages(false, false, n);
        EXPECT_EQ(actions().getImagesPerPage(), 1);
        EXPECT_EQ(pdfPageCount(out), 3) << n;
        ASSERT_EQ(book->sheets.size(), 3u);
        // With one picture per sheet the cell is the whole picture area, so its centre is sampled
        // directly.
        const auto [x, y] = centreOf(pictureArea(book->sheets[2]));
        EXPECT_EQ(book->sheets[2].at(x, y), pageColor(3));
    }
}

// Sheets 2 and 3 of a book of 12 pages, 4 per sheet, show pages 5 to 12.
TEST_F(PrintingTest, ASheetRangePrintsThoseSheetsOwnPictures)
{
    storyOfPages(12);
    const std::filesystem::path out = printTo("range.pdf", platform::PageOrientation::Portrait, 2, 3);
    actions().printBookPages(false, false, 4);
    EXPECT_EQ(pdfPageCount(out), 2);
    ASSERT_EQ(book->sheets.size(), 2u);
    for (const Sheet& s : book->sheets) {
        const KGraphicRectangle area = pictureArea(s);
        // Sheets keep their numbers from the full book although only two are printed: sheet 2
        // gives pictures 5 to 8 and sheet 3 gives 9 to 12.
        for (int k = (s.number - 1) * 4 + 1; k <= s.number * 4; ++k) {
            const auto [x, y] = centreOf(TumbalActions::bookCell(area, 4, k));
            EXPECT_EQ(s.at(x, y), pageColor(k)) << "sheet " << s.number << " picture " << k;
        }
        EXPECT_TRUE(s.inkInRows(s.printable.getY(), area.getY())) << "sheet " << s.number << " is numbered";
    }
}

TEST_F(PrintingTest, StoryPagesAreCountedByTheirClosingTransitions)
{
    // A transition closes the page before it, and the end state adds one more. One at the very
    // start has nothing to close: { 1, 0, 1, 0, 1, 0 } has two that close a page, plus the end, so
    // 3. { 0, 1, 0, 1 } also has two and also gives 3.
    struct Case {
        const char* what;
        std::vector<int> kinds; // 1 a page transition, 0 a pause
        int pages;
    } cases[] = {
        { "no transition: one page, the end state", { 0, 0 }, 1 },
        { "an empty tape", {}, 1 },
        { "first at the start and two more", { 1, 0, 1, 0, 1, 0 }, 3 },
        { "two inside", { 0, 1, 0, 1 }, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old tape lets go of the shared sprite system before a new one takes its place;
        // project and page are then set again for the new tape.
        tape->clearSpriteSystem();
        tape = new Tape();
        project->setTape(*tape);
        actions().setPage(system.getObjectPointer());
        for (int kind : c.kinds) {
            if (kind == 1) {
                WipeOutPtr t(new WipeOut());
                t->setEffect(WipeOut::kCut);
                tape->insertTapeObject(*t);
            } else {
                TumbalPausePtr p(new TumbalPause());
                tape->insertTapeObject(*p);
            }
        }
        book->sheets.clear();
        printTo("count.pdf");
        actions().printBookPages(false, true, 1);
        EXPECT_EQ(actions().getPagesToPrint(), c.pages);
        EXPECT_EQ(int(book->sheets.size()), c.pages);
    }
}

TEST_F(PrintingTest, ColourTransitionsPrintWhiteByDefaultAndTheTapeComesBackAsItWas)
{
    storyOfPages(12);
    tape->goToPosition(10);
    tape->setLockPosition(3);
    actions().setHighlightElements(true);
    bool printingSeen = false;
    // Looks at the state while the job is under way: at the time of the dialog highlighting is
    // already off and the lock is lifted to -1. The checks after the print show that both come
    // back.
    platform::setPrintDialogAnswerer([&](platform::PrintDialogRequest& r) {
        printingSeen = actions().isPrintingBook() && !actions().getHighlightElements()
            && tape->getLockPosition() == -1;
        r.settings.outputFile = (folder / "white.pdf").string();
        r.settings.dotsPerInch = 40;
        return true;
    });
    // The second argument turns the transition colours white; the later print passes false and
    // gets the colours back.
    actions().printBookPages(false, true, 9);
    EXPECT_TRUE(printingSeen);
    // With the lock at 3 the count and the pictures start there: story
    // pages 4 to 12.
    EXPECT_EQ(actions().getPagesToPrint(), 9);
    ASSERT_EQ(book->sheets.size(), 1u);
    const Sheet& s = book->sheets[0];
    const KGraphicRectangle area = pictureArea(s);
    for (int k = 1; k <= 9; ++k) {
        const auto [x, y] = centreOf(TumbalActions::bookCell(area, 9, k));
        EXPECT_EQ(s.at(x, y), 0xFFFFFFu) << "picture " << k;
    }
    EXPECT_EQ(tape->getPosition(), 10);
    EXPECT_EQ(tape->getLockPosition(), 3);
    EXPECT_TRUE(actions().getHighlightElements());
    EXPECT_FALSE(actions().isPrintingBook());
    EXPECT_EQ(actions().getPrintMode(), TumbalActions::kPrintNone);
    // The page shows its own colour again.
    EXPECT_EQ(pixel(5, 5), pageColor(10));

    book->sheets.clear();
    printTo("locked.pdf");
    actions().printBookPages(false, false, 9);
    ASSERT_EQ(book->sheets.size(), 1u);
    for (int k = 1; k <= 9; ++k) {
        const auto [x, y] = centreOf(TumbalActions::bookCell(pictureArea(book->sheets[0]), 9, k));
        // The three locked transitions are left out, so picture 1 is story page 4 and picture 9 is
        // page 12.
        EXPECT_EQ(book->sheets[0].at(x, y), pageColor(k + 3)) << "picture " << k;
    }
}

TEST_F(PrintingTest, ACancelledDialogPrintsNothingAndRestoresAll)
{
    storyOfPages(3);
    tape->goToPosition(2);
    // Returning false cancels. The tape and the modes have already been changed for the job when
    // the dialog opens, so this way out must restore them just as a finished print does.
    platform::setPrintDialogAnswerer([](platform::PrintDialogRequest&) { return false; });
    actions().printBookPages(false, true, 4);
    EXPECT_TRUE(book->sheets.empty());
    EXPECT_EQ(tape->getPosition(), 2);
    EXPECT_FALSE(actions().isPrintingBook());
    EXPECT_EQ(actions().getPrintMode(), TumbalActions::kPrintNone);
}

// The page fits the printable area less one line, keeps its proportions and
// has the credit line right under it; a colour transition prints as shown.
TEST_F(PrintingTest, TheWindowPrintsScaledWithItsCreditLine)
{
    storyOfPages(1);
    // Past the transition the page shows its colour, which the samples below look for.
    tape->goToEnd();
    const std::filesystem::path out = printTo("window.pdf");
    actions().printWindow();
    EXPECT_EQ(pdfPageCount(out), 1);
    ASSERT_EQ(book->sheets.size(), 1u);
    const Sheet& s = book->sheets[0];
    const KGraphicRectangle& P = s.printable;
    const int t = s.line;
    // 160 x 120 in a portrait area: the width decides.
    const int w = P.getWidth();
    const int h = P.getWidth() * 120 / 160;
    const int x = P.getX();
    // Picture and credit line are centred as one block, so the picture sits half a line above the
    // middle. With a height of 420, h at 225 and t at 6, it starts 97 - 3 = 94 pixels down.
    const int y = P.getY() + (P.getHeight() - h) / 2 - t / 2;
    // The samples lie two or three pixels inside the corners, so rounding at the scaled edges does
    // not matter.
    EXPECT_EQ(s.at(x + 2, y + 2), pageColor(1));
    EXPECT_EQ(s.at(x + w - 3, y + h - 3), pageColor(1));
    EXPECT_EQ(s.at(x + w / 2, y - 3), 0xFFFFFFu);
    EXPECT_FALSE(s.inkInRows(y + h + t + 2, s.height));
    // The credit must fall within one line below the picture, give or take a pixel; the check
    // before it wants nothing further down.
    EXPECT_TRUE(s.inkInRows(y + h + 1, y + h + t + 1));
    EXPECT_EQ(actions().getPrintMode(), TumbalActions::kPrintNone);
}
