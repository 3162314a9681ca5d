// From the process start to the first page: the libraries, the localiser,
// the preferences, the document kinds, the command library, the open
// request of the command line and the main window.
#include "TumbalApplication.h"

#include "PlayerCommandLine.h"
#include "TumbalWindow.h"
#include "app/document/TumbalActions.h"
#include "app/setup/DamagedSettingsReport.h"
#include "app/setup/ProgramLocalizer.h"
#include "app/tape/Tape.h"
#include "app/tape/TumbalTextDefaults.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KPath.h"
#include "core/KFileType.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KCursorManager.h"
#include "kernel/KEventQueue.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeOS.h"
#include "kernel/KQuitHook.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "multimedia/KSpeechSupport.h"
#include "platform/Screen.h"
#include "speechextras/KLibraryStartup.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "widgets/KToolsLibrary.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

// The display mode is presented for the main window's full-screen layout.
bool mayChangeDisplay()
{
    KApplication* application = KApplication::getApplication();
    return application && application->hasMainWindow();
}

void quitAtPlayEnd()
{
    if (KApplication* application = KApplication::getApplication())
        application->requestQuit();
}

struct DocumentKind {
    KFileTypeID* field;
    const char* extension;
    const char* creator;
    const char* type;
    const char* description;
};

}

void TumbalApplication::startUp()
{
    const uint32_t startTime = knsGetTicks();
    // A test's time limit runs from here, so that a box of the start-up
    // nobody answers cannot keep the program alive.
    startQuitHookFromEnvironment();
    registerLegacyClasses();
    knsSetDisplayChangePermission(&mayChangeDisplay);
    makeLibraries();
    installProgramLocalizer(*this);
    loadPreferences();
    getLocalizer().setLanguage(applicationLanguage);
    applyLanguageToSystem();
    tellDamagedSettings();

    std::string splash = "Kelvaro v" + std::string(getVersionString().getText()) + " ";
    splash += translate("Loading...").getText();
    setSplashText(KString(splash.c_str()));

    KToolsLibrary::getToolsLibrary().getLocalizer().setLanguage(applicationLanguage);
    KMultiMediaLibrary::getMultiMediaLibrary().registerSoundFileKinds(applicationLanguage);
    KSpeechExtrasLibrary::getSpeechExtrasLibrary().registerFileTypes(applicationLanguage);

    // The player writes nothing but its settings: the folder of projects is
    // named, never made; Open starts in the documents folder while it is
    // missing.
    if (docFolder.getPath().getAsNativeString(0).isEmpty() && KFileSystem::hasFileSystem()) {
        KPath path = KFileSystem::getFileSystem().getDocumentsDirectory().getPath();
        path.appendDirectory(translate("Tessuma Projects"));
        docFolder.setPath(path);
    }
    registerDocumentTypes();

    KMediaManager::getMediaManager().startMediaSupport(
        KMediaManager::MovieSupport | KMediaManager::SoundSupport | KMediaManager::SpeechSupport);
    if (KSpeechSupport::hasSpeechSupport())
        lastUsedVoice = KSpeechSupport::getSpeechSupport().getDefaultVoice();

    createMenuBar();
    resetDefaultTextFormat();
    TumbalActions::createTumbalActions();
    prepareCommands();
    postCommandLineRequest();
    // A window-mode switch is the mode the commands check pages with.
    TumbalActions::getTumbalActions().setEditingWindowMode(editingWindowMode);

    TumbalWindow* window = TumbalWindow::getPlayerWindow();
    if (window) {
        TapePtr empty(new Tape());
        empty->setPageWidth(static_cast<int16_t>(newDocW));
        empty->setPageHeight(static_cast<int16_t>(newDocH));
        window->setTape(*empty);
        if (editingWindowMode != 0 || empty->getPageSize().getHeight() == platform::getScreenHeight())
            layoutWindows(true);
    }

    waitForSplashTime(startTime);
    closeSplash();

    if (window) {
        window->show(true);
        window->createView();
        if (fullScreenLayout)
            layoutWindows(true);
    }
    if (KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().setCursor(0);
    if (startedHook)
        startedHook();
}

void TumbalApplication::registerDocumentTypes()
{
    const DocumentKind kinds[] = {
        { &documentType, "TPD", "TSUX", "TSXT", "Tessuma Document" },
        { &oldDocumentType, "TUO", "TMBL", "QTAP", "Tessuma Document - Old Version" },
        { &colorPaletteType, "TUC", "TSUX", "TSXP", "Tessuma Color Palette" },
        { &actorType, "ACT", "TSUX", "TSXA", "Tessuma Actor" },
    };
    // A kind the tape layer registered already for its own reading keeps
    // its row.
    for (const DocumentKind& kind : kinds) {
        const KString extension(kind.extension);
        *kind.field = KFileTypeHandler::hasAssociation(extension)
            ? KFileTypeHandler::getFileTypeID(extension)
            : KFileTypeHandler::makeAssociation(
                extension, KString(kind.creator), KString(kind.type), translate(kind.description));
    }
}

// The command library keeps copies of the settings it reads.
void TumbalApplication::prepareCommands()
{
    TumbalActions& actions = TumbalActions::getTumbalActions();
    actions.setQuitHook(&quitAtPlayEnd);
    actions.setEditingWindowMode(editingWindowMode);
    actions.setHighlightElements(highlightElements);
    KDirectory start = docFolder;
    if (!start.doesExist() && KFileSystem::hasFileSystem())
        start = KFileSystem::getFileSystem().getDocumentsDirectory();
    actions.setDocFolder(start);
    actions.setNewPageSize(KGraphicSize(static_cast<int16_t>(newDocW), static_cast<int16_t>(newDocH)));
}

// The start-up lasts at least the splash time from its beginning; the rest
// is slept through, taking no message meanwhile.
void TumbalApplication::waitForSplashTime(uint32_t StartTime)
{
    const auto elapsed = static_cast<int32_t>(knsGetTicks() - StartTime);
    if (elapsed < splashMilliseconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(splashMilliseconds - elapsed));
}

bool TumbalApplication::postCommandLineRequest()
{
    const PlayerCommandLine::Request request
        = PlayerCommandLine::read(getFileArguments(), getSwitchArguments(), editingWindowMode);
    if (!request.open)
        return false;
    playAfterOpen = request.playAfterOpen;
    quitAtEnd = request.quitAtEnd;
    editingWindowMode = request.windowMode;
    KFileReferencePtr file(new KFileReference(request.document));
    KApplicationEventPtr event(new KApplicationEvent(
        request.type == 4 ? KApplicationEvent::PrintDocuments : KApplicationEvent::OpenDocuments));
    event->setDocument(*file);
    postEvent(*event);
    return true;
}
