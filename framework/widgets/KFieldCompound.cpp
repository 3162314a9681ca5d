/*
 * Switches an edit field together with the compound around it, and clamps lengths to 16-bit
 * extents.
 */
#include "widgets/KFieldCompound.h"

#include <algorithm>

namespace KFieldCompound {

void enable(KControl& Compound, KEditTextControlPtr& Field, bool B)
{
    if (!B) {
        Compound.disable();
        return;
    }
    if (Field.hasObject())
        Field->enable(true);
    // The qualified call skips the compound's own override, which may call back here without end.
    Compound.KControl::enable(true);
}

void disable(KControl& Compound, KEditTextControlPtr& Field)
{
    if (Field.hasObject())
        Field->disable();
    Compound.KControl::disable();
}

int16_t extent(int32_t Value) { return static_cast<int16_t>(std::clamp<int32_t>(Value, 0, INT16_MAX)); }

}
