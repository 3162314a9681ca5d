#pragma once

// Binds every class the program registers to its row of the registration:
// the framework's layers, then the application's own. The program calls it
// once before it makes its application (whose constructor registers them);
// the document fuzz target does the same, so that it reads documents with
// exactly the program's classes. Calling it again changes nothing.
void bindProgramClasses();
