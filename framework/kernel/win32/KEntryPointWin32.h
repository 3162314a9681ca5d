#pragma once

// The programs' entry point: keeps the start-up state in the native layer,
// runs applicationMain inside the kernel and answers the exit code.
int runEntryPointWin32(int argc, char** argv);
