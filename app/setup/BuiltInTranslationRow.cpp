/*
 * Enters a table of built-in texts into the localiser. It first turns the four language names into
 * column numbers, then goes through the rows and stores the texts of each under its key. The
 * caller owns the rows and gives their count; a count of 0 enters nothing.
 */
#include "app/setup/BuiltInTranslationRow.h"

#include "core/KLocalizer.h"
#include "core/KString.h"

void enterBuiltInTranslationRows(KLocalizer& Localizer, const BuiltInTranslationRow* Rows, size_t Count)
{
    // Looked up once a run: a missing language is -1, which still makes the
    // entry but stores nothing.
    const int32_t french = Localizer.getLanguageIndex(KString("Fran\xE7"
                                                              "ais",
        kPlatformWindows));
    const int32_t italian = Localizer.getLanguageIndex(KString("Italiano"));
    const int32_t german = Localizer.getLanguageIndex(KString("Deutsch"));
    const int32_t kelvaro = Localizer.getLanguageIndex(KString("English_KV"));
    for (size_t i = 0; i < Count; ++i) {
        const BuiltInTranslationRow& row = Rows[i];
        const KString key(row.key);
        // French alone may come in another character set, named by the row. The other texts are
        // taken as Windows ones. All three are passed on without a test, so a row has to supply
        // them.
        Localizer.setTranslation(key, french, KString(row.french, row.frenchPlatform));
        Localizer.setTranslation(key, italian, KString(row.italian, kPlatformWindows));
        Localizer.setTranslation(key, german, KString(row.german, kPlatformWindows));
        // This text is optional: a row without it, such as one for "Copy", makes no entry at all
        // in this column.
        if (row.kelvaro)
            Localizer.setTranslation(key, kelvaro, KString(row.kelvaro, kPlatformWindows));
    }
}
