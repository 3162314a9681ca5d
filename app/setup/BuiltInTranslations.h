#pragma once

class KLocalizer;

// The application's own texts in the languages "Français", "Italiano",
// "Deutsch" and "English_KV", entered at every start in three runs, in this
// order; the third ends with the one rebalance of the localiser's tree, so
// nothing is looked up before it. A language the localiser lacks loses
// its texts only. No key occurs twice.
void addBuiltInTranslations1(KLocalizer& Localizer);
void addBuiltInTranslations2(KLocalizer& Localizer);
void addBuiltInTranslations3(KLocalizer& Localizer);

// The messages this system shows beyond those tables (a document changed
// on disk, a picture that cannot be read), entered the same way; the
// rebalance of the third run covers them when they come first.
void addProgramMessageTranslations(KLocalizer& Localizer);

// The words of the speech engine's voice names (languages and regions),
// entered the same way before the tables.
void addVoiceNameTranslations(KLocalizer& Localizer);
