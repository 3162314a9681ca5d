/*
 * Defines the three process-wide flags, all false at program start.
 */
#include "app/legacy/ZPlatformFlags.h"

bool legacyPlatformMatters = false;
bool legacyPlatformKnown = false;
bool legacyFromMacintosh = false;
