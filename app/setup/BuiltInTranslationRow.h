#pragma once

#include "kernel/KNativeOS.h"

#include <cstddef>
#include <cstdint>

class KLocalizer;

// One key with its French, Italian and German texts and, where the key
// names the brand, the text of the brand's own English edition. Texts are
// 8-bit texts in the character set of Platform.
struct BuiltInTranslationRow {
    const char* key;
    const char* french;
    const char* italian;
    const char* german;
    const char* kelvaro = nullptr;
    int32_t frenchPlatform = kPlatformWindows;
};

// Enters the rows in their order, each text under its language's column as
// the localiser names it now; a language it lacks only loses its texts.
// Rebalances nothing.
void enterBuiltInTranslationRows(KLocalizer& Localizer, const BuiltInTranslationRow* Rows, size_t Count);
