// The rectangle form of the preferences: the kernel keeps its values, the
// rectangle type belongs to the graphics layer above it.
#include "graphics/KGraphicRectangle.h"
#include "kernel/KPreferences.h"

namespace {

const char* const kRectangleMark = "KGraphicRectangle";

}

void KPreferences::setRectangle(const KString& name, const KGraphicRectangle& rectangle)
{
    setString(name, KString(kRectangleMark));
    setShort(name + "_X", rectangle.getX());
    setShort(name + "_Y", rectangle.getY());
    setShort(name + "_W", rectangle.getWidth());
    setShort(name + "_H", rectangle.getHeight());
}

KGraphicRectangle KPreferences::getRectangle(const KString& name) const
{
    if (!(getString(name) == kRectangleMark))
        return KGraphicRectangle(0, 0, 0, 0);
    return KGraphicRectangle(
        getShort(name + "_X"), getShort(name + "_Y"), getShort(name + "_W"), getShort(name + "_H"));
}
