#pragma once

// Registers the editor's menu and start-up dialog classes that are not
// registered yet: FileMenu, EditMenu, ItemsMenu and AnimMenu under KMenu,
// StartupDialog and NewProjectDialog under KDialog, each version 1. The
// application's class registration calls it after the framework's.
void registerShellMenuClasses();
