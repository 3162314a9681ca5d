/*
 * Joins the class set-up of the separate layers into two steps, binding and registering. Binding
 * guards itself with a flag, while registering looks in the class registry to see whether the
 * framework's part is done.
 */
#include "app/setup/ProgramClasses.h"

#include "animation/KAnimationClassBinding.h"
#include "app/tape/TapeClassRegistration.h"
#include "core/KClass.h"
#include "kernel/KFrameworkRegistration.h"
#include "multimedia/KMediaClassRegistration.h"
#include "speechextras/KLibraryStartup.h"
#include "widgets/KFrameworkBinding.h"

void bindProgramClasses()
{
    static bool bound = false;
    if (bound)
        return;
    // Set before the calls below, so a call that came back here while they run would return at
    // once.
    bound = true;
    bindFrameworkLayers();
    bindMultimediaClasses();
    bindAnimationClasses();
}

void registerProgramClasses()
{
    // "KThing" stands for the whole framework set: if it is registered, the framework's
    // registration is not run again.
    if (!KClass::isRegistered("KThing"))
        registerFrameworkClasses();
    registerLibraryClasses();
    registerTapeClasses();
}
