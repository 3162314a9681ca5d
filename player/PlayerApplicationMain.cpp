#include "kernel/KKernel.h"

// The player's application object arrives with the application shell.
void applicationMain() { }
