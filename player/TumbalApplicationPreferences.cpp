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
    // A key the group lacks (the other program wrote it, or an older one)
    // leaves its member as the constructor set it.
    const auto has = [&P](const char* Key) { return P.hasValue(KString(Key)); };
    if (has("ChildMode"))
        childMode = P.getBool("ChildMode");
    if (has("DefaultColorPalette"))
        defaultColorPalette = P.getString("DefaultColorPalette");
    if (has("LastUsedVoice"))
        lastUsedVoice = P.getString("LastUsedVoice");
    if (has("ApplicationLanguage"))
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
    if (has("SpeechSpeed"))
        speechSpeed = P.getShort("SpeechSpeed");
    if (has("AllowDuplicatedActors"))
        allowDuplicatedActors = P.getBool("AllowDuplicatedActors");
    if (has("CustomSpeechSpeed"))
        customSpeechSpeed = P.getBool("CustomSpeechSpeed");
    TumbalSpeech::shareSpeedSettings(speechSpeed, customSpeechSpeed);
    if (has("EditingWindowModePlayer"))
        editingWindowMode = P.getLong("EditingWindowModePlayer");
    if (has("LimitActorSize"))
        limitActorSize = P.getBool("LimitActorSize");
    if (has("AutoEdit"))
        autoEdit = P.getBool("AutoEdit");
    if (has("HighlightElements"))
        highlightElements = P.getBool("HighlightElements");
    if (has("NewDocW"))
        newDocW = pageSide(P.getLong("NewDocW"), 800);
    if (has("NewDocH"))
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
