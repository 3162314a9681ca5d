/*
 * Runs the class bindings in order, from graphics through elements, menus, windows, dialogs and
 * controls to widgets, then installs the native Win32 controls and the element routing. It returns
 * nothing, so callers get no result to check.
 */
#include "widgets/KFrameworkBinding.h"

#include "controls/KControlClassBinding.h"
#include "controls/KNativeControlWin32.h"
#include "graphics/KGraphicsClassBinding.h"
#include "ui/KDialogClassBinding.h"
#include "ui/KElementClassBinding.h"
#include "ui/KMenuClassBinding.h"
#include "ui/KUiElementRouting.h"
#include "ui/KWindowClassBinding.h"
#include "widgets/KWidgetClassBinding.h"

void bindFrameworkLayers()
{
    bindGraphicsClasses();
    bindElementClasses();
    bindMenuClasses();
    bindWindowClasses();
    bindDialogClasses();
    bindControlClasses();
    bindWidgetClasses();
    installNativeControlsWin32();
    // Elements and layers answer the kernel before any window exists.
    installElementRouting();
}
