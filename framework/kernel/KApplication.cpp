/*
 * Runs the program from construction to shutdown. The constructor registers the classes and
 * installs the hooks; run() then goes through init, startUp, the main loop and shutdown. Each turn
 * of the loop is a runOnce: it takes native input, delivers posted events, lets the timer manager
 * fire and calls the idle tasks. getWaitTime decides from the tasks, events and timers whether a
 * pass may block, and for how long. pollEvents, waitAndPollEvents and nestedLoopPass run the same
 * pass from within a handler, so passes can nest; the Busy flags keep a timer pass or task from
 * being entered twice.
 */
#include "kernel/KApplication.h"

#include "core/KFileSystem.h"
#include "kernel/KActionEvent.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KApplicationManagers.h"
#include "kernel/KEventQueue.h"
#include "kernel/KFrameworkRegistration.h"
#include "kernel/KIdleWaitBound.h"
#include "kernel/KKernel.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeOS.h"
#include "kernel/KPreferences.h"
#include "kernel/KTimerManager.h"
#include "kernel/win32/KMailslotWin32.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "kernel/win32/KNativeServicesWin32.h"
#include "kernel/win32/KWindowProcWin32.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/Window.h"

#include <cctype>
#include <string>

K_DEFINE_CLASS(KApplication)

char switchCharacter = '/';
char quoteCharacter = '"';
bool showSplashAtStart = false;

// A plain pointer that holds no reference; the application's hold on itself is noted separately in
// holdsItself.
KApplication* KApplication::theApplication = nullptr;

namespace {

bool fatalErrorHook(const char* caption, const char* text)
{
    KApplication* application = KApplication::getApplication();
    // Without an application the answer is false, so the error does not count as handled.
    return application && application->handleFatalError(caption, text);
}

void pollEventsHook()
{
    if (KApplication* application = KApplication::getApplication())
        application->pollEvents();
}

void removeIdleTaskHook(KThing& task)
{
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(task);
}

// Events posted by a window procedure while the native wait delivered the
// desktop's input end that wait, as they would have kept it from starting.
bool eventsPending() { return hasPendingEvents() && !isNativeDialogOpen(); }

// A foreign Qt loop (a modal dialog, a pop-up menu) is about to block: run
// passes of our own loop while messages are waiting, then bound its wait by
// the next timer.
void nestedLoopPass()
{
    KApplication* application = KApplication::getApplication();
    // During destruction no pass may run, as the event queue and main window are being taken down.
    if (!application || application->getState() >= KApplication::BeingDestroyed)
        return;
    // A handler may release the application during a pass; this keeps it alive until the function
    // is done.
    KApplicationPtr hold(*application);
    application->pollEvents();
    // At least one pass has run by now, so timers and idle tasks had a turn even without messages.
    // The cap keeps a steady stream of messages from holding up the foreign loop for good.
    for (int32_t i = 0; i < 256; ++i) {
        platform::NativeMessage waiting;
        const bool message = platform::peekMessage(waiting, nullptr, false);
        // Events held back by a native dialog do not count, or the loop would use up all its
        // passes without delivering them.
        if (!message && (!hasPendingEvents() || isNativeDialogOpen()))
            break;
        application->pollEvents();
    }
    // When waiting is allowed, a limit of 0 means that nothing is due, so no wake-up is needed.
    int32_t limit = 0;
    if (application->getWaitTime(limit) && limit > 0)
        platform::scheduleWakeUp(static_cast<uint32_t>(limit));
}

// A word is a switch when it is the switch character (or "-") and exactly
// one letter.
bool isSwitchWord(const std::string& word)
{
    // "/p" and "-p" are switches, "/print" and "-1" are not. The cast is needed because isalpha is
    // undefined for negative characters.
    return word.size() == 2 && (word[0] == switchCharacter || word[0] == '-')
        && std::isalpha(static_cast<unsigned char>(word[1]));
}

// Relative file arguments are taken from the folder the program was started
// in, before the program's own folder becomes the current one.
KString resolvedFileArgument(const std::string& word)
{
    if (word.empty() || word[0] == '/')
        return KString(word.c_str());
    std::string folder;
    if (!platform::getCurrentFolder(folder))
        return KString(word.c_str());
    // Only the folder is converted; the word is appended as it came. Started in "/work", "a.txt"
    // becomes "/work/a.txt".
    std::string text = platform::utf8ToCp1252(folder);
    if (text.empty() || text.back() != '/')
        text += '/';
    text += word;
    return KString(text.c_str());
}

}

KApplication::KApplication()
{
    // A new application takes the place of an earlier one. The pointer is cleared first, so that
    // the earlier destructor, if it runs now, does not take itself for the current application.
    // This must come before registerClasses, because that destructor ends by unregistering all
    // classes.
    if (theApplication) {
        KApplication* previous = theApplication;
        theApplication = nullptr;
        if (previous->holdsItself) {
            // Cleared before the count goes down, since the object may be gone afterwards.
            previous->holdsItself = false;
            previous->decReferenceCount();
        }
    }
    theApplication = this;
    // On the heap the application keeps itself alive until releaseApplication. One on the stack
    // must not, as its scope ends it whatever the count.
    if (isOnHeap()) {
        incReferenceCount();
        holdsItself = true;
    }
    flags.resetAll();
    mainWindow.releaseObject();
    name = "KApplication";
    buildDate = "May 21 2012";
    registerClasses();
    registerFileTypes();
    createEventQueue();
    commandLine = knsGetCommandLine();
    setVersion(1, 0, 0);

    KApplicationHooks hooks;
    hooks.handleFatalError = &fatalErrorHook;
    hooks.pollEvents = &pollEventsHook;
    knsSetApplicationHooks(&hooks);
    KTimerManager::setIdleTaskRemover(&removeIdleTaskHook);
    platform::setNestedLoopHook(&nestedLoopPass);
    platform::setPendingWorkCheck(&eventsPending);
}

KApplication::~KApplication()
{
    // Set before anything else, so that nestedLoopPass stays out from here on.
    state = BeingDestroyed;
    // An application that has been replaced must not remove the hooks its successor installed.
    if (theApplication == this) {
        platform::setNestedLoopHook(nullptr);
        platform::setPendingWorkCheck(nullptr);
        KTimerManager::setIdleTaskRemover(nullptr);
        knsSetApplicationHooks(nullptr);
    }
    destroyEventQueue();
    clearFileTypes();
    flags.resetAll();
    // Closed while theApplication is still set, so code run by the closing window can still reach
    // the application.
    closeMainWindow();
    name.makeEmpty();
    if (theApplication == this)
        theApplication = nullptr;
    // Unregistered last: the members' classes are still asked for above.
    unregisterClasses();
}

void KApplication::releaseApplication()
{
    KApplication* application = theApplication;
    if (!application)
        return;
    // Without a reference of its own, only the pointer is dropped; whoever owns the object ends
    // it.
    if (!application->holdsItself) {
        theApplication = nullptr;
        return;
    }
    // theApplication stays set here: the destructor needs it to recognise itself as the current
    // one and remove the hooks.
    application->holdsItself = false;
    application->decReferenceCount();
}

bool KApplication::handleEvent(KEvent& event)
{
    (void)event;
    return false;
}

void KApplication::idle() { }

void KApplication::setLocalizer(KLocalizer& L) { localizer.setObject(L); }

void KApplication::resetLocalizer() { localizer.releaseObject(); }

bool KApplication::applyLanguageToSystem()
{
    const KString language = hasLocalizer() ? getLocalizer().getLanguage() : KString("English");
    // Stays "en" for English, for a missing localizer and for a language not listed below.
    const char* code = "en";
    // The literal is split because a hexadecimal escape takes in every hex digit that follows:
    // unsplit, the "a" would become part of it.
    if (language == KString("Fran\xE7"
                            "ais"))
        code = "fr";
    else if (language == KString("Italiano"))
        code = "it";
    else if (language == KString("Deutsch"))
        code = "de";
    const KString ok = translate("OK"), cancel = translate("Cancel"), yes = translate("Yes"), no = translate("No");
    knsSetBoxButtonTexts(ok.getText(), cancel.getText(), yes.getText(), no.getText());
    return knsSetSystemLanguage(code);
}

KString KApplication::translate(const char* English)
{
    KLocalizerPtr localizer;
    // Without an application or localizer the text comes back untranslated, so this can be called
    // at any time.
    if (!theApplication || !theApplication->getLocalizer(localizer))
        return KString(English);
    return localizer->translate(KString(English));
}

bool KApplication::getLocalizer(KLocalizerPtr& P) const
{
    // Emptied first, so that on false the caller does not keep an earlier localizer.
    P.releaseObject();
    if (!localizer.hasObject())
        return false;
    P.setObject(localizer);
    return true;
}

void KApplication::clearLocalizer()
{
    // The object stays and only its contents go, which everyone sharing it notices; resetLocalizer
    // merely lets go of it.
    if (localizer.hasObject())
        localizer->removeAll();
}

void KApplication::setName(const KString& N)
{
    createMailslotWin32(N);
    name = N;
    // Every preference group is stored under the application's name.
    KPreferences::setApplicationName(N);
}

void KApplication::setActive(bool active)
{
    if (active)
        flags.set(ActiveFlag);
    else
        flags.reset(ActiveFlag);
}

// --- running ---------------------------------------------------------

void KApplication::run(const KString& mainWindowClassName)
{
    KApplicationPtr hold;
    // Keeps the application alive to the end of run even if a handler releases it. One on the
    // stack is left out, as its life does not hang on the count.
    if (isOnHeap())
        hold.setObject(*this);
    init(mainWindowClassName);
    state = Starting;
    startUp();
    closeSplash();
    applicationSetArrowCursor();
    // A quit message taken by a pass of the start-up (a dialog keeping the
    // program responsive) must still end the run.
    if (!quitReceived)
        flags.set(RunningFlag);
    state = Running;
    // The flag is looked at between passes only, so the pass that takes the quit message still
    // delivers its events and runs its tasks. After a quit during start-up the loop is not
    // entered, but shutdown runs all the same.
    while (flags.isSet(RunningFlag))
        runOnce();
    shutdown();
}

void KApplication::init(const KString& mainWindowClassName)
{
    parseCommandLine();
    setupLocalizer();
    // Comes before the main window, which is made and opened next; shutdown likewise closes the
    // window before this manager goes.
    applicationCreateWindowManager();
    // A class that is not registered is reported by the registry.
    if (KClass* mainWindowClass = KClass::findClass(mainWindowClassName.getText()))
        createMainWindow(*mainWindowClass);
    if (showSplashAtStart)
        openSplash();
    createManagers();
    // Posted, not handled at once: it waits in the event queue until a pass processes events, by
    // which time init has created the managers.
    if (applicationImportClipboard())
        postEvent(*new KApplicationEvent(KApplicationEvent::ClipboardChanged));
    flags.set(ActiveFlag);
    // The native queue comes alive at its first use; a modal loop of the
    // start-up hook must already find our nested passes in place.
    platform::NativeMessage waiting;
    platform::peekMessage(waiting, nullptr, false);
}

void KApplication::shutdown()
{
    state = Quitting;
    // The program's own hook runs while its window, managers and tasks are all still there.
    quit();
    state = Ended;
    // Done before destroyManagers takes down the clipboard manager.
    applicationExportClipboard();
    applicationClearKeyboardFocus();
    applicationCloseOtherWindows();
    knsRestoreScreenSettings();
    idleTasks.removeAll();
    // The bounds are plain pointers to tasks, so they must not outlast the list that held those.
    idleBounds.clear();
    destroyManagers();
    closeMainWindow();
    applicationDestroyWindowManager();
    clearLocalizer();
}

void KApplication::parseCommandLine()
{
    // Emptied so that parsing again does not list the arguments twice.
    fileArguments.removeAll();
    switchArguments.removeAll();
    const std::string line(commandLine.getText(), static_cast<size_t>(commandLine.getLength()));
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < line.size() && line[i] == ' ')
            ++i;
    };
    // Started in "/work", the line /p "my file.txt" -- -x gives the switch "p" and the files
    // "/work/my file.txt" and "/work/-x".
    skipSpaces();
    // After a word "--" every word is a file, whatever it starts with.
    bool onlyFiles = false;
    while (i < line.size()) {
        if (line[i] == quoteCharacter) {
            // A quoted word is a file even if it looks like a switch. Without a closing quote it
            // runs to the end of the line, and an empty pair of quotes adds nothing.
            const size_t close = line.find(quoteCharacter, i + 1);
            const size_t end = close == std::string::npos ? line.size() : close;
            const std::string word = line.substr(i + 1, end - i - 1);
            if (!word.empty())
                fileArguments.append(*new KString(resolvedFileArgument(word)));
            i = close == std::string::npos ? line.size() : close + 1;
        } else {
            // Quotes count only at the start of a word: a"b c" is split at the space into two
            // words.
            size_t end = line.find(' ', i);
            if (end == std::string::npos)
                end = line.size();
            const std::string word = line.substr(i, end - i);
            if (!onlyFiles && word == "--")
                onlyFiles = true;
            else if (!onlyFiles && isSwitchWord(word))
                switchArguments.append(*new KString(word.substr(1).c_str()));
            else
                fileArguments.append(*new KString(resolvedFileArgument(word)));
            i = end;
        }
        skipSpaces();
    }
}

void KApplication::setupLocalizer()
{
    KLocalizerPtr L(new KLocalizer());
    setLocalizer(*L);
    setUpFrameworkLocalizer(*L);
}

void KApplication::createManagers()
{
    // A timer manager or file system made earlier is kept, yet destroyManagers takes it down like
    // one made here.
    if (!KTimerManager::hasTimerManager())
        KTimerManager::createTimerManager();
    if (!KFileSystem::hasFileSystem())
        KFileSystem::createFileSystem();
    applicationCreateMenuManager();
    applicationCreatePrintingManager();
    applicationCreateClipboardManager();
    applicationCreateCursorManager();
    applicationCreateKeyboardManager();
    applicationCreateDialogHandler();
}

void KApplication::destroyManagers()
{
    // Roughly the reverse of createManagers: the dialog handler goes first, and the timer manager
    // outlives all the others.
    applicationDestroyDialogHandler();
    applicationDestroyCursorManager();
    applicationReleaseKeyboardManager();
    applicationDestroyClipboardManager();
    applicationDestroyPrintingManager();
    applicationDestroyMenuManager();
    KFileSystem::destroyFileSystem();
    KTimerManager::destroyTimerManager();
}

void KApplication::runOnce()
{
    const bool delivered = pumpEvents();
    if (KTimerManager::hasTimerManager()) {
        KTimerManagerPtr manager(KTimerManager::getTimerManager());
        if (delivered)
            manager->noteActivity();
        // Busy means the manager's idle call is already on the stack, as when a timer's handler
        // polls events. Firing is skipped then, and getWaitTime goes by the same flag.
        if (!manager->isFlagSet(KThing::Busy)) {
            manager->setFlags(KThing::Busy);
            manager->idle();
            manager->resetFlags(KThing::Busy);
        }
    }
    // Counted afresh at each step: a task may add or remove tasks.
    for (int16_t i = 0; i < idleTasks.getSize(); ++i) {
        if (!idleTasks.hasObjectAt(i))
            continue;
        KThing& task = idleTasks[i];
        // This pass was started from within the task's own idle call.
        if (task.isFlagSet(KThing::Busy))
            continue;
        // The task may remove itself while idle, but the flag still has to be reset on it
        // afterwards.
        KThingPtr hold(task);
        task.setFlags(KThing::Busy);
        task.idle();
        task.resetFlags(KThing::Busy);
        // The timer manager listed as a task only fires timers, which count
        // for themselves.
        if (KTimerManager::hasTimerManager() && &task != &KTimerManager::getTimerManager())
            KTimerManager::getTimerManager().noteActivity();
    }
}

bool KApplication::pumpEvents()
{
    int32_t limit = 0;
    // Asked before the message is taken, since the native call needs to know up front whether it
    // may block and for how long.
    const bool mayWait = getWaitTime(limit);
    bool running = true;
    // Compared with the count after processEvents to tell whether this pass delivered anything.
    const uint32_t deliveries = platform::deliveryCount();
    kksProcessNextMessage(mayWait, &running, limit);
    if (!running) {
        flags.reset(RunningFlag);
        // Kept apart from RunningFlag, which is not set yet during start-up: run would otherwise
        // set it afterwards and lose the quit.
        quitReceived = true;
    }
    // Asked before processEvents, which may empty the queue and with it the evidence of activity.
    const bool events = eventsPending();
    processEvents();
    return events || platform::deliveryCount() != deliveries;
}

bool KApplication::getWaitTime(int32_t& limit) const
{
    // False means a pass must not block. True with limit 0 allows a wait without end, true with a
    // positive limit one of at most that many ticks.
    limit = 0;
    // A task whose own idle call is on the stack (a modal wait inside it)
    // cannot run again until that returns, so it cannot keep us awake. A
    // bounded task only shortens the wait to its next call.
    int32_t bound = -1;
    for (int32_t i = 0; i < idleTasks.getSize(); ++i) {
        if (!idleTasks.hasObjectAt(i) || idleTasks[i].isFlagSet(KThing::Busy))
            continue;
        const KIdleWaitBound* b = idleWaitBoundOf(idleTasks[i]);
        // A task without a bound wants to be called continually, so one such task keeps the loop
        // from waiting.
        if (!b)
            return false;
        const int32_t l = b->getIdleWaitLimit();
        // A bound of 0 asks for the next call at once, a negative one sets no limit. Of the
        // positive ones the smallest counts: 50, -1 and 20 give 20.
        if (l == 0)
            return false;
        if (l > 0 && (bound < 0 || l < bound))
            bound = l;
    }
    // pollEvents is called from running code and has to come back without blocking.
    if (flags.isSet(PollingFlag))
        return false;
    // Events held back while a system dialog is open cannot end a wait.
    if (hasPendingEvents() && !isNativeDialogOpen())
        return false;
    limit = bound > 0 ? bound : 0;
    if (!KTimerManager::hasTimerManager())
        return true;
    // Likewise no timer fires while the manager's firing pass is on the
    // stack (a dialog run from a timer's handler): none can end the wait.
    const KTimerManager& timers = KTimerManager::getTimerManager();
    if (timers.getTimerCount() == 0 || timers.isFlagSet(KThing::Busy))
        return true;
    // A timer is due once more than its period has passed: one tick after
    // its next due time. Until then the wait is bounded, never spun.
    const int32_t d = static_cast<int32_t>(timers.getNextDueTime() - knsGetTicks());
    // The timer is overdue and should fire in this very pass.
    if (d < 0)
        return false;
    // A limit of 0 still means no limit here, so it gives way to any timer. With limit 20 and d =
    // 9 the wait is 10; with d = 0 it is 1, not 0, which would mean waiting without end.
    if (limit == 0 || d + 1 < limit)
        limit = d + 1;
    return true;
}

const KIdleWaitBound* KApplication::idleWaitBoundOf(const KThing& task) const
{
    // Found by address. A task added by addIdleTask alone has no entry, which getWaitTime takes as
    // a wish to run continually.
    for (const auto& entry : idleBounds)
        if (entry.first == &task)
            return entry.second;
    return nullptr;
}

void KApplication::pollEvents()
{
    // Only the outermost call clears the flag; an inner one would otherwise let the rest of the
    // outer pass block.
    const bool nested = flags.isSet(PollingFlag);
    flags.set(PollingFlag);
    runOnce();
    if (!nested)
        flags.reset(PollingFlag);
}

bool KApplication::waitAndPollEvents()
{
    const bool polling = flags.isSet(PollingFlag);
    // The counterpart of pollEvents: the flag is lifted for one pass so that it may block, and put
    // back afterwards.
    flags.reset(PollingFlag);
    const bool quitBefore = quitReceived;
    // Cleared for the pass to see whether a quit arrives during it, then merged with the earlier
    // value. If a quit had come before and none comes now, the answer is true and quitReceived is
    // true again.
    quitReceived = false;
    runOnce();
    const bool quitTaken = quitReceived;
    quitReceived = quitBefore || quitTaken;
    if (polling)
        flags.set(PollingFlag);
    return !quitTaken;
}

int32_t KApplication::addIdleTask(KThing& task)
{
    int32_t position = 0;
    // A task is listed once; adding it again just answers its position.
    if (idleTasks.has(task, &position))
        return position;
    idleTasks.append(task);
    return idleTasks.getSize() - 1;
}

int32_t KApplication::addBoundedIdleTask(KThing& task, const KIdleWaitBound& bound)
{
    bool known = false;
    for (auto& entry : idleBounds)
        if (entry.first == &task) {
            // A later bound replaces the earlier one. Only its address is kept, so the bound has
            // to live until the task is removed.
            entry.second = &bound;
            known = true;
        }
    if (!known)
        idleBounds.emplace_back(&task, &bound);
    return addIdleTask(task);
}

int32_t KApplication::removeIdleTask(KThing& task)
{
    // The bound goes even when the task turns out not to be listed, so no entry is left pointing
    // to a task that may be gone.
    for (size_t i = 0; i < idleBounds.size(); ++i)
        if (idleBounds[i].first == &task) {
            idleBounds.erase(idleBounds.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    int32_t position = 0;
    if (!idleTasks.has(task, &position))
        return -1;
    idleTasks.removeAt(position);
    return position;
}

// Goes through our own event queue and leaves RunningFlag alone. postQuitMessage instead sends a
// native quit message, which pumpEvents turns into the end of the run.
void KApplication::requestQuit() { postEvent(*new KApplicationEvent(KApplicationEvent::QuitRequested)); }

void KApplication::postQuitMessage(int32_t exitCode) { platform::postQuitMessage(exitCode); }

// --- main window -----------------------------------------------------

uintptr_t KApplication::getMainNativeWindow() const
{
    if (!mainWindow.hasObject()) {
        reportError(18, "KThing& KThingPtr::getObject() const");
        return 0;
    }
    return applicationNativeWindowOf(mainWindow.getObject());
}

void KApplication::createMainWindow(KClass& mainWindowClass)
{
    // A second main window is reported as error 92, but creation goes on after the first one is
    // closed.
    if (mainWindow.hasObject()) {
        reportError(92, "void KApplication::createMainWindow(KClass& MainWindowClass)");
        closeMainWindow();
    }
    KThing* window = mainWindowClass.createObject();
    if (!window)
        return;
    // Set before the window is opened, so code run by the opening already finds it as the main
    // window.
    mainWindow.setObject(*window);
    applicationShowMenuBar(*window, true);
    // Made but hidden: the program's start-up shows it.
    applicationOpenWindow(*window, 1);
}

void KApplication::closeMainWindow()
{
    if (!mainWindow.hasObject())
        return;
    // Closed while it is still the main window, then let go.
    KThingPtr window(mainWindow);
    applicationCloseWindow(*window);
    mainWindow.releaseObject();
}

void KApplication::activateMainWindow()
{
    if (!mainWindow.hasObject())
        return;
    if (const uintptr_t window = getMainNativeWindow())
        platform::setActiveWindow(reinterpret_cast<platform::WindowHandle>(window));
}

// --- splash ----------------------------------------------------------

void KApplication::openSplash()
{
    // The flag is set only when the splash really opened, so closeSplash and setSplashText do
    // nothing after a failure.
    if (!flags.isSet(SplashFlag) && kksOpenSplash())
        flags.set(SplashFlag);
}

void KApplication::closeSplash()
{
    if (!flags.isSet(SplashFlag))
        return;
    kksCloseSplash();
    flags.reset(SplashFlag);
}

void KApplication::setSplashText(const KString& text)
{
    if (flags.isSet(SplashFlag))
        kksSetSplashText(text);
}

void KApplication::setSplashPosition(int16_t x, int16_t y) { setSplashTextPositionWin32(x, y); }

// --- version and the desktop -----------------------------------------

void KApplication::setVersion(int16_t major, int16_t minor, int16_t build)
{
    majorVersion = major;
    minorVersion = minor;
    buildVersion = build;
}

KString KApplication::getVersionString() const
{
    const std::string text = std::to_string(majorVersion) + "." + std::to_string(minorVersion) + "."
        + std::to_string(buildVersion);
    return KString(text.c_str());
}

void KApplication::activateDesktop() { knsActivateDesktop(); }

void KApplication::bringToFront() { knsBringApplicationToFront(); }

void KApplication::sendMessage(const KString& name, const KString& text) { kksSendMailslotMessage(name, text); }

// --- registration ----------------------------------------------------

void KApplication::registerClasses() { registerFrameworkClasses(); }

void KApplication::registerFileTypes() { registerFrameworkFileTypes(); }

void KApplication::clearFileTypes() { clearFrameworkFileTypes(); }

void KApplication::unregisterClasses() { KClass::unregisterAll(); }

// --- hooks -----------------------------------------------------------

KEventReturn KApplication::doAbout(KMenuEvent&)
{
    knsAlert(name, buildDate);
    return 0;
}
// The event hooks from here on do nothing and answer 0, except doCloseRequest and doQuitRequest,
// which answer 2. A program's class overrides the ones it needs.
KEventReturn KApplication::doMenuCommand(KMenuEvent&) { return 0; }
KEventReturn KApplication::doMenuEvent5(KMenuEvent&) { return 0; }
KEventReturn KApplication::doMenuItem(KMenuEvent&) { return 0; }
KEventReturn KApplication::doMenuInit(KMenuEvent&) { return 0; }
KEventReturn KApplication::doMenuEvent2(KMenuEvent&) { return 0; }
KEventReturn KApplication::doMouseEnter(KMouseEvent&) { return 0; }
KEventReturn KApplication::doMouseLeave(KMouseEvent&) { return 0; }
KEventReturn KApplication::doMouseDown(KMouseEvent&) { return 0; }
KEventReturn KApplication::doMouseMove(KMouseEvent&) { return 0; }
KEventReturn KApplication::doMouseStillDown(KMouseEvent&) { return 0; }
KEventReturn KApplication::doMouseUp(KMouseEvent&) { return 0; }
KEventReturn KApplication::doKey(KKeyEvent&) { return 0; }
KEventReturn KApplication::doFocusIn(KKeyEvent&) { return 0; }
KEventReturn KApplication::doFocusOut(KKeyEvent&) { return 0; }
KEventReturn KApplication::doWindowUpdate(KWindowEvent&) { return 0; }
KEventReturn KApplication::doCloseRequest(KWindowEvent&) { return 2; }
KEventReturn KApplication::doWindowMoved(KWindowEvent&) { return 0; }
KEventReturn KApplication::doWindowResized(KWindowEvent&) { return 0; }
KEventReturn KApplication::doWindowActivated(KWindowEvent&) { return 0; }
KEventReturn KApplication::doWindowDeactivated(KWindowEvent&) { return 0; }
KEventReturn KApplication::doAction(KActionEvent&) { return 0; }
KEventReturn KApplication::doControlAction(KControlActionEvent&) { return 0; }
KEventReturn KApplication::doDeactivate(KApplicationEvent&) { return 0; }
KEventReturn KApplication::doActivate(KApplicationEvent&) { return 0; }
KEventReturn KApplication::doOpenDocuments(KApplicationEvent&) { return 0; }
KEventReturn KApplication::doPrintDocuments(KApplicationEvent&) { return 0; }
KEventReturn KApplication::doQuitRequest(KApplicationEvent&) { return 2; }
KEventReturn KApplication::doClipboardChanged(KApplicationEvent&) { return 0; }
KEventReturn KApplication::doDataReceived(KApplicationEvent&) { return 0; }
// Called by run after init, so the main window's creation and the managers' are already behind it,
// but before the main loop starts.
void KApplication::startUp() { }
void KApplication::quit() { }
// False tells fatalErrorHook that the application did not deal with the error.
bool KApplication::handleFatalError(const char*, const char*) { return false; }
void KApplication::printPage(KGraphicDevice&, const KGraphicRectangle&, int32_t) { }
