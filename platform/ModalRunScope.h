#pragma once

#include <functional>

// The system's modal runs: message boxes and the standard, print and page
// set-up dialogs, whether a user or a test's answerer answers them. The
// program hears when the outermost one begins and when it ends, so that it
// can hold its own windows' menus back meanwhile. GUI thread only.
namespace platform {

// Called with true as the outermost run begins and with false as it ends.
// Runs that the observer's own work opens meanwhile are not announced. An
// empty one removes it.
using ModalRunObserver = std::function<void(bool begins)>;
void setModalRunObserver(ModalRunObserver observer);

// True while any run is up.
bool isModalRunOpen();

// One modal run, for as long as it lives.
class ModalRunScope {
public:
    ModalRunScope();
    ~ModalRunScope();
    ModalRunScope(const ModalRunScope&) = delete;
    ModalRunScope& operator=(const ModalRunScope&) = delete;
};

}
