/*
 * Runs one turn of the message loop at a time and offers the kernel a few platform services: the
 * splash window, the cursor, opening documents and starting programs. kksProcessNextMessage takes
 * a message, offers it to the accelerator translator, then translates or dispatches it, and
 * finally looks at the pointer and the mailslot. When it may wait, kksSetWakeUpTimer is called
 * first so that a WM_NULL message can end the wait. The kind of timer is chosen on first use and
 * kept from then on.
 */
#include "kernel/win32/KNativeMessagePumpWin32.h"

#include "core/KPath.h"
#include "core/KString.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KApplicationManagers.h"
#include "kernel/KEventQueue.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KMailslotWin32.h"
#include "kernel/win32/KMessageTranslationWin32.h"
#include "kernel/win32/KNativeStartupWin32.h"
#include "kernel/win32/KWindowProcWin32.h"
#include "platform/Cursor.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/Window.h"

namespace {

constexpr uint32_t kMultimediaResolutionLimit = 5;
constexpr uintptr_t kWakeUpTimerID = 1;

bool firstUse = true;
bool useMultimediaTimer = false;
uint32_t timerResolution = 0;
KAcceleratorTranslator acceleratorTranslator = nullptr;

// The one splash window, or null when none is open; opening, closing and changing the text all go
// by it.
platform::WindowHandle splashWindow = nullptr;

KString& splashText()
{
    static KString text;
    return text;
}

platform::WindowHandle toHandle(uintptr_t window) { return reinterpret_cast<platform::WindowHandle>(window); }

// Takes time and position from the message itself, unlike makeMessageRecordWin32, which asks the
// platform for them.
KNativeMessageRecord recordOf(const platform::NativeMessage& m)
{
    KNativeMessageRecord r;
    r.window = reinterpret_cast<uintptr_t>(m.window);
    r.message = m.message;
    r.wParam = m.wParam;
    r.lParam = m.lParam;
    r.time = m.time;
    r.x = m.x;
    r.y = m.y;
    return r;
}

// True when the translator has used the message up; without a translator no message is.
bool translateAccelerator(const platform::NativeMessage& m)
{
    if (!acceleratorTranslator)
        return false;
    return acceleratorTranslator(
        KAcceleratorMessage { reinterpret_cast<uintptr_t>(m.window), m.message, m.wParam, m.lParam });
}

}

void setAcceleratorTranslatorWin32(KAcceleratorTranslator translator) { acceleratorTranslator = translator; }

// Answers whether a message was taken, which is true after each wait. running may be null; it is
// set to false on WM_QUIT and otherwise left alone, so the caller has to start it as true.
bool kksProcessNextMessage(bool mayWait, bool* running, int32_t limit)
{
    platform::NativeMessage m;
    bool taken;
    if (mayWait) {
        // Set before getMessage, which blocks until some message comes; set afterwards, the timer
        // could not limit this wait.
        kksSetWakeUpTimer(limit);
        platform::getMessage(m);
        taken = true;
    } else {
        taken = platform::peekMessage(m, nullptr, true);
    }
    if (taken) {
        // The translator sees the message before translateMessage does. A key used as an
        // accelerator must not make a character message as well, and it is not dispatched below
        // either.
        const bool accelerator = translateAccelerator(m);
        if (!accelerator)
            platform::translateMessage(m);
        if (m.message == platform::WM_APP || (m.message == platform::WM_APP + 1 && !m.window)) {
            // WM_APP+1 without a window: a media player's event posted while
            // the program has no main window.
            // Translated here only: handing it to a window procedure as well
            // would collect its character a second time.
            if (KEvent* event = kksTranslateMessage(recordOf(m)))
                postEvent(*event);
        } else if (m.message == platform::WM_QUIT) {
            // The cast through the signed pointer-sized type keeps negative codes: a posted -1
            // arrives as -1.
            setExitCodeWin32(static_cast<int32_t>(static_cast<intptr_t>(m.wParam)));
            if (running)
                *running = false;
        } else if (m.message != platform::WM_NULL && !accelerator) {
            platform::dispatchMessage(m);
        }
    }
    // Where the input last put the pointer: asking the display on every
    // pass would cost a round trip each time the loop turns.
    const platform::NativePoint where = platform::lastCursorPos();
    // Runs on each pass, also when no message was taken.
    applicationTrackMouse(static_cast<int16_t>(where.x), static_cast<int16_t>(where.y));
    // The mailslot is looked at once in each pass. Its text is posted as the same kind of event,
    // with the same parameter name, as text arriving through WM_APP, so handlers need not tell the
    // two apart.
    if (hasMailslotMessageWin32()) {
        // Empty until the last packet of a text has come.
        const KString text = readMailslotWin32();
        if (!text.isEmpty()) {
            auto* event = new KApplicationEvent(KApplicationEvent::DataReceived);
            event->addParameter(KString(kReceivedDataParameter), *new KVariable(text));
            postEvent(*event);
        }
    }
    return taken;
}

bool kksSetWakeUpTimer(int32_t limit)
{
    // The resolution is asked for once. 0 is raised to 1; values from 1 to 4 choose the multimedia
    // timer, and 5 or more the window timer.
    if (firstUse) {
        timerResolution = platform::wakeUpResolution();
        if (timerResolution <= 1)
            timerResolution = 1;
        useMultimediaTimer = timerResolution < kMultimediaResolutionLimit;
        firstUse = false;
    }
    // Negative limits are treated like 0, that is, as no limit.
    const uint32_t delay = limit > 0 ? static_cast<uint32_t>(limit) : 0;
    if (useMultimediaTimer) {
        // The earlier wake-up is cancelled even when no new one follows, so an old deadline cannot
        // cut the next wait short.
        platform::cancelWakeUp();
        return kksStartMultimediaTimer(static_cast<int32_t>(delay));
    }
    // The window timer belongs to the main window; without one no timer is set and the answer is
    // false. The timer ID is the same each time, so a new delay replaces the running timer instead
    // of adding a second.
    KApplication* application = KApplication::getApplication();
    if (!application || !application->hasMainWindow())
        return false;
    // A window timer repeats; a wait without limit keeps the coarsest one.
    return platform::setTimer(toHandle(application->getMainNativeWindow()), kWakeUpTimerID, delay) != 0;
}

bool kksStartMultimediaTimer(int32_t delay)
{
    if (delay <= 0)
        return false; // refused: the wait lasts until the next message
    return platform::scheduleWakeUp(static_cast<uint32_t>(delay));
}

// Posts a message that does nothing except make getMessage return. Without a main window it goes
// to the thread's queue instead.
void kksMultimediaTimerCallback()
{
    KApplication* application = KApplication::getApplication();
    if (application && application->hasMainWindow())
        platform::postMessage(toHandle(application->getMainNativeWindow()), platform::WM_NULL, 0, 0);
    else
        platform::postThreadMessage(platform::WM_NULL, 0, 0);
}

KEvent* kksTranslateMessage(const KNativeMessageRecord& record) { return translateMessageWin32(record); }

bool kksOpenSplash()
{
    // A second call while the splash is open changes nothing and answers true.
    if (splashWindow)
        return true;
    platform::WindowCreation creation;
    creation.exStyle = platform::WS_EX_TOPMOST;
    creation.className = "SplashWindowClass";
    KApplication* application = KApplication::getApplication();
    if (application)
        creation.title = std::string(application->getName().getText(), application->getName().getLength());
    creation.style = platform::WS_POPUP | platform::WS_VISIBLE | platform::WS_BORDER;
    creation.x = 10;
    creation.y = 10;
    creation.width = 100;
    creation.height = 100;
    platform::WindowHandle window = platform::createWindow(creation);
    if (!window)
        knsFatalError("Could Not Open Splash Window", "kksOpenSplash");
    platform::showWindow(window, platform::SW_SHOW);
    platform::NativeMessage m;
    // Handles the messages already waiting for the splash window, and only those, so it can appear
    // before the main loop turns.
    while (platform::peekMessage(m, window, true))
        platform::dispatchMessage(m);
    splashWindow = window;
    platform::showPaintedNow(window);
    return true;
}

// Does nothing when no splash is open. Clearing the handle lets kksOpenSplash make a new window
// later.
void kksCloseSplash()
{
    if (!splashWindow)
        return;
    platform::destroyWindow(splashWindow);
    splashWindow = nullptr;
}

void kksSetSplashText(const KString& text)
{
    splashText() = text;
    // The text is handed over even without a window, so it may be set before the splash opens.
    // With a window open the redraw is forced at once and does not wait for the message loop.
    setSplashTextWin32(text.getText(), text.getLength());
    if (splashWindow) {
        platform::setWindowText(splashWindow, std::string(text.getText(), text.getLength()));
        platform::redrawWindow(splashWindow, nullptr,
            platform::RDW_INVALIDATE | platform::RDW_INTERNALPAINT | platform::RDW_UPDATENOW);
        platform::showPaintedNow(splashWindow);
    }
}

// The platform keeps a display counter and shows the cursor while it is 0 or more, so one call may
// not be enough. From a counter of 2 the calls give 1, 0 and -1, and the loop stops at -1.
int32_t kksHideCursor()
{
    int32_t count = platform::showCursor(false);
    while (count >= 0)
        count = platform::showCursor(false);
    return count;
}

// The counterpart of kksHideCursor: it raises the counter until it reaches at least 0. From -3 the
// calls give -2, -1 and 0.
int32_t kksShowCursor()
{
    int32_t count = platform::showCursor(true);
    while (count < 0)
        count = platform::showCursor(true);
    return count;
}

bool kksOpenDocument(const KString& path)
{
    KPath parsed;
    // The path is read in its native form and written out again through KPath, then converted from
    // code page 1252 to the UTF-8 that openDocument is given. The answer is true whatever
    // openDocument does.
    parsed.setFromNativeString(path);
    const KString text = parsed.getAsNativeString(1);
    platform::openDocument(platform::cp1252ToUtf8(std::string_view(text.getText(), text.getLength())));
    return true;
}

void kksSendMailslotMessage(const KString& name, const KString& text) { sendMailslotWin32(name, text); }

bool kksLaunchProgram(const KString& program, const KString& document, const KString& arguments)
{
    // Program and document are quoted so that names with spaces stay one argument each; the
    // arguments are left unquoted so that they can be several. Program C:\My Tools\p.exe, document
    // a.txt and arguments /x /y give "C:\My Tools\p.exe" "a.txt" /x /y. An empty document still
    // leaves an empty pair of quotes as the second argument.
    KString line("\"");
    line += program;
    line += "\" \"";
    line += document;
    line += "\" ";
    line += arguments;
    return knsExecute(line);
}

KThing* kksGetLastWindow() { return applicationGetLastWindow(); }
