#pragma once

// Binds the dialog handler to its row of the framework's class
// registration, installs how the application makes and releases it, and
// makes the framework's event dispatch hold back while a system dialog is
// up. The programs call it before they make the application.
void bindDialogClasses();
