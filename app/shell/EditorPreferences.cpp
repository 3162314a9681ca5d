/*
 * Loads, first fills and saves one group of preferences, with the same group name used for all
 * three.
 */
#include "EditorPreferences.h"

#include "kernel/KPreferences.h"

namespace {

const char* const kGroup = "MainPreferences";

void setFirstRunDefaults(KPreferences& P)
{
    P.setBool("ChildMode", false);
    P.setString("DefaultColorPalette", "");
    P.setString("LastUsedVoice", "");
    P.setString("ApplicationLanguage", "English_KV");
    P.setString("DocFolder", "");
    P.setShort("SpeechSpeed", -1);
    P.setBool("CustomSpeechSpeed", false);
    P.setLong("EditingWindowMode", 0);
    P.setBool("AutoEdit", false);
    P.setBool("HighlightElements", true);
    P.setLong("NewDocW", 800);
    P.setLong("NewDocH", 600);
}

}

void loadEditorPreferences(KPreferences& preferences)
{
    // An existing group is taken as it stands, so a default added below does not reach users who
    // already have one.
    if (preferences.exists(kGroup)) {
        preferences.load(kGroup);
        return;
    }
    setFirstRunDefaults(preferences);
    // Saved at once, so the next start finds the group.
    preferences.save(kGroup);
}

void saveEditorPreferences(KPreferences& preferences) { preferences.save(kGroup); }
