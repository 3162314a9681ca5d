/*
 * Defines the shared texts once, so that their users refer to the same objects.
 */
#include "core/KGlobals.h"

const KString kColon(":");
const KString kEllipsis("...");
const KString kSpace(" ");
const KString kQuote("\"");
