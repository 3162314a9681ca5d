/*
 * Keeps one cursor shape and one display count for the whole program and applies the result to the
 * windows' widgets. A negative count shows a blank cursor whatever the shape; otherwise the shape
 * is translated to Qt's. Changes go through all windows, and those with a class cursor are passed
 * over.
 */
#include "platform/Cursor.h"

#include <QCursor>

#include "QtApplication.h"
#include "WindowInternal.h"

namespace platform {

using namespace detail;

namespace {

CursorShape current = CursorShape::Arrow;
int32_t displayCount = 0;

Qt::CursorShape qtShape(CursorShape shape)
{
    switch (shape) {
    case CursorShape::Arrow: return Qt::ArrowCursor;
    case CursorShape::Wait: return Qt::WaitCursor;
    case CursorShape::IBeam: return Qt::IBeamCursor;
    case CursorShape::Cross: return Qt::CrossCursor;
    case CursorShape::AppStarting: return Qt::BusyCursor;
    case CursorShape::Help: return Qt::WhatsThisCursor;
    case CursorShape::No: return Qt::ForbiddenCursor;
    case CursorShape::SizeNS: return Qt::SizeVerCursor;
    case CursorShape::SizeWE: return Qt::SizeHorCursor;
    case CursorShape::SizeAll: return Qt::SizeAllCursor;
    }
    return Qt::ArrowCursor;
}

Qt::CursorShape shown()
{
    return displayCount < 0 ? Qt::BlankCursor : qtShape(current);
}

bool inTable(int32_t n)
{
    return n >= 0 && n <= 9;
}

void applyToAll()
{
    for (WindowRecord* r : allWindows())
        applyCursorTo(*r);
}

}

namespace detail {

// Takes a raw number and checks its range before the cast; numbers outside 0 to 9 give the arrow.
Qt::CursorShape qtCursorShape(int32_t shape)
{
    return inTable(shape) ? qtShape(static_cast<CursorShape>(shape)) : Qt::ArrowCursor;
}

void applyCursorTo(WindowRecord& record)
{
    // Windows of a class with a cursor of its own keep it; children follow
    // their top-level window.
    if (!record.widget || record.isChild() || record.cls.cursor >= 0)
        return;
    record.widget->setCursor(QCursor(shown()));
}

}

// A shape outside the table changes nothing. One set while the cursor is hidden is kept and
// appears when the count is back at 0.
CursorShape setCursor(CursorShape shape)
{
    CursorShape old = current;
    if (!inTable(static_cast<int32_t>(shape)))
        return old;
    current = shape;
    applyToAll();
    return old;
}

CursorShape getCursor()
{
    return current;
}

// Calls nest: from 0, two hides give -2 and two shows are needed to see the cursor again. Windows
// are updated only when the count crosses between -1 and 0.
int32_t showCursor(bool show)
{
    bool wasShown = displayCount >= 0;
    displayCount += show ? 1 : -1;
    if (wasShown != (displayCount >= 0))
        applyToAll();
    return displayCount;
}

}
