#pragma once

// The program's outer frame: kernel entry and exit, the platform's start and
// stop, the emergency reserve the fatal stop frees, raw memory.
#include <cstdint>
#include <string>

class KString;

void knsEnterKernel();
void knsExitKernel();
void knsInitOS();
void knsExitOS();

void knsSetWindowManagerClassName(const char* name);
const char* knsGetWindowManagerClassName();

// The command line without the program's own path, cp1252.
KString knsGetCommandLine();
// The command line rebuilt from the program's arguments (UTF-8, argv[0] left
// out) as one cp1252 text: arguments joined by spaces, an argument holding a
// space enclosed in double quotes, empty arguments left out, and so are
// (with a message on the standard error) arguments holding a double quote
// that the line cannot carry: one starting with it or also holding a space.
std::string knsMakeCommandLine(int argc, const char* const* argv);

// 1024 bytes held from the kernel entry on, freed by the fatal stop so that
// the fatal-error hook has memory to work with.
void knsAllocateReserve();
void knsFreeReserve();
bool knsHasReserve();

// Raw blocks from the heap; null on failure (never reported here). A block
// of size 0 is a valid block of its own.
void* knsAllocateMemory(uint32_t size, bool zeroFill);
void knsFreeMemory(void* block);
void knsCopyMemory(const void* source, void* destination, uint32_t count); // overlap allowed
unsigned long long knsGetFreeMemory();

// Formats at most 512 characters for the developer's eyes; returns what
// vsnprintf returns.
int knsTracePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The application's main function: creates the application object, runs it
// and releases it. Each program defines its own.
void applicationMain();
