/*
 * Asks the class registry for an about box and hands it over only when a dynamic_cast confirms
 * what was made.
 */
#include "app/setup/RegisteredAboutBox.h"

#include "core/KClass.h"

KAboutDialogPtr makeRegisteredAboutBox()
{
    KThingPtr made(
        KClass::isRegistered("KAboutDialog") ? KClass::findClass("KAboutDialog")->createObject() : nullptr);
    KAboutDialogPtr about;
    if (auto* box = dynamic_cast<KAboutDialog*>(made.getObjectPointer()))
        about.setObject(*box);
    return about;
}
