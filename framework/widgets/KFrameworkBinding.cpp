#include "widgets/KFrameworkBinding.h"

#include "controls/KControlClassBinding.h"
#include "controls/KNativeControlWin32.h"
#include "graphics/KGraphicsClassBinding.h"
#include "ui/KMenuClassBinding.h"
#include "ui/KWindowClassBinding.h"

void bindFrameworkLayers()
{
    bindGraphicsClasses();
    bindMenuClasses();
    bindWindowClasses();
    bindControlClasses();
    installNativeControlsWin32();
}
