#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KFlagSet.h"
#include "core/KLocalizer.h"
#include "core/KPlaceholder.h"
#include "core/KString.h"
#include "core/KThingPtr.h"
#include "kernel/KEvent.h"

#include <cstdint>
#include <utility>
#include <vector>

class KActionEvent;
class KApplicationEvent;
class KControlActionEvent;
class KGraphicDevice;
class KGraphicRectangle;
class KIdleWaitBound;
class KKeyEvent;
class KMenuEvent;
class KMouseEvent;
class KWindowEvent;

// Set by the program's main function before it makes the application.
// A switch argument starts with the switch character (or "-") and is one
// letter; a file argument holding spaces is enclosed in quote characters.
extern char switchCharacter;
extern char quoteCharacter;
extern bool showSplashAtStart;

// The program's one application object: its name, command line, main
// window and localiser; it makes and releases the managers, runs the main
// loop and is the last receiver of every event route through its hooks.
// GUI thread only.
class KApplication : public KThing {
    K_DECLARE_CLASS(KApplication)
public:
    enum State : int32_t {
        Constructed = 0,
        Starting = 1,
        Running = 2,
        Quitting = 3,
        Ended = 4,
        BeingDestroyed = 5,
    };
    enum Flag : uint32_t {
        RunningFlag = 1, // the main loop goes on
        ActiveFlag = 2, // the foreground application
        SplashFlag = 4, // the splash window is open
        ToolTipsFlag = 8, // the controls layers show their controls' names as tips
        PollingFlag = 16, // a pass that never blocks is under way
    };

    // Registers the framework's classes and file kinds, makes the event
    // queue and becomes the application object, holding itself.
    KApplication();
    ~KApplication() override;

    static KApplication* getApplication() { return theApplication; }
    static bool hasApplication() { return theApplication != nullptr; }
    // The running application's translation of a built-in English text;
    // the text itself while there is no application or localizer.
    static KString translate(const char* English);
    // Drops the application's hold on itself; the object dies unless
    // someone else holds it. The program calls it once its run is over.
    static void releaseApplication();

    bool handleEvent(KEvent& event) override;
    void idle() override;

    virtual void setLocalizer(KLocalizer& localizer);
    virtual void resetLocalizer();
    // The system's own dialogs and the boxes' buttons follow the
    // localiser's current language ("Fran\xE7ais", "Italiano", "Deutsch";
    // any other is English). False when the system has no translation of
    // its own texts for it.
    bool applyLanguageToSystem();
    // Runs the program: init, start-up hook, the main loop until the
    // platform's quit message, shutdown.
    virtual void run(const KString& mainWindowClassName);

    // Hooks, asked last on their routes; 0 means not handled.
    virtual KEventReturn doAbout(KMenuEvent& event);
    virtual KEventReturn doMenuCommand(KMenuEvent& event);
    virtual KEventReturn doMenuEvent5(KMenuEvent& event);
    virtual KEventReturn doMenuItem(KMenuEvent& event);
    virtual KEventReturn doMenuInit(KMenuEvent& event);
    virtual KEventReturn doMenuEvent2(KMenuEvent& event);
    virtual KEventReturn doMouseEnter(KMouseEvent& event);
    virtual KEventReturn doMouseLeave(KMouseEvent& event);
    virtual KEventReturn doMouseDown(KMouseEvent& event);
    virtual KEventReturn doMouseMove(KMouseEvent& event);
    virtual KEventReturn doMouseStillDown(KMouseEvent& event);
    virtual KEventReturn doMouseUp(KMouseEvent& event);
    virtual KEventReturn doKey(KKeyEvent& event);
    virtual KEventReturn doFocusIn(KKeyEvent& event);
    virtual KEventReturn doFocusOut(KKeyEvent& event);
    virtual KEventReturn doWindowUpdate(KWindowEvent& event);
    virtual KEventReturn doCloseRequest(KWindowEvent& event); // 2: close
    virtual KEventReturn doWindowMoved(KWindowEvent& event);
    virtual KEventReturn doWindowResized(KWindowEvent& event);
    virtual KEventReturn doWindowActivated(KWindowEvent& event);
    virtual KEventReturn doWindowDeactivated(KWindowEvent& event);
    virtual KEventReturn doAction(KActionEvent& event);
    virtual KEventReturn doControlAction(KControlActionEvent& event);
    virtual KEventReturn doDeactivate(KApplicationEvent& event);
    virtual KEventReturn doActivate(KApplicationEvent& event);
    virtual KEventReturn doOpenDocuments(KApplicationEvent& event);
    virtual KEventReturn doPrintDocuments(KApplicationEvent& event);
    virtual KEventReturn doQuitRequest(KApplicationEvent& event); // 2: quit
    virtual KEventReturn doClipboardChanged(KApplicationEvent& event);
    virtual KEventReturn doDataReceived(KApplicationEvent& event);
    virtual void startUp();
    virtual void quit();
    // True when the fatal stop's message has been dealt with.
    virtual bool handleFatalError(const char* caption, const char* text);
    // One printed page, drawn on the printer's device inside the printable
    // rectangle (printer pixels); the printing manager calls it once per
    // page between the page's start and end.
    virtual void printPage(KGraphicDevice& printer, const KGraphicRectangle& printable, int32_t page);

    void setName(const KString& name);
    const KString& getName() const { return name; }
    const KString& getBuildDate() const { return buildDate; }
    const KString& getCommandLine() const { return commandLine; }
    void setCommandLine(const KString& line) { commandLine = line; }
    const KBag& getFileArguments() const { return fileArguments; }
    const KBag& getSwitchArguments() const { return switchArguments; }

    int32_t getState() const { return state; }
    void setState(int32_t S) { state = S; }
    bool isActive() const { return flags.isSet(ActiveFlag); }
    void setActive(bool active);
    bool isRunning() const { return flags.isSet(RunningFlag); }
    const KFlagSet& getFlags() const { return flags; }
    KFlagSet& getFlags() { return flags; }

    // The main window: an object of the class the run was given, a window
    // of the window layer, held from init to shutdown.
    bool hasMainWindow() const { return mainWindow.hasObject(); }
    // Error 18 when there is none.
    KThing& getMainWindow() const { return memberOrPlaceholder<KThing>(mainWindow); }
    // Its native window, 0 while it has none; error 18 when there is no
    // main window.
    uintptr_t getMainNativeWindow() const;
    // Error 92 when a main window exists: that one is closed first.
    virtual void createMainWindow(KClass& mainWindowClass);
    virtual void closeMainWindow();
    // Makes the main window the active native window.
    void activateMainWindow();

    // Error 18 when there is none.
    KLocalizer& getLocalizer() const { return localizer.getObject(); }
    bool hasLocalizer() const { return localizer.hasObject(); }
    bool getLocalizer(KLocalizerPtr& P) const;
    void clearLocalizer();

    // The main loop.
    void runOnce();
    // True when it delivered something: a native message other than a
    // wake-up, input, or posted events.
    bool pumpEvents();
    // Whether the native step may block, and for how long (0: no limit).
    bool getWaitTime(int32_t& limit) const;
    void pollEvents();
    // One pass that first waits, as the main loop does, for a native
    // message, a posted event or the next due timer; for modal waits, which
    // must not spin. It waits even inside a polling pass. False when the
    // pass took the quit message (the main loop then ends as well).
    bool waitAndPollEvents();
    // Answers the position of the task in the list.
    int32_t addIdleTask(KThing& task);
    // As addIdleTask, but the task only bounds the loop's wait by what the
    // bound answers instead of forbidding it; a task listed already takes
    // the bound. The bound must outlive the task's listing.
    int32_t addBoundedIdleTask(KThing& task, const KIdleWaitBound& bound);
    // -1 when the task was not listed.
    int32_t removeIdleTask(KThing& task);
    bool hasIdleTasks() const { return !idleTasks.isEmpty(); }
    const KBag& getIdleTasks() const { return idleTasks; }
    void requestQuit();
    // Posts the platform's quit message; the loop ends when the native step
    // takes it, and the program's exit code is its parameter.
    void postQuitMessage(int32_t exitCode = 0);

    void openSplash();
    void closeSplash();
    void setSplashText(const KString& text);
    void setSplashPosition(int16_t x, int16_t y);

    void setVersion(int16_t major, int16_t minor, int16_t build);
    void setMajorVersion(int16_t V) { majorVersion = V; }
    void setMinorVersion(int16_t V) { minorVersion = V; }
    void setBuildVersion(int16_t V) { buildVersion = V; }
    KString getVersionString() const;

    void activateDesktop();
    void bringToFront();
    // Writes the text to the inbound mailslot of the program of that name.
    void sendMessage(const KString& name, const KString& text);

protected:
    void init(const KString& mainWindowClassName);
    void shutdown();
    void parseCommandLine();
    void setupLocalizer();
    void createManagers();
    void destroyManagers();
    void registerClasses();
    void registerFileTypes();
    void clearFileTypes();
    void unregisterClasses();

private:
    const KIdleWaitBound* idleWaitBoundOf(const KThing& task) const;

    static KApplication* theApplication;

    KLocalizerPtr localizer;
    int32_t state = Constructed;
    KFlagSet flags;
    KBag idleTasks;
    // The listed tasks that bound the wait instead of forbidding it.
    std::vector<std::pair<const KThing*, const KIdleWaitBound*>> idleBounds;
    KString name;
    KString buildDate;
    KThingPtr mainWindow;
    KString commandLine;
    KBag fileArguments;
    KBag switchArguments;
    int16_t majorVersion = 1;
    int16_t minorVersion = 0;
    int16_t buildVersion = 0;
    bool holdsItself = false;
    bool quitReceived = false;
};

K_DECLARE_PTR(KApplication, KThingPtr);
