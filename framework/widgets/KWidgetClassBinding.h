#pragma once

// Binds every widget class the program has to its row of the tools
// library's registration, parents first. Called once, before the
// application is made.
void bindWidgetClasses();
