#include "ui/KDialogClassBinding.h"

#include "kernel/KApplicationManagers.h"
#include "kernel/KEvent.h"
#include "kernel/KFrameworkRegistration.h"
#include "kernel/win32/KStandardDialogsWin32.h"
#include "ui/KDialogHandler.h"

void bindDialogClasses()
{
    bindFrameworkClass("KDialogHandler", &KDialogHandler::registerClass);
    setDialogHandlerHooks(&KDialogHandler::createDialogHandler, &KDialogHandler::destroyDialogHandler);
    setNativeDialogTest(&hasStandardDialogWindowWin32);
}
