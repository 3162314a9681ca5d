#pragma once

// Binds the window classes (window, palette, window manager, window event)
// to their rows of the framework's class registration and installs how the
// application makes and releases its window manager; the programs call it
// before they make the application.
void bindWindowClasses();
