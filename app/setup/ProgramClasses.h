#pragma once

// The classes of the program, bound and registered in one place, so that
// whatever reads documents for tests or fuzzing has exactly the program's.

// Binds every class the program registers to its row of the registration:
// the framework's layers, the media and animation classes, then the
// application's own. The program calls it once before it makes its
// application. Calling it again changes nothing.
void bindProgramClasses();

// Registers the bound classes the framework's own registration leaves out
// (the media and animation rows), after the framework's, which it
// registers first when no application has done so. The application's
// constructor calls it; nothing while they are registered already.
void registerProgramClasses();
