/*
 * Expands the class macro for KFlagSet, whose mask operations are inline.
 */
#include "core/KFlagSet.h"

K_DEFINE_CLASS(KFlagSet)
