#pragma once

class QApplication;

namespace platform {

// The process's one QApplication, created on first call on the calling
// (main) thread with a dummy argument list; an existing one is reused.
// Every backend that touches a widget, the clipboard, fonts or the screen
// calls this first.
QApplication* ensureQtApplication();

// How many Qt events are being delivered right now (nested deliveries
// count each). 0 means no event handler is on the stack, so objects can be
// deleted safely. Counts only when this file made the application.
int qtEventDepth();

}
