#pragma once

#include "core/KString.h"

// Text constants that many of the application's source files use; one
// shared copy of each, built before the entry point like every global.
extern const KString kColon; // ":"
extern const KString kEllipsis; // "...", three full stops
extern const KString kSpace; // " "
extern const KString kQuote; // one double-quote character
