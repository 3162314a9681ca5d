#pragma once

#include "platform/GraphicDevice.h"

#include <functional>
#include <memory>
#include <string>

// Printers, print jobs and the print and page set-up dialogs. Sizes on paper
// are in hundredths of a millimetre; sizes on a device are in its pixels.
namespace platform {

enum class PageOrientation { Portrait = 1, Landscape = 2 };

// The chosen printer and how it prints: what the dialogs show and change and
// what a printer device is opened with. A plain value, kept between dialogs.
struct PrinterSettings {
    // The system's printer; empty together with outputFile: the default one.
    std::string printerName;
    // When set, the job writes this PDF file (UTF-8 path) and no printer is
    // involved.
    std::string outputFile;
    // The paper in portrait, hundredths of a millimetre; 0 leaves the
    // printer's own paper.
    int32_t paperWidth = 0;
    int32_t paperHeight = 0;
    PageOrientation orientation = PageOrientation::Portrait;
    // Pixels per inch of the device, both ways.
    int32_t dotsPerInch = 300;
    bool operator==(const PrinterSettings&) const = default;
};

// The system's default printer; false when there is none. Settings that
// already name a printer or a file are left as they are and answer true.
bool findDefaultPrinter(PrinterSettings& settings);

// A printer device: its capabilities, and one drawing context over a page
// image the size of the printable area that lives as long as the device.
// Drawing between startPage and endPage is sent as one page at endPage.
// Device pixels count from the printable area's top left corner.
class PrinterDevice {
public:
    // Null when the printer does not exist (or there is no default printer),
    // or when its page does not fit in memory.
    static std::unique_ptr<PrinterDevice> create(const PrinterSettings& settings);
    // An unfinished document is abandoned; a PDF file is left incomplete.
    ~PrinterDevice();
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    DeviceContext* context() const;
    const DeviceCaps& caps() const;
    const PrinterSettings& settings() const;

    // False when the printer or the output file cannot be opened, or a
    // document is already under way.
    bool startDoc(const std::string& documentName);
    // Clears the page to white. False outside a document or inside a page.
    bool startPage();
    // Sends the page drawn since startPage. False outside a page or when the
    // printer refuses it.
    bool endPage();
    // Ends the document; false when none was under way or it failed.
    bool endDoc();
    bool isPrinting() const;
    int32_t pagesSent() const;

    struct Impl;

private:
    PrinterDevice();
    std::unique_ptr<Impl> d;
};

// Margins in hundredths of a millimetre from the paper's edges.
struct PageMargins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const PageMargins&) const = default;
};

struct PrintDialogRequest {
    PrinterSettings settings; // in and out: the printer chosen
    int32_t fromPage = 1; // in and out: the range chosen
    int32_t toPage = 1;
    int32_t minPage = 1;
    int32_t maxPage = 1;
    int32_t copies = 1;
};

struct PageSetupRequest {
    PrinterSettings settings; // in and out: paper and orientation
    PageMargins margins; // in and out
};

// Modal dialogs; true for OK, when the request holds the user's choices.
// Cancel leaves the request as it was. With no screen to show them on and
// no answerer, they are written to standard error and cancelled.
bool showPrintDialog(PrintDialogRequest& request);
bool showPageSetupDialog(PageSetupRequest& request);

// True while a print or page set-up dialog (or the answerer standing for
// it) is open, so that the framework can hold its own events back.
bool isPrintingDialogOpen();

// An answerer takes the place of every dialog of its kind (tests): it may
// change the request and answers OK or Cancel. An empty one removes it.
using PrintDialogAnswerer = std::function<bool(PrintDialogRequest&)>;
using PageSetupAnswerer = std::function<bool(PageSetupRequest&)>;
void setPrintDialogAnswerer(PrintDialogAnswerer answerer);
void setPageSetupAnswerer(PageSetupAnswerer answerer);

}
