#pragma once

// Binds the interactive element and layer classes into the framework's
// class rows; the program calls it before registering the framework's
// classes.
void bindElementClasses();
