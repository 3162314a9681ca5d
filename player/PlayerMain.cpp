/*
 * Hands the command line to the framework's entry point and returns its result.
 */
#include "kernel/win32/KEntryPointWin32.h"

int main(int argc, char** argv) { return runEntryPointWin32(argc, argv); }
