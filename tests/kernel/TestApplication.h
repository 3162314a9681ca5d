/*
 * Gives kernel tests an application whose overridden hooks log what reached them and return
 * answers a test can set beforehand. Most hooks go through record, which appends the hook's name
 * to calls and passes the preset answer back; handleEvent, startUp and quit write their entries
 * themselves. The fixture empties the class registry, creates the application, and on destruction
 * drains the message queue before releasing it. textOf turns a KString into a std::string for
 * comparisons.
 */
#pragma once

#include "core/KClass.h"
#include "core/KString.h"
#include "core/KVariable.h"
#include "kernel/KActionEvent.h"
#include "kernel/KApplication.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KEventQueue.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"

#include <functional>
#include <string>
#include <vector>

// An application whose hooks record what reached them and may be given an
// answer or an action, for tests of the routes and the loop.
class TestApplication : public KApplication {
public:
    using KApplication::init;
    using KApplication::parseCommandLine;
    using KApplication::shutdown;

    bool handleEvent(KEvent& event) override
    {
        // Logged before the callback runs, so hooks set off from inside it appear after this
        // entry.
        calls.push_back("handleEvent");
        if (onHandleEvent)
            onHandleEvent(event);
        return handleEventAnswer;
    }
    void idle() override { }
    KEventReturn doAction(KActionEvent&) override { return record("doAction", actionAnswer); }
    KEventReturn doDeactivate(KApplicationEvent&) override { return record("doDeactivate", 0); }
    KEventReturn doActivate(KApplicationEvent&) override { return record("doActivate", activateAnswer); }
    KEventReturn doOpenDocuments(KApplicationEvent&) override { return record("doOpenDocuments", 0); }
    KEventReturn doQuitRequest(KApplicationEvent&) override { return record("doQuitRequest", quitAnswer); }
    KEventReturn doClipboardChanged(KApplicationEvent&) override { return record("doClipboardChanged", 0); }
    KEventReturn doDataReceived(KApplicationEvent& event) override
    {
        // An event without the parameter adds nothing to received but is still logged as a call.
        if (event.hasParameter(kReceivedDataParameter)) {
            const KString text = event.getParameter(kReceivedDataParameter).getString();
            // The length is passed explicitly, so data with embedded null bytes is kept whole.
            received.emplace_back(text.getText(), static_cast<size_t>(text.getLength()));
        }
        if (onDataReceived)
            onDataReceived();
        return record("doDataReceived", 0);
    }
    void startUp() override
    {
        // Taken before onStartUp, which might change the state; quit appends to the same list, so
        // a full run leaves the start state followed by the quit state.
        statesSeen.push_back(getState());
        if (onStartUp)
            onStartUp();
    }
    void quit() override { statesSeen.push_back(getState()); }

    KEventReturn record(const char* hook, KEventReturn answer)
    {
        calls.emplace_back(hook);
        return answer;
    }

    std::vector<std::string> calls;
    std::vector<std::string> received;
    std::vector<int32_t> statesSeen;
    bool handleEventAnswer = false;
    KEventReturn actionAnswer = 0;
    KEventReturn activateAnswer = 0;
    // On 2 the test main window hides itself and posts the quit message; with another value its
    // close box does nothing.
    KEventReturn quitAnswer = 2;
    std::function<void(KEvent&)> onHandleEvent;
    std::function<void()> onStartUp;
    std::function<void()> onDataReceived;
};

// A fresh application for each test; the registry starts empty so that the
// framework's registration runs as in a program.
class ApplicationFixture {
public:
    ApplicationFixture()
    {
        KClass::unregisterAll();
        application = new TestApplication();
    }
    ~ApplicationFixture()
    {
        // Messages left by the test must not reach the next one.
        platform::NativeMessage m;
        // The messages are removed without being dispatched, so no window procedure runs during
        // the drain.
        while (platform::peekMessage(m, nullptr, true)) { }
        KApplication::releaseApplication();
    }
    TestApplication& app() { return *application; }

private:
    // Not deleted here: releaseApplication in the destructor gives it up.
    TestApplication* application;
};

inline std::string textOf(const KString& s)
{
    return std::string(s.getText(), static_cast<size_t>(s.getLength()));
}
