/*
 * Runs page set-up, the print dialog and print jobs through one shared manager. print takes its
 * settings from printDialogData, obtains a device through getPrinterDevice, puts startPage and
 * endPage around the application's drawing of a page, and closes the device at the end. printer
 * and printerDevice belong together: openPrinterDevice sets both and closePrinterDevice drops
 * both. The margins live in the preferences, not in the manager, so getPrintableRect reads them
 * afresh.
 */
#include "graphics/KPrintingManager.h"

#include "core/KError.h"
#include "core/KString.h"
#include "graphics/NativeDeviceWin32.h"
#include "kernel/KApplication.h"
#include "kernel/KPreferences.h"
#include "platform/Printing.h"
#include "platform/Text.h"

#include <algorithm>
#include <new>

K_DEFINE_CLASS(KPrintingManager)

namespace {

KPrintingManagerPtr theManager;

const char* const kMarginsGroup = "PrinterMargins";
constexpr int32_t kDefaultMargin = 1000; // 10 mm
constexpr double kHundredthsOfMillimetrePerInch = 2540.0;

platform::PageMargins loadMargins()
{
    platform::PageMargins m { kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin };
    KPreferences preferences;
    // The defaults stand only while the group has never been saved; once it exists, all four
    // margins come from it.
    if (preferences.exists(KString(kMarginsGroup))) {
        preferences.load(KString(kMarginsGroup));
        m.left = preferences.getLong(KString("Left"));
        m.right = preferences.getLong(KString("Right"));
        m.top = preferences.getLong(KString("Top"));
        m.bottom = preferences.getLong(KString("Bottom"));
    }
    return m;
}

void saveMargins(const platform::PageMargins& m)
{
    KPreferences preferences;
    preferences.setLong(KString("Left"), m.left);
    preferences.setLong(KString("Right"), m.right);
    preferences.setLong(KString("Top"), m.top);
    preferences.setLong(KString("Bottom"), m.bottom);
    preferences.save(KString(kMarginsGroup));
}

bool hasChosenPrinter(const platform::PrinterSettings& s)
{
    // An output file alone is choice enough, so the default printer does not replace it.
    return !s.printerName.empty() || !s.outputFile.empty();
}

// A bare cast would wrap: 40000 would become -25536, where this gives 32767.
int16_t clampToShort(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

}

KPrintingManager::KPrintingManager()
    : printDialogData(new (std::nothrow) platform::PrintDialogRequest())
{
}

KPrintingManager::~KPrintingManager() { closePrinterDevice(); }

void KPrintingManager::createPrintingManager()
{
    if (!theManager.hasObject())
        theManager.setObject(new KPrintingManager());
}

void KPrintingManager::destroyPrintingManager() { theManager.releaseObject(); }

KPrintingManager& KPrintingManager::getPrintingManager()
{
    if (!theManager.hasObject()) {
        reportError(18, "KThing& KThingPtr::getObject() const");
        // Belongs to nobody; it has no printer until asked like the real one.
        static KPrintingManager* placeholder = new KPrintingManager();
        return *placeholder;
    }
    return theManager.getObject();
}

bool KPrintingManager::hasPrintingManager() { return theManager.hasObject(); }

int32_t KPrintingManager::marginToPixels(int32_t Margin, double PixelsPerInch)
{
    // The double factor makes the whole product a double, so it cannot overflow an integer. 1000
    // at 600 pixels per inch is 236.2, which gives 236.
    return static_cast<int32_t>(Margin * PixelsPerInch / kHundredthsOfMillimetrePerInch);
}

void KPrintingManager::openPrinterDevice(std::unique_ptr<platform::PrinterDevice> Printer)
{
    if (!Printer)
        return;
    // The record is made before any member changes. When that fails, the return destroys Printer
    // and the manager stays as it was.
    NativeDeviceWin32* record = createAndInitNativeDeviceWin32(Printer->context());
    if (!record)
        return;
    printer = std::move(Printer);
    KGraphicDevicePtr device(new KGraphicDevice(kGraphicDeviceOther));
    device->setNativeDevice(record);
    printerDevice = device;
}

void KPrintingManager::closePrinterDevice()
{
    // Someone may still hold the device: without its record it draws nothing.
    if (printerDevice.hasObject()) {
        printerDevice->disposeNativeDevice();
        printerDevice.releaseObject();
    }
    // This comes last because the record disposed of above was made from this printer's context.
    printer.reset();
}

void KPrintingManager::pageSetup()
{
    platform::PageSetupRequest request;
    request.margins = loadMargins();
    // The dialog starts from the settings of the last job and hands its own back below, so both
    // dialogs share one choice of printer.
    if (printDialogData)
        request.settings = printDialogData->settings;
    // Cancel leaves the margins shown, and they are stored again.
    platform::showPageSetupDialog(request);
    saveMargins(request.margins);
    if (printDialogData)
        printDialogData->settings = request.settings;
    // A running job keeps its device; it is closed at the job's end anyway.
    if (!printing)
        closePrinterDevice();
}

KGraphicDevicePtr KPrintingManager::getPrinterDevice()
{
    if (printerDevice.hasObject() || !printDialogData)
        return printerDevice;
    platform::PrinterSettings& settings = printDialogData->settings;
    if (hasChosenPrinter(settings)) {
        openPrinterDevice(platform::PrinterDevice::create(settings));
    } else if (platform::findDefaultPrinter(settings)) {
        // The default printer stays chosen for later jobs.
        openPrinterDevice(platform::PrinterDevice::create(settings));
    }
    // Still empty when the printer could not be opened; nothing records the failure, so the next
    // call tries again.
    return printerDevice;
}

bool KPrintingManager::print(const KString& JobName, int32_t PageCount, bool ShowDialog)
{
    // printPage runs application code in the middle of a job; testing printing stops a nested call
    // from starting a second one.
    if (!printDialogData || printing || PageCount < 1)
        return false;
    int32_t first = 1;
    int32_t last = PageCount;
    if (ShowDialog) {
        // Works on a copy, so that a cancelled dialog leaves the stored settings and page range
        // untouched.
        platform::PrintDialogRequest request = *printDialogData;
        request.fromPage = 1;
        request.toPage = PageCount;
        request.minPage = 1;
        request.maxPage = PageCount;
        request.copies = 1;
        if (!platform::showPrintDialog(request))
            return false;
        *printDialogData = request;
        // The dialog's printer replaces the open one.
        closePrinterDevice();
        openPrinterDevice(platform::PrinterDevice::create(request.settings));
        // The range is cut to the document: with 5 pages, a choice of 0 to 9 prints 1 to 5.
        first = std::max<int32_t>(request.fromPage, 1);
        last = std::min<int32_t>(request.toPage, PageCount);
    }
    // Answers the device opened after the dialog or, without a dialog, opens one now. The local
    // pointer keeps the device object alive for the whole job.
    KGraphicDevicePtr device = getPrinterDevice();
    if (!device.hasObject() || !printer)
        return false;

    // Set only after the early returns, so that none of them leaves it on. Until it is cleared,
    // pageSetup will not close the device under the job.
    printing = true;
    bool printed = printer->startDoc(platform::cp1252ToUtf8(
        std::string_view(JobName.getText(), static_cast<size_t>(JobName.getLength()))));
    for (int32_t page = first; printed && page <= last; ++page) {
        if (!printer->startPage()) {
            printed = false;
            break;
        }
        // Asked again for each page, so margins stored during the job take effect from the next
        // page.
        const KGraphicRectangle printable = getPrintableRect();
        if (KApplication* application = KApplication::getApplication())
            application->printPage(*device, printable, page);
        // A false result ends the loop through its condition.
        printed = printer->endPage();
    }
    // Also reached after a refused page, so that a document once started is still ended. A failure
    // here makes the whole job count as failed.
    if (printer->isPrinting() && !printer->endDoc())
        printed = false;
    printing = false;
    closePrinterDevice();
    return printed;
}

KGraphicRectangle KPrintingManager::getPrintableRect()
{
    // Called for its effect: it opens the printer if need be, and the result is read from printer
    // below.
    getPrinterDevice();
    if (!printer)
        return printableRect;
    const platform::PageMargins m = loadMargins();
    const platform::DeviceCaps& caps = printer->caps();
    // Each axis uses its own resolution, since the two may differ. With 600 pixels per inch and
    // 4800 pixels across, the default margins become 236 each, leaving a width of 4800 - 236 - 236
    // = 4328.
    const int32_t left = marginToPixels(m.left, caps.logPixelsX);
    const int32_t right = marginToPixels(m.right, caps.logPixelsX);
    const int32_t top = marginToPixels(m.top, caps.logPixelsY);
    const int32_t bottom = marginToPixels(m.bottom, caps.logPixelsY);
    // Margins wider than the page leave an empty rectangle, not a negative one.
    printableRect = KGraphicRectangle(clampToShort(left), clampToShort(top),
        clampToShort(std::max(0, caps.horzRes - right - left)),
        clampToShort(std::max(0, caps.vertRes - bottom - top)));
    return printableRect;
}

KGraphicRectangle KPrintingManager::getPaperRect()
{
    getPrinterDevice();
    if (!printer)
        return paperRect;
    const platform::DeviceCaps& caps = printer->caps();
    paperRect = KGraphicRectangle(0, 0, clampToShort(caps.physicalWidth), clampToShort(caps.physicalHeight));
    return paperRect;
}

bool KPrintingManager::isLandscape()
{
    // The orientation is taken over only while a printer or output file is chosen. Before the
    // first such call landscape is 0, so the answer is false.
    if (printDialogData && hasChosenPrinter(printDialogData->settings))
        landscape = printDialogData->settings.orientation == platform::PageOrientation::Landscape;
    return landscape != 0;
}
