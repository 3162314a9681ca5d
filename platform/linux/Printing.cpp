/*
 * Prints through Qt's QPrinter and runs the print and page set-up dialogs. Drawing for a page goes
 * through a device context into one bitmap of the printable size, and endPage paints that bitmap
 * onto the printer. A job runs as startDoc, then startPage and endPage for each page, then endDoc;
 * a call out of order returns false and changes nothing. The dialogs build a temporary printer
 * from the request's settings, let the user change it and read the result back. An installed
 * answerer takes the place of its dialog, and without a screen a dialog counts as cancelled.
 */
#include "platform/Printing.h"

#include "BitmapImpl.h"
#include "QtApplication.h"
#include "ScreenPresence.h"
#include "platform/ModalRunScope.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

    PrintDialogAnswerer printAnswerer;
    PageSetupAnswerer pageSetupAnswerer;
    // A count and not a flag, so that one dialog closing inside another leaves the outer one
    // counted. It has no lock, so dialogs belong on one thread.
    int openDialogs = 0;

    // Counts a dialog as open for as long as it lives.
    struct OpenDialog {
        OpenDialog() { ++openDialogs; }
        ~OpenDialog() { --openDialogs; }
        // A copy would lower the count twice after raising it once.
        OpenDialog(const OpenDialog&) = delete;
        OpenDialog& operator=(const OpenDialog&) = delete;
        ModalRunScope run;
    };

    constexpr int32_t kMinDotsPerInch = 36;
    constexpr int32_t kMaxDotsPerInch = 1200;

    QString qtText(const std::string& utf8) { return QString::fromStdString(utf8); }

    bool printerExists(const std::string& name) { return !QPrinterInfo::printerInfo(qtText(name)).isNull(); }

    // The printer the settings stand for, with their paper, orientation and
    // resolution; the margins are the printer's own unprintable edges, so
    // that the painter's full page and our printable area agree. Null when
    // the settings name no printer that exists.
    std::unique_ptr<QPrinter> makePrinter(const PrinterSettings& settings)
    {
        ensureQtApplication();
        std::unique_ptr<QPrinter> printer;
        if (!settings.outputFile.empty()) {
            printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(qtText(settings.outputFile));
        } else {
            // An output file wins over a printer name; with neither, the system's default printer
            // is taken.
            const QPrinterInfo info = settings.printerName.empty()
                ? QPrinterInfo::defaultPrinter()
                : QPrinterInfo::printerInfo(qtText(settings.printerName));
            // Without this check Qt would fall back to writing a PDF file.
            if (info.isNull())
                return nullptr;
            printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
            // A printer that was found can still come out of the constructor set to PDF output, so
            // the format is asked for again.
            if (printer->outputFormat() != QPrinter::NativeFormat)
                return nullptr;
        }
        // Out-of-range values are pulled in, not refused: 0 becomes 36 and 2400 becomes 1200.
        // capsOf measures the page at this resolution.
        printer->setResolution(std::clamp(settings.dotsPerInch, kMinDotsPerInch, kMaxDotsPerInch));
        // Sizes are in hundredths of a millimetre, so 21000 by 29700 is 210 by 297 mm. Unless both
        // are positive, the printer keeps the paper it already has.
        if (settings.paperWidth > 0 && settings.paperHeight > 0)
            printer->setPageSize(QPageSize(
                QSizeF(settings.paperWidth / 100.0, settings.paperHeight / 100.0), QPageSize::Millimeter));
        printer->setPageOrientation(settings.orientation == PageOrientation::Landscape
                ? QPageLayout::Landscape
                : QPageLayout::Portrait);
        // The smallest margins depend on paper and orientation, so they are read after both are
        // set.
        QPageLayout layout = printer->pageLayout();
        layout.setMargins(layout.minimumMargins());
        printer->setPageLayout(layout);
        printer->setFullPage(true);
        return printer;
    }

    // Measures the page in device pixels at the printer's resolution. The physical offsets are the
    // distance from the paper's corner to the paint rectangle, and endPage uses them to place the
    // page image.
    DeviceCaps capsOf(const QPrinter& printer)
    {
        const int dpi = printer.resolution();
        const QPageLayout layout = printer.pageLayout();
        const QRect full = layout.fullRectPixels(dpi);
        const QRect paint = layout.paintRectPixels(dpi);
        DeviceCaps caps;
        caps.horzRes = paint.width();
        caps.vertRes = paint.height();
        caps.bitsPixel = 32;
        caps.logPixelsX = dpi;
        caps.logPixelsY = dpi;
        caps.physicalOffsetX = paint.left() - full.left();
        caps.physicalOffsetY = paint.top() - full.top();
        caps.physicalWidth = full.width();
        caps.physicalHeight = full.height();
        return caps;
    }

    // Rounds to the nearest: 215.9 mm gives 21590 even if the product lands a hair below it, where
    // a plain cast would lose one.
    int32_t hundredths(double millimetres) { return static_cast<int32_t>(std::lround(millimetres * 100.0)); }

    // What a printer shows in the dialogs, read back into the settings.
    void readBack(const QPrinter& printer, PrinterSettings& settings)
    {
        // File and printer name exclude each other, so the one not in use is cleared; a file name
        // left behind would win in makePrinter. The resolution is not read back and keeps its
        // value.
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            settings.outputFile = printer.outputFileName().toStdString();
            settings.printerName.clear();
        } else {
            settings.outputFile.clear();
            settings.printerName = printer.printerName().toStdString();
        }
        const QPageLayout layout = printer.pageLayout();
        // This is the paper before it is turned: landscape A4 still reads 21000 by 29700, and the
        // orientation alone carries the turn.
        const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
        settings.paperWidth = hundredths(paper.width());
        settings.paperHeight = hundredths(paper.height());
        settings.orientation = layout.orientation() == QPageLayout::Landscape ? PageOrientation::Landscape
                                                                              : PageOrientation::Portrait;
    }

    // The printer a dialog starts from: the chosen one when it still exists,
    // else the default one, else a PDF file (Qt's own fallback).
    std::unique_ptr<QPrinter> dialogPrinter(const PrinterSettings& settings)
    {
        if (auto printer = makePrinter(settings))
            return printer;
        ensureQtApplication();
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        return printer;
    }

    // True tells the caller to return false, just as if the user had cancelled; otherwise the
    // dialog would wait for an answer nobody can give.
    bool nobodyToAsk(const char* what)
    {
        if (!hasNoUserScreen())
            return false;
        std::fprintf(stderr, "[%s dialog cancelled: no screen]\n", what);
        return true;
    }

}

// True when the settings already name an output file or an existing printer. The default printer's
// name is filled in only when both are empty; a named printer that is gone gives false and is not
// replaced.
bool findDefaultPrinter(PrinterSettings& settings)
{
    if (!settings.outputFile.empty())
        return true;
    if (!settings.printerName.empty())
        return printerExists(settings.printerName);
    ensureQtApplication();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return false;
    settings.printerName = info.printerName().toStdString();
    return true;
}

struct PrinterDevice::Impl {
    PrinterSettings settings;
    std::unique_ptr<QPrinter> printer;
    DeviceCaps caps;
    // Declared before the context, so that the context goes first.
    std::unique_ptr<Bitmap> page;
    std::unique_ptr<DeviceContext> dc;
    // Declared after the printer, so it is destroyed first; a painter must not outlive the device
    // it paints on.
    std::unique_ptr<QPainter> painter;
    bool inPage = false;
    int32_t pages = 0;
};

PrinterDevice::PrinterDevice()
    : d(std::make_unique<Impl>())
{
}

// A device dropped in the middle of a document aborts the job instead of sending a partial one.
// The painter is ended while the printer still exists.
PrinterDevice::~PrinterDevice()
{
    if (d->painter && d->painter->isActive()) {
        d->printer->abort();
        d->painter->end();
    }
}

std::unique_ptr<PrinterDevice> PrinterDevice::create(const PrinterSettings& settings)
{
    std::unique_ptr<QPrinter> printer = makePrinter(settings);
    if (!printer)
        return nullptr;
    const DeviceCaps caps = capsOf(*printer);
    // The product is taken in 64 bits, since two sides that each pass could overflow 32 bits when
    // multiplied.
    if (caps.horzRes <= 0 || caps.vertRes <= 0 || caps.horzRes > kMaxBitmapSide
        || caps.vertRes > kMaxBitmapSide || int64_t(caps.horzRes) * caps.vertRes > kMaxBitmapPixels)
        return nullptr;
    std::unique_ptr<PrinterDevice> device(new PrinterDevice);
    device->d->settings = settings;
    device->d->caps = caps;
    device->d->page = Bitmap::createCompatible(caps.horzRes, caps.vertRes);
    // A bitmap of another width is refused, because the context and endPage both count on the size
    // in caps.
    if (!device->d->page || device->d->page->width() != caps.horzRes)
        return nullptr;
    device->d->dc = DeviceContext::createForSurface(*device->d->page, DeviceKind::Printer, &caps);
    if (!device->d->dc)
        return nullptr;
    device->d->printer = std::move(printer);
    return device;
}

DeviceContext* PrinterDevice::context() const { return d->dc.get(); }
const DeviceCaps& PrinterDevice::caps() const { return d->caps; }
const PrinterSettings& PrinterDevice::settings() const { return d->settings; }
bool PrinterDevice::isPrinting() const { return d->painter && d->painter->isActive(); }
int32_t PrinterDevice::pagesSent() const { return d->pages; }

bool PrinterDevice::startDoc(const std::string& documentName)
{
    if (isPrinting())
        return false;
    d->printer->setDocName(qtText(documentName));
    d->painter = std::make_unique<QPainter>();
    d->pages = 0;
    d->inPage = false;
    // Opens the printer or creates the file; false when that fails.
    if (!d->painter->begin(d->printer.get())) {
        d->painter.reset();
        return false;
    }
    return true;
}

bool PrinterDevice::startPage()
{
    if (!isPrinting() || d->inPage)
        return false;
    // Beginning the painter already opened the first sheet, so newPage is called from the second
    // page on; calling it for the first would put out a blank one.
    if (d->pages > 0 && !d->printer->newPage())
        return false;
    // The same bitmap serves every page; without this fill the previous page would show through.
    d->dc->fillRect(Rect { 0, 0, d->caps.horzRes, d->caps.vertRes }, Brush::solid(0x00FFFFFF));
    d->inPage = true;
    return true;
}

bool PrinterDevice::endPage()
{
    if (!isPrinting() || !d->inPage)
        return false;
    d->inPage = false;
    const QImage image = imageOfBitmap(*d->page);
    // The full page's origin is the paper's corner; the page image covers
    // the printable area only.
    d->painter->drawImage(
        QRect(d->caps.physicalOffsetX, d->caps.physicalOffsetY, d->caps.horzRes, d->caps.vertRes), image);
    // Counted even when the printer then reports an error, so that a following startPage still
    // asks for a new sheet.
    ++d->pages;
    return d->printer->printerState() != QPrinter::Error;
}

bool PrinterDevice::endDoc()
{
    if (!isPrinting())
        return false;
    // A page still open is painted first, or its drawing would be missing from the document.
    if (d->inPage)
        endPage();
    const bool ended = d->painter->end();
    d->painter.reset();
    return ended && d->printer->printerState() != QPrinter::Error;
}

// Also true while an answerer runs, since the count goes up before it is called.
bool isPrintingDialogOpen() { return openDialogs > 0; }

bool showPrintDialog(PrintDialogRequest& request)
{
    const OpenDialog open;
    if (printAnswerer) {
        // The answerer works on a copy, so a refusal leaves the caller's request as it was. It is
        // asked before the screen check and so works without a screen.
        PrintDialogRequest answer = request;
        if (!printAnswerer(answer))
            return false;
        request = answer;
        return true;
    }
    if (nobodyToAsk("print"))
        return false;
    std::unique_ptr<QPrinter> printer = dialogPrinter(request.settings);
    printer->setCopyCount(std::max(1, request.copies));
    QPrintDialog dialog(printer.get());
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(request.minPage, request.maxPage);
    dialog.setFromTo(request.fromPage, request.toPage);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    readBack(*printer, request.settings);
    // Without a chosen range the whole span is returned: limits of 1 and 10 give 1 to 10. Qt uses
    // 0 for a page that is not set, hence the test on fromPage.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        request.fromPage = printer->fromPage();
        request.toPage = printer->toPage();
    } else {
        request.fromPage = request.minPage;
        request.toPage = request.maxPage;
    }
    request.copies = printer->copyCount();
    return true;
}

bool showPageSetupDialog(PageSetupRequest& request)
{
    const OpenDialog open;
    if (pageSetupAnswerer) {
        PageSetupRequest answer = request;
        if (!pageSetupAnswerer(answer))
            return false;
        request = answer;
        return true;
    }
    if (nobodyToAsk("page set-up"))
        return false;
    std::unique_ptr<QPrinter> printer = dialogPrinter(request.settings);
    QPageLayout layout = printer->pageLayout();
    // Units come before the margins, because setMargins reads its numbers in the layout's current
    // units: 2500 hundredths becomes 25 mm. makePrinter leaves the printer in full-page mode, so
    // standard mode is set here for margins that bound the printed area.
    layout.setUnits(QPageLayout::Millimeter);
    layout.setMode(QPageLayout::StandardMode);
    layout.setMargins(QMarginsF(request.margins.left / 100.0, request.margins.top / 100.0,
        request.margins.right / 100.0, request.margins.bottom / 100.0));
    printer->setPageLayout(layout);
    printer->setFullPage(false);
    QPageSetupDialog dialog(printer.get());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    readBack(*printer, request.settings);
    const QMarginsF margins = printer->pageLayout().margins(QPageLayout::Millimeter);
    request.margins = { hundredths(margins.left()), hundredths(margins.top()), hundredths(margins.right()),
        hundredths(margins.bottom()) };
    return true;
}

// Passing an empty answerer brings the real dialog back.
void setPrintDialogAnswerer(PrintDialogAnswerer answerer) { printAnswerer = std::move(answerer); }
void setPageSetupAnswerer(PageSetupAnswerer answerer) { pageSetupAnswerer = std::move(answerer); }

}
