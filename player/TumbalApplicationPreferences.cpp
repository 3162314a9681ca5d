// The group "MainPreferences" the player shares with the editor; the
// player's window mode has its own key, so that the editor's stays its own.
#include "TumbalApplication.h"

#include "app/tape/TumbalSpeech.h"
#include "core/KPath.h"
#include "kernel/KPreferences.h"

#include <climits>

namespace {

const char* const kGroup = "MainPreferences";

// A page side the tape and the page image can hold: 0 (never chosen) and
// values no page can have take the default.
int32_t pageSide(int32_t Stored, int32_t Default) { return Stored >= 1 && Stored <= INT16_MAX ? Stored : Default; }

}

void TumbalApplication::loadPreferences()
{
    KPreferencesPtr preferences(new KPreferences());
    if (!preferences->exists(KString(kGroup))) {
        savePreferences();
        return;
    }
    preferences->load(KString(kGroup));
    const KPreferences& P = *preferences;
    childMode = P.getBool("ChildMode");
    defaultColorPalette = P.getString("DefaultColorPalette");
    lastUsedVoice = P.getString("LastUsedVoice");
    applicationLanguage = P.getString("ApplicationLanguage");
    const KString folder = P.getString("DocFolder");
    if (!folder.isEmpty()) {
        // A folder's text ends with the separator, or its last name would
        // be taken for a file name and dropped.
        KString text = folder;
        if (text.getText()[text.getLength() - 1] != '/')
            text.appendText("/");
        KPath path;
        path.setFromNativeString(text);
        docFolder.setPath(path);
    }
    if (P.hasValue("SpeechSpeed"))
        speechSpeed = P.getShort("SpeechSpeed");
    allowDuplicatedActors = P.getBool("AllowDuplicatedActors");
    customSpeechSpeed = P.getBool("CustomSpeechSpeed");
    TumbalSpeech::shareSpeedSettings(speechSpeed, customSpeechSpeed);
    // A group the editor wrote first has neither key: the player then plays
    // as it will for someone the story is handed to.
    if (P.hasValue("EditingWindowModePlayer"))
        editingWindowMode = P.getLong("EditingWindowModePlayer");
    if (P.hasValue("LimitActorSize"))
        limitActorSize = P.getBool("LimitActorSize");
    autoEdit = P.getBool("AutoEdit");
    highlightElements = P.getBool("HighlightElements");
    newDocW = pageSide(P.getLong("NewDocW"), 800);
    newDocH = pageSide(P.getLong("NewDocH"), 600);
}

void TumbalApplication::savePreferences()
{
    KPreferencesPtr preferences(new KPreferences());
    KPreferences& P = *preferences;
    // Saving puts these values into the stored group: the editor's own
    // keys, "EditingWindowMode" among them, stay as they are.
    P.setBool("ChildMode", childMode);
    P.setString("DefaultColorPalette", defaultColorPalette);
    P.setString("LastUsedVoice", lastUsedVoice);
    P.setString("ApplicationLanguage", applicationLanguage);
    P.setString("DocFolder", docFolder.getPath().getAsNativeString(0));
    P.setShort("SpeechSpeed", speechSpeed);
    P.setBool("CustomSpeechSpeed", customSpeechSpeed);
    P.setBool("AllowDuplicatedActors", allowDuplicatedActors);
    P.setLong("EditingWindowModePlayer", editingWindowMode);
    P.setBool("LimitActorSize", limitActorSize);
    P.setBool("AutoEdit", autoEdit);
    P.setBool("HighlightElements", highlightElements);
    P.setLong("NewDocW", newDocW);
    P.setLong("NewDocH", newDocH);
    P.save(KString(kGroup));
}
