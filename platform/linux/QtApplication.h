#pragma once

class QApplication;

namespace platform {

// The process's one QApplication, created on first call on the calling
// (main) thread with a dummy argument list; an existing one is reused.
// Every backend that touches a widget, the clipboard, fonts or the screen
// calls this first.
QApplication* ensureQtApplication();

}
