#pragma once

// Binds the drawing layer's classes to their rows of the framework's class
// registration and installs how the application makes its printing manager
// and how the clipboard takes and gives pictures;
// the programs call it before they make the application.
void bindGraphicsClasses();
