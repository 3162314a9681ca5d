#include "app/editor/TumbalApplication.h"

#include "app/document/TumbalActions.h"
#include "core/KThingPtr.h"
#include "kernel/KNativeOS.h"

// Contract skeleton: the owners of the start-up, the hooks and the quit
// replace every body that still calls knsNotYetImplemented.

K_DEFINE_CLASS(TumbalApplication)

TumbalApplication::TumbalApplication()
{
    setName("Kelvaro 3");
    applicationLanguage = KString("English_KV");
}

TumbalApplication::~TumbalApplication() = default;

void TumbalApplication::createTumbalApplication()
{
    auto* application = new TumbalApplication();
    singleton.setObject(*application);
}

TumbalApplication& TumbalApplication::getTumbalApplication()
{
    return static_cast<TumbalApplication&>(singleton.getObject());
}

void TumbalApplication::setProject(TumbalProject& P)
{
    TumbalActions::getActions().setProject(P);
}

void TumbalApplication::releaseProject()
{
    if (TumbalActions::existsActions())
        TumbalActions::getActions().releaseProject();
}

TumbalProject& TumbalApplication::getProject() const { return TumbalActions::getActions().getProject(); }

bool TumbalApplication::hasProject() const
{
    return TumbalActions::existsActions() && TumbalActions::getActions().hasProject();
}

bool TumbalApplication::getProjectPtr(TumbalProjectPtr& Out) const
{
    Out.releaseObject();
    if (!hasProject())
        return false;
    Out.setObject(getProject());
    return true;
}

void TumbalApplication::registerApplicationClasses() { knsNotYetImplemented("void TumbalApplication::registerApplicationClasses()"); }
void TumbalApplication::registerLegacyClasses() { knsNotYetImplemented("void TumbalApplication::registerLegacyClasses()"); }
void TumbalApplication::startUp() { knsNotYetImplemented("void TumbalApplication::startUp()"); }
void TumbalApplication::quit() { knsNotYetImplemented("void TumbalApplication::quit()"); }
bool TumbalApplication::handleFatalError(const char* Caption, const char* Text) { return KApplication::handleFatalError(Caption, Text); }
void TumbalApplication::printPage(KGraphicDevice& Printer, const KGraphicRectangle& Printable, int32_t Page)
{
    if (TumbalActions::existsActions())
        TumbalActions::getActions().printPage(Printer, Printable, Page);
}
KEventReturn TumbalApplication::doMouseMove(KMouseEvent& Event) { return KApplication::doMouseMove(Event); }
KEventReturn TumbalApplication::doWindowUpdate(KWindowEvent&) { return 1; }
KEventReturn TumbalApplication::doControlAction(KControlActionEvent&) { return 0; }
KEventReturn TumbalApplication::doActivate(KApplicationEvent& Event) { return KApplication::doActivate(Event); }
KEventReturn TumbalApplication::doDeactivate(KApplicationEvent&) { return 0; }
KEventReturn TumbalApplication::doOpenDocuments(KApplicationEvent& Event) { return KApplication::doOpenDocuments(Event); }
KEventReturn TumbalApplication::doPrintDocuments(KApplicationEvent& Event) { return KApplication::doPrintDocuments(Event); }
KEventReturn TumbalApplication::doQuitRequest(KApplicationEvent& Event) { return KApplication::doQuitRequest(Event); }
KEventReturn TumbalApplication::doClipboardChanged(KApplicationEvent& Event) { return KApplication::doClipboardChanged(Event); }

void TumbalApplication::createLocalizer() { knsNotYetImplemented("void TumbalApplication::createLocalizer()"); }
void TumbalApplication::loadPreferences() { knsNotYetImplemented("void TumbalApplication::loadPreferences()"); }
void TumbalApplication::savePreferences() { knsNotYetImplemented("void TumbalApplication::savePreferences()"); }
void TumbalApplication::alertNoSpeech() { knsNotYetImplemented("void TumbalApplication::alertNoSpeech()"); }
void TumbalApplication::alertNoQuickTime() { knsNotYetImplemented("void TumbalApplication::alertNoQuickTime()"); }
void TumbalApplication::alertOutOfMemory() { knsNotYetImplemented("void TumbalApplication::alertOutOfMemory()"); }

void TumbalApplication::setChildMode(bool B) { childMode = B; }
void TumbalApplication::setAllowDuplicatedActors(bool B) { allowDuplicatedActors = B; }
void TumbalApplication::setAutoEdit(bool B) { autoEdit = B; }
void TumbalApplication::setHighlightElements(bool B) { highlightElements = B; }
void TumbalApplication::setApplicationLanguage(const KString& S) { applicationLanguage = S; }
void TumbalApplication::setLastUsedVoice(const KString& S) { lastUsedVoice = S; }
void TumbalApplication::setDefaultColorPalette(const KString& S) { defaultColorPalette = S; }
void TumbalApplication::setDocFolder(const KDirectory& D) { docFolder = D; }
void TumbalApplication::setSpeechSpeed(int16_t S) { speechSpeed = S; }
void TumbalApplication::setCustomSpeechSpeed(bool B) { customSpeechSpeed = B; }
void TumbalApplication::setLimitActorSize(bool B) { limitActorSize = B; }
void TumbalApplication::setNewDocW(int32_t W) { newDocW = W; }
void TumbalApplication::setNewDocH(int32_t H) { newDocH = H; }
