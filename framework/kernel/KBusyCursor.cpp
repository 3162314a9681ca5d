/*
 * Pairs one push on the cursor manager's stack at construction with one pop at destruction,
 * provided the push happened and a manager still exists.
 */
#include "kernel/KBusyCursor.h"

#include "kernel/KCursorManager.h"

#include <cstdint>

namespace {

constexpr int32_t kBusyShape = 1;

}

KBusyCursor::KBusyCursor(bool Wanted)
{
    if (!Wanted || !KCursorManager::hasCursorManager())
        return;
    KCursorManager& cursors = KCursorManager::getCursorManager();
    cursors.pushCursor();
    cursors.setCursor(kBusyShape);
    pushed = true;
}

KBusyCursor::~KBusyCursor()
{
    if (pushed && KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().popCursor();
}
