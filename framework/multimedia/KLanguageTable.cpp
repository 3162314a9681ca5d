/*
 * Enters a table of translated texts into a localizer, one entry for each non-empty cell, and
 * balances its tree once at the end.
 */
#include "multimedia/KLanguageTable.h"

#include "core/KLocalizer.h"
#include "core/KString.h"

#include <cstdint>

namespace {

constexpr int32_t kWindowsCharacters = 2;

}

void KLanguageTable::fill(KLocalizer& Localizer, const Row* Rows, size_t Count)
{
    KLocalizer& l = Localizer;
    // The literal is split because a hex escape swallows every hex digit after it, and the "a"
    // would count as one.
    l.addLanguage(KString("Fran\xE7" "ais", kWindowsCharacters));
    l.addLanguage(KString("Italiano"));
    l.addLanguage(KString("Deutsch"));
    // Must keep the order of cells below, as both are indexed by i.
    const int32_t columns[] = { l.getLanguageIndex(KString("Fran\xE7" "ais", kWindowsCharacters)),
        l.getLanguageIndex(KString("Italiano")), l.getLanguageIndex(KString("Deutsch")) };
    for (size_t r = 0; r < Count; ++r) {
        const Row& t = Rows[r];
        const char* cells[] = { t.french, t.italian, t.german };
        for (int i = 0; i < 3; ++i)
            if (*cells[i])
                l.setTranslation(KString(t.english, kWindowsCharacters), columns[i],
                    KString(cells[i], kWindowsCharacters));
    }
    l.balanceTree();
}
