// From the process start to the first screen: the libraries, the
// localiser, the preferences, the document kinds, the singletons of the
// shell, the document of the command line and the windows.
#include "app/editor/TumbalApplication.h"
#include "app/tape/TumbalTextDefaults.h"

#include "app/document/TumbalActions.h"
#include "app/setup/DamagedSettingsReport.h"
#include "app/setup/ProgramLocalizer.h"
#include "app/editor/NavigationPalette.h"
#include "app/editor/TapePreview.h"
#include "app/editor/ToolPalette.h"
#include "app/editor/TumbalClipboard.h"
#include "app/editor/TumbalWindow.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "core/KPath.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KCursorManager.h"
#include "kernel/KEventQueue.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeOS.h"
#include "kernel/KQuitHook.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "multimedia/KSpeechSupport.h"
#include "speechextras/KLibraryStartup.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "ui/KWindowManager.h"
#include "widgets/KToolsLibrary.h"

#include <cctype>
#include <chrono>
#include <string>
#include <thread>

namespace {

// The display mode is presented for the main window's full-screen layout
// (the mode with a resolution change).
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
    KFileTypeID TumbalApplication::*field;
    const char* extension;
    const char* creator;
    const char* type;
    const char* description;
};

const DocumentKind documentKinds[] = {
    { &TumbalApplication::documentType, "TPD", "TSUX", "TSXT", "Tessuma Document" },
    { &TumbalApplication::oldDocumentType, "TUO", "TMBL", "QTAP", "Tessuma Document - Old Version" },
    { &TumbalApplication::colorPaletteType, "TUC", "TSUX", "TSXP", "Tessuma Color Palette" },
    { &TumbalApplication::actorType, "ACT", "TSUX", "TSXA", "Tessuma Actor" },
};

}

void TumbalApplication::createLocalizer() { installProgramLocalizer(*this); }

void TumbalApplication::startUp()
{
    const uint32_t startTime = knsGetTicks();
    // A test's time limit runs from here, so that a box of the start-up
    // nobody answers cannot keep the program alive.
    startQuitHookFromEnvironment();
    registerLegacyClasses();
    knsSetDisplayChangePermission(&mayChangeDisplay);
    makeLibraries();
    createLocalizer();
    loadPreferences();
    getLocalizer().setLanguage(applicationLanguage);
    applyLanguageToSystem();
    tellDamagedSettings();

    std::string splash = "Kelvaro v" + std::string(getVersionString().getText()) + " ";
    splash += translate("Loading...").getText();
    setSplashText(KString(splash.c_str()));

    // The kernel's localiser is this one; the widget library keeps its own.
    KToolsLibrary::getToolsLibrary().getLocalizer().setLanguage(applicationLanguage);
    KMultiMediaLibrary::getMultiMediaLibrary().registerSoundFileKinds(applicationLanguage);
    KSpeechExtrasLibrary::getSpeechExtrasLibrary().registerFileTypes(applicationLanguage);

    prepareDocFolder();
    // A kind the tape layer registered already for its own reading keeps
    // its row, without a box at every start.
    for (const DocumentKind& kind : documentKinds) {
        const KString extension(kind.extension);
        this->*kind.field = KFileTypeHandler::hasAssociation(extension)
            ? KFileTypeHandler::getFileTypeID(extension)
            : KFileTypeHandler::makeAssociation(
                extension, KString(kind.creator), KString(kind.type), translate(kind.description));
    }

    KMediaManager::getMediaManager().startMediaSupport(
        KMediaManager::MovieSupport | KMediaManager::SoundSupport | KMediaManager::SpeechSupport);
    if (KSpeechSupport::hasSpeechSupport())
        lastUsedVoice = KSpeechSupport::getSpeechSupport().getDefaultVoice();

    buildMenuBar();
    // "Arial" 24, black on white, left aligned; the format handlers change it.
    resetDefaultTextFormat();

    TumbalClipboard::createTumbalClipboard();
    TumbalActions::createTumbalActions();
    TumbalActions::getTumbalActions().setQuitHook(&quitAtPlayEnd);
    ToolPalette::createToolPalette();
    ToolPalette::getToolPalette().open(OpenHidden);

    loadPreferences();
    // A first run's group holds no voice: the voice found above stays.
    if (lastUsedVoice.isEmpty() && KSpeechSupport::hasSpeechSupport())
        lastUsedVoice = KSpeechSupport::getSpeechSupport().getDefaultVoice();

    const bool documentGiven = postCommandLineRequest();
    shareWithCommands();

    TumbalWindow* window = TumbalWindow::existsTumbalWindow() ? &TumbalWindow::getTumbalWindow() : nullptr;
    if (window) {
        TapePtr empty(new Tape());
        empty->setPageWidth(static_cast<int16_t>(newDocW));
        empty->setPageHeight(static_cast<int16_t>(newDocH));
        window->setTape(*empty);
        // Only the two full-screen modes: any other stored number is the
        // window mode, as everywhere else.
        if (editingWindowMode == 1 || editingWindowMode == 2
            || empty->getPageSize().getHeight() == knsGetScreenHeight())
            layoutWindows(true);
    }

    waitForSplashTime(startTime);
    closeSplash();

    if (window) {
        window->show(true);
        window->setUpPage();
        // The page made just now is placed in the full-screen layout too.
        if (fullScreenLayout)
            layoutWindows(true);
    }
    ToolPalette& palette = ToolPalette::getToolPalette();
    palette.show(true);
    palette.toggleFullPalette();
    // Showing the palette activated it; in the full-screen layout the page
    // fills the screen, and its keys (Alt+F4 among them) go to the main
    // window from the start.
    if (window && fullScreenLayout && KWindowManager::hasWindowManager())
        KWindowManager::getWindowManager().bringToFront(*window);
    TapePreview::createTapePreview();
    if (window) {
        // A window entered in the list comes to the front, hidden or not:
        // the one that had the keys gets them back.
        KWindowPtr active;
        const bool hadActive
            = KWindowManager::hasWindowManager() && KWindowManager::getWindowManager().getActiveWindow(active);
        NavigationPalette::createNavigationPalette();
        NavigationPalette::getNavigationPalette().open(OpenHidden);
        if (hadActive)
            KWindowManager::getWindowManager().bringToFront(static_cast<KWindow&>(active.getObject()));
    }
    if (KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().setCursor(0);

    if (!documentGiven
        && !isEventPending(*KApplicationEvent::getStaticClass(), KApplicationEvent::OpenDocuments)
        && !isEventPending(*KApplicationEvent::getStaticClass(), KApplicationEvent::PrintDocuments))
        showStartupDialog();

    if (startedHook)
        startedHook();
}

// The start-up lasts at least the splash time from its beginning; the rest
// is slept through on the steady clock, taking no message meanwhile.
void TumbalApplication::waitForSplashTime(uint32_t StartTime)
{
    const auto elapsed = static_cast<int32_t>(knsGetTicks() - StartTime);
    startUpWork = static_cast<uint32_t>(elapsed);
    if (elapsed < splashMilliseconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(splashMilliseconds - elapsed));
}

void TumbalApplication::prepareDocFolder()
{
    if (docFolder.getPath().getAsNativeString(0).isEmpty() && KFileSystem::hasFileSystem()) {
        KPath path = KFileSystem::getFileSystem().getDocumentsDirectory().getPath();
        path.appendDirectory(translate("Tessuma Projects"));
        docFolder.setPath(path);
    }
    if (!docFolder.getPath().getAsNativeString(0).isEmpty() && !docFolder.doesExist())
        docFolder.create();
}

// Only the first file, and its switches only when it exists.
bool TumbalApplication::postCommandLineRequest()
{
    const KBag& files = getFileArguments();
    if (files.getSize() == 0)
        return false;
    KPath path;
    path.setFromNativeString(static_cast<const KString&>(files.getAt(0)));
    KFileReferencePtr file(new KFileReference(path));
    if (!file->doesExist())
        return false;
    KApplicationEventPtr request(new KApplicationEvent(KApplicationEvent::OpenDocuments));
    request->setDocument(*file);
    const KBag& switches = getSwitchArguments();
    for (int32_t i = 0; i < switches.getSize(); ++i) {
        std::string word = static_cast<const KString&>(switches.getAt(i)).getText();
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (word == "P")
            request->setType(KApplicationEvent::PrintDocuments);
        else if (word == "S")
            playAfterOpen = true;
        else if (word == "Q")
            quitAfterPlay = true;
        else if (word == "B")
            editingWindowMode = 1;
        else if (word == "F")
            editingWindowMode = 2;
        else if (word == "W")
            editingWindowMode = 0;
    }
    postEvent(*request);
    return true;
}
