#include "ui/KDialogClassBinding.h"

#include "kernel/KApplicationManagers.h"
#include "kernel/KEvent.h"
#include "kernel/KFrameworkRegistration.h"
#include "kernel/win32/KStandardDialogsWin32.h"
#include "ui/KAlert.h"
#include "ui/KDialog.h"
#include "ui/KDialogHandler.h"
#include "ui/KWindowManager.h"

namespace {

bool isFrameworkDialog(const KWindow& W) { return dynamic_cast<const KDialog*>(&W) != nullptr; }

}

void bindDialogClasses()
{
    bindFrameworkClass("KDialog", &KDialog::registerClass);
    bindFrameworkClass("KAlert", &KAlert::registerClass);
    bindFrameworkClass("KDialogHandler", &KDialogHandler::registerClass);
    KWindowManager::setDialogTest(&isFrameworkDialog);
    setDialogHandlerHooks(&KDialogHandler::createDialogHandler, &KDialogHandler::destroyDialogHandler);
    setNativeDialogTest(&hasStandardDialogWindowWin32);
}
