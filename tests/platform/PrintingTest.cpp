/*
 * Checks printing end to end by writing real PDF files into a temporary folder and reading them
 * back as text. The fixture makes that folder and supplies A4 settings with an output file in it;
 * a test passes those to PrinterDevice::create and then drives the device in the order startDoc,
 * startPage, draw on context(), endPage, endDoc. The finished file goes through readPdfPages,
 * which finds page count, media boxes and picture sizes by regular expression. The dialog tests
 * use no device: they install answerer callbacks that stand in for the user, and TearDown takes
 * these out again.
 */
#include "platform/Printing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

// What a PDF file says of its pages: the page tree's count and each page's
// media box in points.
struct PdfPages {
    // Stays -1 when no page tree is found, so it cannot equal a page count a test expects.
    int count = -1;
    std::vector<std::vector<double>> mediaBoxes;
    std::vector<std::pair<int, int>> imageSizes; // pixels of each picture
};

// Works on the raw bytes with no PDF parser, so it sees only objects whose dictionaries are stored
// uncompressed.
PdfPages readPdfPages(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PdfPages pages;
    std::smatch m;
    // Dictionary keys have no fixed order, so the count is looked for after /Type /Pages and then
    // before it. The [^>]*? between them keeps a match from running past the end of the dictionary
    // into another object.
    if (std::regex_search(bytes, m, std::regex(R"(/Type\s*/Pages[^>]*?/Count\s+(\d+))"))
        || std::regex_search(bytes, m, std::regex(R"(/Count\s+(\d+)[^>]*?/Type\s*/Pages)")))
        pages.count = std::stoi(m[1]);
    const std::regex box(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), box); it != std::sregex_iterator(); ++it)
        pages.mediaBoxes.push_back(
            { std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]) });
    // Unlike the page count, this takes the keys in one order only: Subtype, Width, Height. A
    // picture written otherwise would be absent from imageSizes.
    const std::regex image(R"(/Subtype\s*/Image[^>]*?/Width\s+(\d+)[^>]*?/Height\s+(\d+))");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), image); it != std::sregex_iterator();
         ++it)
        pages.imageSizes.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
    return pages;
}

class PrintingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/printing-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        // Answerers outlive the test body and may capture its locals by reference, as the one
        // counting in asked does. Clearing them also lets the test with nobody to answer start
        // without one.
        setPrintDialogAnswerer(nullptr);
        setPageSetupAnswerer(nullptr);
        std::filesystem::remove_all(folder);
    }
    PrinterSettings pdf(const std::string& name, PageOrientation orientation = PageOrientation::Portrait)
    {
        PrinterSettings s;
        s.outputFile = folder + "/" + name;
        // Lengths are in hundredths of a millimetre: 21000 is 210 mm. They stay those of the
        // upright sheet for landscape too; only the orientation differs.
        s.paperWidth = 21000; // A4
        s.paperHeight = 29700;
        s.orientation = orientation;
        s.dotsPerInch = 100;
        return s;
    }
    std::string folder;
};

// The filled rectangle covers the point 100,100, which EachPageStartsWhite reads back. Moving or
// recolouring it breaks that test.
void drawSamplePage(DeviceContext& dc, int page)
{
    dc.selectBrush(Brush::solid(0x000000FF));
    dc.rectangle(50, 50, 300, 200);
    dc.textOut(60, 250, "Page " + std::to_string(page));
}

TEST_F(PrintingTest, PdfPagesKeepTheirCountAndPaperSize)
{
    struct Case {
        PageOrientation orientation;
        int pages;
        // A4 at 72 points to the inch: 210 / 25.4 * 72 is about 595 and 297 / 25.4 * 72 about 842.
        // Landscape swaps the two.
        double width, height; // points
    };
    const Case cases[] = {
        { PageOrientation::Portrait, 1, 595.0, 842.0 },
        { PageOrientation::Portrait, 3, 595.0, 842.0 },
        { PageOrientation::Landscape, 2, 842.0, 595.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, orientation " << int(c.orientation));
        // The page count makes the file name, so two cases with the same count would write to the
        // same file.
        const PrinterSettings settings = pdf("job" + std::to_string(c.pages) + ".pdf", c.orientation);
        auto printer = PrinterDevice::create(settings);
        ASSERT_NE(printer, nullptr);
        ASSERT_TRUE(printer->startDoc("Sample"));
        for (int p = 1; p <= c.pages; ++p) {
            ASSERT_TRUE(printer->startPage());
            drawSamplePage(*printer->context(), p);
            ASSERT_TRUE(printer->endPage());
        }
        EXPECT_EQ(printer->pagesSent(), c.pages);
        ASSERT_TRUE(printer->endDoc());

        ASSERT_TRUE(std::filesystem::exists(settings.outputFile));
        // Read only after endDoc has succeeded, when the file is expected to be complete.
        const PdfPages pages = readPdfPages(settings.outputFile);
        EXPECT_EQ(pages.count, c.pages);
        ASSERT_FALSE(pages.mediaBoxes.empty());
        // A media box holds two corners, so the size is the difference between them. The boxes are
        // not counted against the pages, because a PDF page may inherit its box from the page
        // tree.
        for (const auto& b : pages.mediaBoxes) {
            EXPECT_NEAR(b[2] - b[0], c.width, 1.0);
            EXPECT_NEAR(b[3] - b[1], c.height, 1.0);
        }
        // Each page carries its page image at the device's resolution.
        ASSERT_EQ(pages.imageSizes.size(), size_t(c.pages));
        for (const auto& size : pages.imageSizes)
            EXPECT_EQ(size, std::make_pair(printer->caps().horzRes, printer->caps().vertRes));
    }
}

TEST_F(PrintingTest, APdfPageIsAllPrintableAtTheChosenResolution)
{
    auto printer = PrinterDevice::create(pdf("caps.pdf", PageOrientation::Landscape));
    ASSERT_NE(printer, nullptr);
    const DeviceCaps& caps = printer->caps();
    EXPECT_EQ(caps.logPixelsX, 100);
    EXPECT_EQ(caps.logPixelsY, 100);
    // 297 by 210 mm at 100 pixels per inch.
    EXPECT_NEAR(caps.physicalWidth, 1169, 1);
    // 210 / 25.4 * 100 is 826.8, hence 827 with one pixel of tolerance for rounding.
    EXPECT_NEAR(caps.physicalHeight, 827, 1);
    // With no unprintable margin, the printable size equals the whole sheet and the offsets below
    // are zero.
    EXPECT_EQ(caps.horzRes, caps.physicalWidth);
    EXPECT_EQ(caps.vertRes, caps.physicalHeight);
    EXPECT_EQ(caps.physicalOffsetX, 0);
    EXPECT_EQ(caps.physicalOffsetY, 0);

    DeviceContext& dc = *printer->context();
    EXPECT_EQ(dc.kind(), DeviceKind::Printer);
    EXPECT_EQ(dc.getDeviceCaps(DeviceCap::HorzRes), caps.horzRes);
    EXPECT_EQ(dc.getDeviceCaps(DeviceCap::PhysicalHeight), caps.physicalHeight);
}

TEST_F(PrintingTest, EachPageStartsWhite)
{
    auto printer = PrinterDevice::create(pdf("white.pdf"));
    ASSERT_NE(printer, nullptr);
    ASSERT_TRUE(printer->startDoc("White"));
    ASSERT_TRUE(printer->startPage());
    // Taken once and used for both pages, so this also requires the context to stay valid across
    // endPage and the next startPage.
    DeviceContext& dc = *printer->context();
    EXPECT_EQ(dc.getPixel(5, 5), 0x00FFFFFFu);
    drawSamplePage(dc, 1);
    EXPECT_EQ(dc.getPixel(100, 100), 0x000000FFu);
    ASSERT_TRUE(printer->endPage());
    ASSERT_TRUE(printer->startPage());
    // The same point was inside the rectangle on page one, so white here shows that the drawing
    // did not carry over.
    EXPECT_EQ(dc.getPixel(100, 100), 0x00FFFFFFu);
    // The second page is still open: endDoc must succeed without a preceding endPage.
    ASSERT_TRUE(printer->endDoc());
}

TEST_F(PrintingTest, JobsFailWithoutAPrinterOrAnOutput)
{
    PrinterSettings missing;
    missing.printerName = "No Such Printer Anywhere";
    EXPECT_EQ(PrinterDevice::create(missing), nullptr);
    PrinterSettings copy = missing;
    EXPECT_FALSE(findDefaultPrinter(copy));

    // The folder in this path does not exist. Creating the device still works; the failure appears
    // at startDoc, and every later call must then fail as if no job had begun.
    PrinterSettings unwritable = pdf("no-such-folder/job.pdf");
    auto printer = PrinterDevice::create(unwritable);
    ASSERT_NE(printer, nullptr);
    EXPECT_FALSE(printer->startDoc("Lost"));
    EXPECT_FALSE(printer->isPrinting());
    EXPECT_FALSE(printer->startPage());
    EXPECT_FALSE(printer->endPage());
    EXPECT_FALSE(printer->endDoc());
}

TEST_F(PrintingTest, PagesOnlyInsideADocument)
{
    auto printer = PrinterDevice::create(pdf("order.pdf"));
    ASSERT_NE(printer, nullptr);
    EXPECT_FALSE(printer->startPage());
    ASSERT_TRUE(printer->startDoc("Order"));
    EXPECT_FALSE(printer->startDoc("Again"));
    EXPECT_FALSE(printer->endPage());
    ASSERT_TRUE(printer->startPage());
    EXPECT_FALSE(printer->startPage());
    ASSERT_TRUE(printer->endPage());
    ASSERT_TRUE(printer->endDoc());
    EXPECT_FALSE(printer->endDoc());
    // The refused calls above must leave no trace: only the one accepted startPage counts.
    EXPECT_EQ(readPdfPages(folder + "/order.pdf").count, 1);
}

TEST_F(PrintingTest, DialogsAreAnsweredByTheTest)
{
    PrintDialogRequest print;
    print.settings = pdf("chosen.pdf");
    print.fromPage = 1;
    print.toPage = 5;
    print.maxPage = 5;
    int asked = 0;
    // Runs inside showPrintDialog, which is why the dialog counts as open here and as closed once
    // the call has returned.
    setPrintDialogAnswerer([&](PrintDialogRequest& r) {
        ++asked;
        EXPECT_TRUE(isPrintingDialogOpen());
        EXPECT_EQ(r.maxPage, 5);
        r.fromPage = 2;
        r.toPage = 3;
        return true;
    });
    ASSERT_TRUE(showPrintDialog(print));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(isPrintingDialogOpen());
    EXPECT_EQ(print.fromPage, 2);
    EXPECT_EQ(print.toPage, 3);

    // Cancel keeps the request as it was, whatever the answerer changed.
    setPrintDialogAnswerer([](PrintDialogRequest& r) {
        r.fromPage = 4;
        return false;
    });
    EXPECT_FALSE(showPrintDialog(print));
    // Still the 2 accepted from the first dialog, not the 4 written before cancelling.
    EXPECT_EQ(print.fromPage, 2);

    PageSetupRequest setup;
    setup.margins = { 1000, 1000, 1000, 1000 };
    setPageSetupAnswerer([](PageSetupRequest& r) {
        EXPECT_TRUE(isPrintingDialogOpen());
        r.margins.left = 2540;
        r.settings.orientation = PageOrientation::Landscape;
        return true;
    });
    ASSERT_TRUE(showPageSetupDialog(setup));
    EXPECT_EQ(setup.margins, (PageMargins { 2540, 1000, 1000, 1000 }));
    EXPECT_EQ(setup.settings.orientation, PageOrientation::Landscape);
}

TEST_F(PrintingTest, DialogsWithNobodyToAnswerAreCancelledAtOnce)
{
    PrintDialogRequest print;
    print.toPage = 2;
    print.maxPage = 2;
    const PrintDialogRequest before = print;
    EXPECT_FALSE(showPrintDialog(print));
    EXPECT_EQ(print.toPage, before.toPage);

    PageSetupRequest setup;
    setup.margins = { 1, 2, 3, 4 };
    EXPECT_FALSE(showPageSetupDialog(setup));
    EXPECT_EQ(setup.margins, (PageMargins { 1, 2, 3, 4 }));
}

}
