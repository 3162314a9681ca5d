/*
 * Holds the player's application object together: it registers the classes, builds the menu bar,
 * opens documents that arrive as events and takes things down at quit. The project and its
 * playback are reached through the shared TumbalActions object, which need not exist, so
 * hasProject, doOpenDocuments and quit test for it first. The window is likewise looked up when
 * needed and may be null. Speech settings are kept here and passed on to TumbalSpeech at each
 * change.
 */
#include "TumbalApplication.h"

#include "AnimMenu.h"
#include "FileMenu.h"
#include "TumbalWindow.h"
#include "app/dialogs/AdvancedPrefsDialog.h"
#include "app/dialogs/TumbalAboutDialog.h"
#include "SetupDialog.h"
#include "app/document/TumbalActions.h"
#include "app/document/TumbalProject.h"
#include "app/legacy/LegacyClassTable.h"
#include "app/setup/ProgramClasses.h"
#include "app/setup/RegisteredAboutBox.h"
#include "app/tape/TumbalMovie.h"
#include "app/tape/TumbalSpeech.h"
#include "core/KClass.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KPath.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeOS.h"
#include "speechextras/KLibraryStartup.h"
#include "ui/KMenuBar.h"
#include "widgets/KAboutDialog.h"
#include "ui/KMenuManager.h"

K_DEFINE_CLASS(TumbalApplication)

namespace {

using Binder = KClass* (*)(const char*, KClass*, int32_t);

// One class to register: binder receives the name, the parent's class object and the version.
struct ClassRow {
    const char* name;
    const char* parent;
    int32_t version;
    Binder binder;
};

// The player's own classes, each parent before its subclasses; the story's
// classes are registerProgramClasses' to register. The editor's other
// classes (its menus, element dialogs, palettes, clipboard, media publisher
// and sprite editing) are not the player's.
const ClassRow playerClasses[] = {
    { "TumbalApplication", "KApplication", 1, &TumbalApplication::registerClass },
    { "TumbalWindow", "KWindow", 1, &TumbalWindow::registerClass },
    { "FileMenu", "KMenu", 1, &FileMenu::registerClass },
    { "AnimMenu", "KMenu", 1, &AnimMenu::registerClass },
    { "SetupDialog", "KDialog", 1, &SetupDialog::registerClass },
    { "AdvancedPrefsDialog", "KDialog", 1, &AdvancedPrefsDialog::registerClass },
    { "ZAboutDialog", "KDialog", 2, &ZAboutDialog::registerClass },
    { "TumbalAboutDialog", "ZAboutDialog", 1, &TumbalAboutDialog::registerClass },
};


}

TumbalApplication::TumbalApplication()
{
    KPath palette;
    palette.appendDirectory(KString("Color Palettes"));
    palette.setFileName(KString("Varnel Colors"));
    palette.setExtension(KString("TUC"));
    defaultColorPalette = palette.getAsNativeString(0);
    applicationLanguage = KString("English_KV");
    setName("Kelvaro 3");
    setVersion(3, 3, 4);
    // Controls show their names as tips, as in the editor.
    getFlags().set(ToolTipsFlag);
    // The player writes only its settings: no folder of the user's is made.
    KFileSystem::setMakesSpecialFolders(false);
    // A new application is a new run: nothing told yet.
    TumbalSpeech::resetMissingEngineReport();
    TumbalMovie::resetMissingEngineReport();
    // This runs before registerClasses, which skips names already registered, so a class
    // registered here keeps that registration.
    registerProgramClasses();
    registerClasses();
}

// The setting is static and outlives this object, so the constructor's change is turned back here.
TumbalApplication::~TumbalApplication() { KFileSystem::setMakesSpecialFolders(true); }

TumbalApplication* TumbalApplication::getPlayerApplication()
{
    // The cast gives null both without an application and with one of another class.
    return dynamic_cast<TumbalApplication*>(KApplication::getApplication());
}

// Classes registered already (a test registering some itself, a second
// application in one run) are left as they are.
void TumbalApplication::registerClasses()
{
    for (const ClassRow& row : playerClasses) {
        if (KClass::isRegistered(row.name))
            continue;
        // The parent is looked up by name at this moment: TumbalAboutDialog finds ZAboutDialog
        // because the row above has been handled. A parent that is not registered is passed as
        // null.
        row.binder(row.name, KClass::isRegistered(row.parent) ? KClass::findClass(row.parent) : nullptr,
            row.version);
    }
}

void TumbalApplication::registerLegacyClasses()
{
    registerLegacyClassTable();
}

bool TumbalApplication::hasProject() const
{
    // The existence test comes first, so that the question can also be asked before the actions
    // object is made or after quit has destroyed it.
    return TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().hasProject();
}

// This makes no test of its own; callers ask hasProject first.
TumbalProject& TumbalApplication::getProject() const { return TumbalActions::getTumbalActions().getProject(); }

void TumbalApplication::setSpeechSpeed(int16_t S)
{
    speechSpeed = S;
    // Speed and custom flag are shared as a pair, so the member is set first and goes out with the
    // other's current value.
    TumbalSpeech::shareSpeedSettings(speechSpeed, customSpeechSpeed);
}

void TumbalApplication::setCustomSpeechSpeed(bool B)
{
    customSpeechSpeed = B;
    TumbalSpeech::shareSpeedSettings(speechSpeed, customSpeechSpeed);
}

void TumbalApplication::setChildMode(bool B)
{
    childMode = B;
    KMenuBar* bar = KMenuManager::findInstalledMenuBar();
    if (!bar)
        return;
    // Menu titles are compared in the current language, so the searched title is translated too.
    const KString title = translate("Actors");
    const KBag& menus = bar->getMenus();
    for (int32_t i = 0; i < menus.getSize(); ++i) {
        auto* menu = dynamic_cast<KMenu*>(&menus.getAt(i));
        if (menu && menu->getTitle() == title) {
            if (B)
                menu->disable();
            else
                menu->enable(true);
        }
    }
}

void TumbalApplication::createMenuBar()
{
    if (!KMenuManager::hasMenuManager())
        return;
    KMenuBarPtr bar(new KMenuBar());
    FileMenuPtr file(new FileMenu());
    bar->append(*file);
    bar->appendExitItem(*file, true);
    AnimMenuPtr anim(new AnimMenu());
    bar->append(*anim);
    bar->showHelpMenu();
    bar->createHelpMenu(translate("About Tessuma Player") + "...");
    // Installed last, once the file, animation and help menus are in the bar.
    KMenuManager::getMenuManager().installMenuBar(*bar);
}

KEventReturn TumbalApplication::doAbout(KMenuEvent&)
{
    showAboutBox();
    return 1;
}

// The framework's about box, as in the editor.
void TumbalApplication::showAboutBox()
{
    KAboutDialogPtr about = makeRegisteredAboutBox();
    if (!about.hasObject()) {
        reportError(18, "Unregistered Class");
        return;
    }
    about->setTitle(translate("About Tessuma Player"));
    about->setPictureNumber(257);
    const KString empty;
    for (int i = 0; i < 6; ++i)
        about->addCreditLine(empty);
    about->addCreditLine(translate("Tessuma") + " v" + getVersionString());
    // These are the date and time at which this source file was compiled, so a change elsewhere in
    // the program need not alter them.
    about->addCreditLine(KString("(") + __DATE__ + " " + __TIME__ + ")");
    about->addCreditLine(empty);
    about->addCreditLine(translate("Many thanks to all teachers and therapists involved in the project"));
    // Open, the window list holds it; the application keeps nothing.
    about->open(OpenAndShow);
}

KEventReturn TumbalApplication::doOpenDocuments(KApplicationEvent& Event)
{
    if (!Event.hasDocument() || !TumbalActions::existsTumbalActions())
        return 1;
    KFileReferencePtr file(new KFileReference(Event.getDocument().getPath()));
    TumbalActions& actions = TumbalActions::getTumbalActions();
    // A story playing is stopped without ending its play, which could quit.
    if (actions.hasProject() && actions.getProject().hasTape()) {
        actions.getProject().getTape().stop();
        if (TumbalWindow* window = TumbalWindow::getPlayerWindow())
            window->leavePlayState();
    }
    // The old story is already stopped here. When the opening fails, the window is not told to
    // show a project and nothing is played.
    if (!actions.openProject(*file))
        return 1;
    if (TumbalWindow* window = TumbalWindow::getPlayerWindow())
        window->showProject();
    if (playAfterOpen)
        actions.play(false, false, quitAtEnd);
    return 1;
}

void TumbalApplication::quit()
{
    // Saved first, before any part of the application is taken down.
    savePreferences();
    TumbalWindow* window = TumbalWindow::getPlayerWindow();
    // The window lets go of the commands before the actions object is destroyed, so that it is not
    // left attached to an object that is gone.
    if (window && TumbalActions::existsTumbalActions())
        window->detachFromCommands();
    TumbalActions::destroyTumbalActions();
    endLibraries();
    knsRestoreScreenSettings();
    knsSetDisplayChangePermission(nullptr);
    // The window closes last, after the screen settings are restored. It may have been closed
    // already, hence the test.
    if (window && window->isOpen())
        window->close();
}
