#pragma once

#include "controls/KControl.h"
#include "controls/KEditTextControl.h"

#include <cstdint>

// What the compounds built round one edit field share: the field is enabled
// and disabled with the compound, and no part gets a negative size however
// narrow the compound.
namespace KFieldCompound {

// True: the field, then the compound's own enable; false: the compound's
// disable, which may be its own override.
void enable(KControl& Compound, KEditTextControlPtr& Field, bool B);
// The field, then the compound's own disable.
void disable(KControl& Compound, KEditTextControlPtr& Field);
// A length as a part's extent, 0 to 32767.
int16_t extent(int32_t Value);

}
