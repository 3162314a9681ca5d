#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "kernel/KFrameworkRegistration.h"
#include "ui/KElementClassBinding.h"
#include "ui/KLayer.h"

#include <ostream>
#include <vector>

namespace uitest {

// A counted holder of a test's own element classes.
template <class T> using KThingPtrOf = KPtrOf<T, KThingPtr>;

struct Rect {
    int32_t x, y, w, h;
    bool operator==(const Rect&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

// The framework's classes registered for one test, as a program has them.
struct ClassRegistration {
    ClassRegistration()
    {
        KClass::unregisterAll();
        bindElementClasses();
        registerFrameworkClasses();
    }
    ~ClassRegistration() { KClass::unregisterAll(); }
};

// A layer that records the redraw requests of its elements.
class RecordingLayer : public KLayer {
public:
    void invalidateRect(const KWideRectangle& r) override
    {
        redrawn.push_back({ r.getX(), r.getY(), r.getWidth(), r.getHeight() });
    }
    std::vector<Rect> redrawn;
};

}
