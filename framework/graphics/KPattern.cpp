/*
 * Registers the pattern class and defines its constructors and destructor.
 */
#include "graphics/KPattern.h"

K_DEFINE_CLASS_CREATE(KPattern, createInstance)

KPattern::KPattern() = default;

KPattern::KPattern(const KPattern&)
    : KAlphaImage()
{
}

KPattern::~KPattern() = default;
