#include "app/setup/ProgramClasses.h"

#include "widgets/KFrameworkBinding.h"

void bindProgramClasses()
{
    static bool bound = false;
    if (bound)
        return;
    bound = true;
    bindFrameworkLayers();
}
