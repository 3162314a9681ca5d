/*
 * Hands the words found in voice names to the shared translation routine, each row giving English,
 * French, Italian and German in that order. Some literals are cut in two after a hex escape,
 * because such an escape takes in every hex digit that follows: in "Fran\xE7ais" the a would join
 * E7 and make a value too large for a byte. "Franz\xF6sisch" needs no cut, as s is no hex digit.
 */
#include "app/setup/BuiltInTranslationRow.h"
#include "app/setup/BuiltInTranslations.h"

#include <iterator>

// Texts are cp1252 bytes.

namespace {

// The words of the speech engine's voice names: its languages and the
// regions it gives in brackets.
const BuiltInTranslationRow voiceRows[] = {
    { "English", "Anglais", "Inglese", "Englisch" },
    { "French", "Fran\xE7"
                "ais",
        "Francese", "Franz\xF6sisch" },
    { "German", "Allemand", "Tedesco", "Deutsch" },
    { "Italian", "Italien", "Italiano", "Italienisch" },
    { "America", "\xC9tats-Unis", "Stati Uniti", "USA" },
    { "Belgium", "Belgique", "Belgio", "Belgien" },
    { "Caribbean", "Cara\xEF"
                   "bes",
        "Caraibi", "Karibik" },
    { "France", "France", "Francia", "Frankreich" },
    { "Great Britain", "Grande-Bretagne", "Gran Bretagna", "Gro\xDF"
                                                           "britannien" },
    { "Lancaster", "Lancaster", "Lancaster", "Lancaster" },
    { "New York City", "New York", "New York", "New York" },
    { "Received Pronunciation", "prononciation standard", "pronuncia standard", "Standardaussprache" },
    { "Scotland", "\xC9"
                  "cosse",
        "Scozia", "Schottland" },
    { "Switzerland", "Suisse", "Svizzera", "Schweiz" },
    { "West Midlands", "West Midlands", "West Midlands", "West Midlands" },
};

}

void addVoiceNameTranslations(KLocalizer& Localizer)
{
    // std::size takes the row count from the array, so a new row needs no other change.
    enterBuiltInTranslationRows(Localizer, voiceRows, std::size(voiceRows));
}
