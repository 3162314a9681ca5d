/*
 * Supplies a main window class backed by a bare native window, so that the kernel can open, close
 * and query a main window through hooks. testMainWindowClass installs the hooks and registers the
 * class; open then creates the native window and close destroys it. Messages arrive in proc, which
 * turns a close into a quit request, sends the others it can translate as events, and then leaves
 * them to the default procedure.
 */
#include "TestMainWindow.h"

#include "kernel/KApplication.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KApplicationManagers.h"
#include "kernel/KEventQueue.h"
#include "kernel/win32/KMessageTranslationWin32.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace {

constexpr const char* kClassName = "KTestMainWindow";
constexpr const char* kNativeClassName = "KTestMainWindowClass";

platform::LResult proc(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam)
{
    KApplication* application = KApplication::getApplication();
    if (application && message == platform::WM_CLOSE) {
        // Keeps the application referenced while its hook runs and until the quit message is
        // posted.
        KApplicationPtr hold(*application);
        KApplicationEventPtr request(new KApplicationEvent(KApplicationEvent::QuitRequested));
        if (application->doQuitRequest(*request) == 2) {
            platform::showWindow(window, platform::SW_HIDE);
            application->postQuitMessage();
        }
        // Returning without the default procedure matters: its answer to WM_CLOSE is to destroy
        // the window, even when the request was refused.
        return 0;
    }
    // WM_APP itself skips translation and goes straight to the default procedure.
    if (application && message != platform::WM_APP) {
        // A message may translate to no event; it then gets the default handling alone.
        if (KEvent* event = kksTranslateMessage(makeMessageRecordWin32(window, message, wParam, lParam)))
            sendEvent(*event);
    }
    return platform::defaultWindowProc(window, message, wParam, lParam);
}

class TestMainWindow : public KThing {
public:
    ~TestMainWindow() override
    {
        // Covers an object destroyed without close having run.
        if (native)
            platform::destroyWindow(native);
    }
    platform::WindowHandle native = nullptr;
};

KThing* create() { return new TestMainWindow(); }

TestMainWindow& windowOf(const KThing& T)
{
    return const_cast<TestMainWindow&>(static_cast<const TestMainWindow&>(T));
}

void open(KThing& T, int32_t)
{
    // The native class outlives the window, so a later open finds it registered and must not
    // register it again.
    if (!platform::isWindowClassRegistered(kNativeClassName)) {
        platform::WindowClassInfo info;
        info.name = kNativeClassName;
        info.proc = &proc;
        platform::registerWindowClass(info);
    }
    platform::WindowCreation creation;
    creation.className = kNativeClassName;
    // WS_VISIBLE is absent, so the window starts hidden.
    creation.style = platform::WS_OVERLAPPED | platform::WS_CAPTION | platform::WS_SYSMENU;
    creation.width = 400;
    creation.height = 300;
    windowOf(T).native = platform::createWindow(creation);
}

void close(KThing& T)
{
    TestMainWindow& W = windowOf(T);
    if (W.native)
        platform::destroyWindow(W.native);
    // Cleared so that the destructor or a second close does not destroy the same handle again.
    W.native = nullptr;
}

uintptr_t nativeWindow(const KThing& T) { return reinterpret_cast<uintptr_t>(windowOf(T).native); }

}

KClass& testMainWindowClass()
{
    KMainWindowHooks hooks;
    hooks.open = &open;
    hooks.close = &close;
    hooks.nativeWindow = &nativeWindow;
    setMainWindowHooks(hooks);
    // The hooks are set on every call, but the class is registered only when absent: a fixture
    // that emptied the registry gets it back, and repeated calls within one test add nothing.
    if (!KClass::isRegistered(kClassName))
        KClass::registerClass(kClassName, KClass::getFirstClass(), &create, 1);
    return *KClass::findClass(kClassName);
}

const char* testMainWindowName()
{
    testMainWindowClass();
    return kClassName;
}
