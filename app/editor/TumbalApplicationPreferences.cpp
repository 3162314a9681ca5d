// The main preferences: the group "MainPreferences" under the
// application's key, read into the application's fields and written back
// from them.
#include "app/editor/TumbalApplication.h"

#include "app/document/TumbalActions.h"
#include "app/editor/ToolPalette.h"
#include "app/tape/TumbalSpeech.h"
#include "core/KPath.h"
#include "kernel/KPreferences.h"

#include <climits>

namespace {

const char* const kGroup = "MainPreferences";

constexpr int32_t kDefaultNewDocW = 800;
constexpr int32_t kDefaultNewDocH = 600;

// A page side the tape and the page image can hold: 0 (never chosen) and
// values no page can have take the default.
int32_t pageSide(int32_t Stored, int32_t Default)
{
    return Stored >= 1 && Stored <= INT16_MAX ? Stored : Default;
}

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
    // A key the group lacks (the player wrote it, or an older program)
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
    if (has("SpeechSpeed"))
        speechSpeed = P.getShort("SpeechSpeed");
    if (has("AllowDuplicatedActors"))
        allowDuplicatedActors = P.getBool("AllowDuplicatedActors");
    if (has("CustomSpeechSpeed"))
        customSpeechSpeed = P.getBool("CustomSpeechSpeed");
    TumbalSpeech::shareSpeedSettings(speechSpeed, customSpeechSpeed);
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
    if (has("EditingWindowMode"))
        editingWindowMode = P.getLong("EditingWindowMode");
    if (has("LimitActorSize"))
        limitActorSize = P.getBool("LimitActorSize");
    if (has("AutoEdit"))
        autoEdit = P.getBool("AutoEdit");
    if (has("HighlightElements"))
        highlightElements = P.getBool("HighlightElements");
    if (has("NewDocW"))
        newDocW = pageSide(P.getLong("NewDocW"), kDefaultNewDocW);
    if (has("NewDocH"))
        newDocH = pageSide(P.getLong("NewDocH"), kDefaultNewDocH);
    shareWithCommands();

    // Loaded only once the tool palette exists; a missing file is passed
    // over in silence.
    if (!ToolPalette::existsToolPalette())
        return;
    KFileReferencePtr file = ToolPalette::defaultColorPaletteFile(defaultColorPalette);
    if (file.hasObject() && file->doesExist())
        ToolPalette::getToolPalette().loadColors(*file);
}

void TumbalApplication::savePreferences()
{
    KPreferencesPtr preferences(new KPreferences());
    KPreferences& P = *preferences;
    P.setBool("ChildMode", childMode);
    P.setString("DefaultColorPalette", defaultColorPalette);
    P.setString("LastUsedVoice", lastUsedVoice);
    P.setString("ApplicationLanguage", applicationLanguage);
    P.setString("DocFolder", docFolder.getPath().getAsNativeString(0));
    P.setShort("SpeechSpeed", speechSpeed);
    P.setBool("CustomSpeechSpeed", customSpeechSpeed);
    P.setLong("EditingWindowMode", editingWindowMode);
    P.setBool("AutoEdit", autoEdit);
    P.setBool("HighlightElements", highlightElements);
    P.setLong("NewDocW", newDocW);
    P.setLong("NewDocH", newDocH);
    P.save(KString(kGroup));
}

// The command library keeps its own copies of the settings it reads.
void TumbalApplication::shareWithCommands()
{
    if (!TumbalActions::existsTumbalActions())
        return;
    TumbalActions& actions = TumbalActions::getTumbalActions();
    actions.setEditingWindowMode(editingWindowMode);
    actions.setHighlightElements(highlightElements);
    actions.setDocFolder(docFolder);
    actions.setNewPageSize(
        KGraphicSize(static_cast<int16_t>(pageSide(newDocW, kDefaultNewDocW)),
            static_cast<int16_t>(pageSide(newDocH, kDefaultNewDocH))));
}
