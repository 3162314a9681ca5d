#pragma once

// Binds the window classes (window, palette, window manager, window event)
// to their rows of the framework's class registration; the programs call
// it before they make the application.
void bindWindowClasses();
