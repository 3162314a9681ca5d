#include "kernel/KKernel.h"

// The editor's application object arrives with the application shell.
void applicationMain() { }
