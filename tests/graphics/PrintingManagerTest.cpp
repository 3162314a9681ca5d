/*
 * Runs print jobs and page set-ups through the printing manager with PDF files as output, and
 * checks the pages, rectangles and stored margins that result. Dialogs are answered by callbacks
 * that the tests install, so no user is needed. The manager calls back into PrintingApplication
 * for each page, which draws and records what it was given, and the tests then compare that record
 * with the page count in the PDF. The manager, the application, the answerers and the registry
 * folders are process-wide, so the fixture builds them in a fixed order and takes them down again
 * after each test.
 */
#include "core/KClass.h"
#include "core/KString.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KPrintingManager.h"
#include "kernel/KApplication.h"
#include "kernel/KPreferences.h"
#include "platform/Printing.h"
#include "platform/Registry.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

// Found by the test framework next to the class.
static void PrintTo(const KGraphicRectangle& r, std::ostream* os)
{
    *os << "(" << r.getX() << ", " << r.getY() << ", " << r.getWidth() << " x " << r.getHeight() << ")";
}

namespace {

// One call of printPage, kept so that a test can check after the job which pages were asked for
// and with what area.
struct PrintedPage {
    int32_t page;
    KGraphicRectangle printable;
    bool deviceDraws; // what was painted could be read back from the device
};

// Draws a framed rectangle and a line of text on every page it is asked for.
class PrintingApplication : public KApplication {
public:
    // Called by the manager during print, once for each page in the range. It draws relative to
    // the printable area, so the box lies inside the margins at whatever resolution the job uses.
    void printPage(KGraphicDevice& printer, const KGraphicRectangle& printable, int32_t page) override
    {
        const KGraphicRectangle box(
            printable.getX(), printable.getY(), printable.getWidth() / 2, printable.getHeight() / 4);
        printer.paintRectangle(box, KColor(0xFF00, 0, 0));
        printer.frameRectangle(box, KColor(0, 0, 0));
        printer.drawText(KString("Page"), KGraphicPoint(box.getX(), box.getY() + box.getHeight() + 10));
        // Five pixels in from the corner keeps the probe clear of the black frame, so it sees the
        // red fill.
        const KColor inside = printer.getPixel(box.getX() + 5, box.getY() + 5);
        pages.push_back({ page, printable, inside == KColor(0xFF00, 0, 0) });
        // Holding the device keeps the object alive after the job, which lets a test see that its
        // native device was closed.
        device = printer;
    }
    std::vector<PrintedPage> pages;
    KGraphicDevicePtr device; // the last page's
};

// Searches the raw bytes for the page tree's dictionary and takes its count. The pattern does not
// cross a '>', so the count comes from the same dictionary as the type.
int pdfPageCount(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    if (std::regex_search(bytes, m, std::regex(R"(/Type\s*/Pages[^>]*?/Count\s+(\d+))")))
        return std::stoi(m[1]);
    // A missing or unreadable file also ends here, since its bytes are empty. -1 cannot be
    // mistaken for a real page count.
    return -1;
}

class PrintingManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/printing-manager-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // The registry is redirected before the application and the manager are made, so the
        // margins they store land in the temporary folder and each test begins without stored
        // ones.
        platform::setRegistryFolders(folder + "/user", folder + "/machine");
        KPreferences::setApplicationName(KString("Story Maker"));
        // Class registrations belong to the process and would otherwise carry over from the
        // previous test's application.
        KClass::unregisterAll();
        // The fixture keeps a plain pointer and never deletes it; releaseApplication in TearDown
        // ends its use.
        application = new PrintingApplication();
        KPrintingManager::createPrintingManager();
    }
    void TearDown() override
    {
        // A test may have destroyed the manager already, so this call can run when there is none.
        KPrintingManager::destroyPrintingManager();
        KApplication::releaseApplication();
        // The answerers capture locals of the test by reference. Clearing them here keeps a later
        // dialog from calling into variables that no longer exist.
        platform::setPrintDialogAnswerer(nullptr);
        platform::setPageSetupAnswerer(nullptr);
        KPreferences::setApplicationName(KString());
        platform::setRegistryFolders("", "");
        std::filesystem::remove_all(folder);
    }

    // Asks again at each use instead of caching, because a test can destroy the manager.
    KPrintingManager& manager() { return KPrintingManager::getPrintingManager(); }

    // Settings for a job that writes to a file in the test's folder. Paper sizes are in hundredths
    // of a millimetre, so 21000 by 29700 is 210 by 297 mm.
    platform::PrinterSettings pdf(const std::string& name, int32_t dpi = 100)
    {
        platform::PrinterSettings s;
        s.outputFile = folder + "/" + name;
        s.paperWidth = 21000; // A4
        s.paperHeight = 29700;
        s.dotsPerInch = dpi;
        return s;
    }

    // A page set-up that picks the printer (and optionally margins) and OKs.
    void chooseInPageSetup(
        const platform::PrinterSettings& settings, const platform::PageMargins* margins = nullptr)
    {
        // The callback holds references to this method's arguments, which is why it is removed
        // again as soon as pageSetup returns. Without margins, the ones the request arrived with
        // are left as they are.
        platform::setPageSetupAnswerer([&](platform::PageSetupRequest& r) {
            r.settings = settings;
            if (margins)
                r.margins = *margins;
            return true;
        });
        manager().pageSetup();
        platform::setPageSetupAnswerer(nullptr);
    }

    std::vector<int32_t> pagesPrinted() const
    {
        std::vector<int32_t> numbers;
        for (const PrintedPage& p : application->pages)
            numbers.push_back(p.page);
        return numbers;
    }

    std::string folder;
    PrintingApplication* application = nullptr;
};

TEST_F(PrintingManagerTest, WithoutAManagerTheGetterReportsAndAnswersAStandIn)
{
    KPrintingManager::destroyPrintingManager();
    ASSERT_FALSE(KPrintingManager::hasPrintingManager());
    ErrorRecorder errors;
    KPrintingManager& standIn = KPrintingManager::getPrintingManager();
    EXPECT_EQ(errors.codes(), std::vector<int32_t> { 18 });
    EXPECT_FALSE(standIn.isLandscape());
    EXPECT_FALSE(KPrintingManager::hasPrintingManager());
}

TEST_F(PrintingManagerTest, WithoutTheDialogEveryPageIsPrinted)
{
    const platform::PrinterSettings settings = pdf("all.pdf");
    chooseInPageSetup(settings);
    // The last argument turns the print dialog off, so the printer chosen in the page set-up is
    // used and the range is the full page count.
    ASSERT_TRUE(manager().print(KString("Story"), 5, false));
    EXPECT_EQ(pagesPrinted(), (std::vector<int32_t> { 1, 2, 3, 4, 5 }));
    EXPECT_EQ(pdfPageCount(settings.outputFile), 5);
    // A point is 1/72 inch, so 595 * 100 / 72 = 826.4 and 842 * 100 / 72 = 1169.4, both cut to
    // whole pixels. The margin comes off both sides, which gives the 78.
    for (const PrintedPage& p : application->pages) {
        // 10 mm at 100 pixels per inch is 39 pixels; A4 (595 x 842 points)
        // is 826 x 1169 pixels.
        EXPECT_EQ(p.printable, KGraphicRectangle(39, 39, 826 - 78, 1169 - 78));
        EXPECT_TRUE(p.deviceDraws);
    }
    // The job closes its device; a device still held draws nothing.
    ASSERT_TRUE(application->device.hasObject());
    EXPECT_FALSE(application->device->hasNativeDevice());
}

TEST_F(PrintingManagerTest, TheDialogChoosesThePrinterAndTheRange)
{
    const platform::PrinterSettings settings = pdf("range.pdf");
    int32_t maxShown = 0;
    platform::setPrintDialogAnswerer([&](platform::PrintDialogRequest& r) {
        // The upper limit offered by the dialog is the page count passed to print.
        maxShown = r.maxPage;
        r.settings = settings;
        r.fromPage = 2;
        r.toPage = 3;
        return true;
    });
    ASSERT_TRUE(manager().print(KString("Story"), 5, true));
    EXPECT_EQ(maxShown, 5);
    EXPECT_EQ(pagesPrinted(), (std::vector<int32_t> { 2, 3 }));
    EXPECT_EQ(pdfPageCount(settings.outputFile), 2);

    // The printer chosen stays for a job without the dialog.
    application->pages.clear();
    // The next job also has two pages, so the old file must go first or its count could pass for
    // the new one.
    std::filesystem::remove(settings.outputFile);
    ASSERT_TRUE(manager().print(KString("Story"), 2, false));
    EXPECT_EQ(pagesPrinted(), (std::vector<int32_t> { 1, 2 }));
    EXPECT_EQ(pdfPageCount(settings.outputFile), 2);
}

TEST_F(PrintingManagerTest, ACancelledPrintDialogPrintsNothing)
{
    const platform::PrinterSettings settings = pdf("cancelled.pdf");
    platform::setPrintDialogAnswerer([&](platform::PrintDialogRequest& r) {
        // The settings are filled in even though the answer is a refusal, which shows that a
        // cancelled dialog does not start a job with them.
        r.settings = settings;
        return false;
    });
    EXPECT_FALSE(manager().print(KString("Story"), 3, true));
    EXPECT_TRUE(application->pages.empty());
    EXPECT_FALSE(std::filesystem::exists(settings.outputFile));

    // With nobody to answer, the dialog is cancelled instead of waiting.
    platform::setPrintDialogAnswerer(nullptr);
    EXPECT_FALSE(manager().print(KString("Story"), 3, true));
    EXPECT_TRUE(application->pages.empty());
}

TEST_F(PrintingManagerTest, PrintingFailsWithoutAPrinterOrAnOutput)
{
    // Only a printer name is set, with no output file, so the job depends on finding that printer.
    platform::PrinterSettings missing;
    missing.printerName = "No Such Printer Anywhere";
    chooseInPageSetup(missing);
    EXPECT_FALSE(manager().getPrinterDevice().hasObject());
    EXPECT_FALSE(manager().print(KString("Story"), 2, false));
    EXPECT_TRUE(application->pages.empty());
    // Without a printer the rectangles keep their last values.
    EXPECT_EQ(manager().getPrintableRect(), KGraphicRectangle());
    EXPECT_EQ(manager().getPaperRect(), KGraphicRectangle());

    // The folder in this path does not exist, so the output file cannot be created and the job
    // fails before any page is drawn.
    chooseInPageSetup(pdf("no-such-folder/job.pdf"));
    EXPECT_FALSE(manager().print(KString("Story"), 2, false));
    EXPECT_TRUE(application->pages.empty());

    EXPECT_FALSE(manager().print(KString("Story"), 0, false));
}

TEST_F(PrintingManagerTest, NoDefaultPrinterMeansNoJob)
{
    // The result depends on the machine: with a default printer the manager would find one, so the
    // test is skipped there.
    platform::PrinterSettings probe;
    if (platform::findDefaultPrinter(probe))
        GTEST_SKIP() << "this machine has a default printer";
    EXPECT_FALSE(manager().getPrinterDevice().hasObject());
    EXPECT_FALSE(manager().print(KString("Story"), 1, false));
    EXPECT_TRUE(application->pages.empty());
    EXPECT_FALSE(manager().isLandscape());
}

TEST_F(PrintingManagerTest, MarginsConvertAtTwoThousandFiveHundredFortyHundredthsPerInch)
{
    struct Case {
        int32_t margin; // hundredths of a millimetre
        double pixelsPerInch;
        int32_t pixels;
    };
    // The margin is divided by 2540 and multiplied by the resolution: 1000 * 600 / 2540 = 236.2
    // gives 236. The fraction is dropped, not rounded, and negative margins keep their sign.
    const Case cases[] = {
        { 2540, 254.0, 254 }, // one inch
        { 2540, 72.0, 72 }, { 1000, 600.0, 236 }, // 10 mm: 236.2
        { 1000, 100.0, 39 }, // 39.37, truncated
        { 1270, 300.0, 150 }, { 0, 300.0, 0 }, { -2540, 100.0, -100 }, // truncated toward zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(KPrintingManager::marginToPixels(c.margin, c.pixelsPerInch), c.pixels)
            << c.margin << " at " << c.pixelsPerInch;
}

TEST_F(PrintingManagerTest, ThePrintableRectangleTakesTheStoredMargins)
{
    // The order is left, top, right, bottom. At 254 pixels per inch these are 254, 127, 0 and 25
    // pixels, the last cut from 25.4.
    const platform::PageMargins margins { 2540, 1270, 0, 254 };
    chooseInPageSetup(pdf("margins.pdf", 254), &margins);
    // A4 (595 x 842 points) at 254 pixels per inch: 2099 x 2970 pixels.
    EXPECT_EQ(manager().getPaperRect(), KGraphicRectangle(0, 0, 2099, 2970));
    EXPECT_EQ(manager().getPrintableRect(), KGraphicRectangle(254, 127, 2099 - 254, 2970 - 25 - 127));

    // Margins wider than the paper leave nothing, not a negative size.
    const platform::PageMargins wide { 20000, 0, 20000, 0 };
    chooseInPageSetup(pdf("margins.pdf", 254), &wide);
    EXPECT_EQ(manager().getPrintableRect().getWidth(), 0);
}

TEST_F(PrintingManagerTest, PageSetupStoresItsMarginsEvenWhenCancelled)
{
    platform::PageMargins shown;
    platform::setPageSetupAnswerer([&](platform::PageSetupRequest& r) {
        // The margins are copied before they are overwritten, so shown holds what the dialog was
        // offered.
        shown = r.margins;
        r.margins = { 1, 2, 3, 4 };
        return false;
    });
    manager().pageSetup();
    EXPECT_EQ(shown, (platform::PageMargins { 1000, 1000, 1000, 1000 }));

    // The cancelled dialog's 1, 2, 3, 4 are dropped, but the set-up still saves the margins it
    // had, here the defaults of 10 mm each.
    KPreferences stored;
    ASSERT_TRUE(stored.exists(KString("PrinterMargins")));
    stored.load(KString("PrinterMargins"));
    for (const char* name : { "Left", "Top", "Right", "Bottom" })
        EXPECT_EQ(stored.getLong(KString(name)), 1000) << name;

    // What the next dialog shows is what was stored.
    const platform::PageMargins chosen { 500, 600, 700, 800 };
    chooseInPageSetup(pdf("setup.pdf"), &chosen);
    // This dialog is cancelled as well; it serves only to look at the margins offered after the
    // accepted set-up.
    platform::setPageSetupAnswerer([&](platform::PageSetupRequest& r) {
        shown = r.margins;
        return false;
    });
    manager().pageSetup();
    EXPECT_EQ(shown, chosen);
}

TEST_F(PrintingManagerTest, APageSetupClosesTheOpenDevice)
{
    platform::PrinterSettings settings = pdf("orientation.pdf");
    chooseInPageSetup(settings);
    // Holding the old device across the second set-up lets the test tell a closed device from a
    // replaced one.
    KGraphicDevicePtr before = manager().getPrinterDevice();
    ASSERT_TRUE(before.hasObject());
    EXPECT_FALSE(manager().isLandscape());
    EXPECT_EQ(manager().getPaperRect(), KGraphicRectangle(0, 0, 826, 1169));

    settings.orientation = platform::PageOrientation::Landscape;
    chooseInPageSetup(settings);
    // The set-up closes the native device, but the object survives through this pointer. The next
    // getPrinterDevice makes a new one with the new orientation, so the paper's sides swap.
    EXPECT_FALSE(before->hasNativeDevice());
    KGraphicDevicePtr after = manager().getPrinterDevice();
    ASSERT_TRUE(after.hasObject());
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(manager().isLandscape());
    EXPECT_EQ(manager().getPaperRect(), KGraphicRectangle(0, 0, 1169, 826));
}

}
