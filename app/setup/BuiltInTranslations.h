#pragma once

class KLocalizer;

// The application's own texts in the four languages the localiser holds,
// in this order: "Français", "Italiano", "Deutsch", "English_KV" (columns 0
// to 3). Entered in three runs at every start; no key occurs twice.
void addBuiltInTranslations1(KLocalizer& Localizer);
void addBuiltInTranslations2(KLocalizer& Localizer);
void addBuiltInTranslations3(KLocalizer& Localizer);
