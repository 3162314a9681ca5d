#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicRectangle.h"

#include <cstdint>
#include <memory>

class KString;
namespace platform {
class PrinterDevice;
struct PrintDialogRequest;
}

// The one way the program prints: the page set-up dialog with its margins
// kept in the preferences group "PrinterMargins" (hundredths of a
// millimetre), the print dialog, the printer's device, and print jobs that
// hand each page to KApplication::printPage with the printable rectangle.
// GUI thread only. The application creates it at start-up and destroys it
// at shutdown.
class KPrintingManager : public KThing {
    K_DECLARE_CLASS(KPrintingManager)
public:
    KPrintingManager();
    // Closes an open printer device.
    ~KPrintingManager() override;

    static void createPrintingManager();
    static void destroyPrintingManager();
    // Error 18 when there is none.
    static KPrintingManager& getPrintingManager();
    static bool hasPrintingManager();

    // Shows the page set-up dialog and stores its margins, also when it is
    // cancelled; an open printer device is closed, so that the next job
    // takes the new settings.
    void pageSetup();
    // Prints pages 1 to PageCount, or the range chosen in the print dialog
    // when ShowDialog. False when the dialog is cancelled, there is nothing
    // to print, no printer can be opened, the document cannot start or a
    // page is refused; also while a job is already running.
    bool print(const KString& JobName, int32_t PageCount, bool ShowDialog);

    // In printer pixels, counted from the printable area's top left corner.
    // Without a printer they answer their last values.
    KGraphicRectangle getPrintableRect();
    KGraphicRectangle getPaperRect();
    bool isLandscape();
    // Opens the chosen printer, or the default one, when no device is open;
    // empty when there is no printer.
    KGraphicDevicePtr getPrinterDevice();

    // A margin in hundredths of a millimetre as whole printer pixels
    // (truncated toward zero).
    static int32_t marginToPixels(int32_t Margin, double PixelsPerInch);

private:
    void openPrinterDevice(std::unique_ptr<platform::PrinterDevice> Printer);
    void closePrinterDevice();

    // The chosen printer and the last page range; null when it could not
    // be allocated.
    std::unique_ptr<platform::PrintDialogRequest> printDialogData;
    int32_t landscape = 0;
    KGraphicRectangle printableRect;
    KGraphicRectangle paperRect;
    KGraphicDevicePtr printerDevice;
    // The device context under printerDevice.
    std::unique_ptr<platform::PrinterDevice> printer;
    bool printing = false;
};

K_DECLARE_PTR(KPrintingManager, KThingPtr);
