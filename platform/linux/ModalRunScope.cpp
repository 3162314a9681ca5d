#include "platform/ModalRunScope.h"

namespace platform {

namespace {

    ModalRunObserver observer;
    int depth = 0;

}

void setModalRunObserver(ModalRunObserver newObserver) { observer = std::move(newObserver); }

bool isModalRunOpen() { return depth > 0; }

// The depth counts the run before the observer hears of it and until after,
// so that a box the observer's work opens is a nested run.
ModalRunScope::ModalRunScope()
{
    if (depth++ == 0 && observer) {
        ModalRunObserver told = observer;
        told(true);
    }
}

ModalRunScope::~ModalRunScope()
{
    if (depth == 1 && observer) {
        ModalRunObserver told = observer;
        told(false);
    }
    --depth;
}

}
