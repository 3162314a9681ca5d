/*
 * Enters the editor's menu and dialog classes in the class registry, driven by one table that
 * pairs each name with its parent's name and its registration function.
 */
#include "app/editor/ShellMenuClasses.h"

#include "app/dialogs/NewProjectDialog.h"
#include "app/dialogs/StartupDialog.h"
#include "app/editor/AnimMenu.h"
#include "app/editor/EditMenu.h"
#include "app/editor/FileMenu.h"
#include "app/editor/ItemsMenu.h"
#include "core/KClass.h"

void registerShellMenuClasses()
{
    using Register = KClass* (*)(const char*, KClass*, int32_t);
    const struct {
        const char* name;
        const char* parent;
        Register procedure;
    } rows[] = {
        { "FileMenu", "KMenu", &FileMenu::registerClass },
        { "EditMenu", "KMenu", &EditMenu::registerClass },
        { "ItemsMenu", "KMenu", &ItemsMenu::registerClass },
        { "AnimMenu", "KMenu", &AnimMenu::registerClass },
        { "StartupDialog", "KDialog", &StartupDialog::registerClass },
        { "NewProjectDialog", "KDialog", &NewProjectDialog::registerClass },
    };
    // A name already registered is skipped, so its earlier entry stays. The parent is looked up at
    // this moment, so KMenu and KDialog must be registered before the call.
    for (const auto& row : rows)
        if (!KClass::isRegistered(row.name))
            row.procedure(row.name, KClass::findClass(row.parent), 1);
}
