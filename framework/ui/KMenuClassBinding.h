#pragma once

// Binds the menu classes into the framework's class rows; the program
// calls it before registering the framework's classes.
void bindMenuClasses();
