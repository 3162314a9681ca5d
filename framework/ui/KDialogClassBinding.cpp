/*
 * Registers the dialog, alert and dialog handler classes under their names, then hands over the
 * functions that create and destroy the handler and the test for an open standard dialog window.
 */
#include "ui/KDialogClassBinding.h"

#include "kernel/KApplicationManagers.h"
#include "kernel/KEvent.h"
#include "kernel/KFrameworkRegistration.h"
#include "kernel/win32/KStandardDialogsWin32.h"
#include "ui/KAlert.h"
#include "ui/KDialog.h"
#include "ui/KDialogHandler.h"

void bindDialogClasses()
{
    bindFrameworkClass("KDialog", &KDialog::registerClass);
    bindFrameworkClass("KAlert", &KAlert::registerClass);
    bindFrameworkClass("KDialogHandler", &KDialogHandler::registerClass);
    setDialogHandlerHooks(&KDialogHandler::createDialogHandler, &KDialogHandler::destroyDialogHandler);
    setNativeDialogTest(&hasStandardDialogWindowWin32);
}
