#include "app/setup/ProgramLocalizer.h"

#include "app/setup/BuiltInTranslations.h"
#include "core/KLocalizer.h"
#include "core/KLocalizerString.h"
#include "core/KString.h"
#include "core/KTree.h"
#include "kernel/KApplication.h"
#include "kernel/KPreferences.h"


namespace {

// The kernel's own texts (its buttons and menu items) stay translated in
// the localiser that replaces its first one; a key the program's rows hold
// keeps the program's texts (the kernel's Help menu is "?" in two
// languages).
void carryOverTexts(const KLocalizer& From, KLocalizer& To)
{
    const int32_t columns = From.getLanguageCount();
    From.forEachEntry([&](const KLocalizerString& entry) {
        KTreeNodePtr own;
        if (To.getEntries().find(entry, own))
            return;
        for (int32_t c = 0; c < columns && c < entry.getTranslationCount(); ++c) {
            const int32_t column = To.getLanguageIndex(*static_cast<const KString*>(&From.getLanguages().getAt(c)));
            if (column >= 0)
                To.setTranslation(entry, column, entry.getTranslation(c));
        }
    });
    To.balanceTree();
}

}

void installProgramLocalizer(KApplication& Application)
{
    KLocalizerPtr made(new KLocalizer());
    made->setCollectMissing(true);
    for (const char* language : { "Fran\xE7"
                                  "ais",
             "Italiano", "Deutsch", "English_KV" })
        made->addLanguage(KString(language));
    // First, so that the tables' one rebalance covers these rows as well.
    addProgramMessageTranslations(*made);
    addVoiceNameTranslations(*made);
    addBuiltInTranslations1(*made);
    addBuiltInTranslations2(*made);
    addBuiltInTranslations3(*made);
    KLocalizerPtr kernels;
    if (Application.getLocalizer(kernels))
        carryOverTexts(*kernels, *made);
    Application.setLocalizer(*made);
}

KString storedInterfaceLanguage()
{
    const KString group("MainPreferences");
    KPreferencesPtr preferences(new KPreferences());
    if (!preferences->exists(group))
        return KString("English_KV");
    preferences->load(group);
    return preferences->getString("ApplicationLanguage");
}

KString interfaceMark(char Mark)
{
    const char mark[] = { Mark, 0 };
    const KApplication* application = KApplication::getApplication();
    const bool french = application && application->hasLocalizer()
        && application->getLocalizer().getLanguage() == KString("Fran\xE7"
                                                                "ais");
    return french ? KString("\xA0") + mark : KString(mark);
}
