/*
 * Checks how events travel: through their handlers and then the application, along the element
 * route for action events, and to the application's own hooks for application events. Handlers and
 * probe events write to the fixture's log and the test application records its calls, so a test
 * compares their order as well as the result. With no system dialog open, sendEvent delivers at
 * once, while postEvent queues until processEvents. An event with no other holder dies once
 * delivered, so a test that sends one twice keeps it in a pointer.
 */
#include "TestApplication.h"

#include "core/KString.h"
#include "core/KVariable.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Stands for the window layer's interactive elements.
class EventTestElement : public KThing {
    K_DECLARE_CLASS(EventTestElement)
};
K_DEFINE_CLASS(EventTestElement)

namespace {

// A handler that records its name in a shared log and answers as told.
class Handler : public KThing {
public:
    Handler(std::vector<std::string>& log, std::string name, bool answer)
        : log(log)
        , name(std::move(name))
        , answer(answer)
    {
    }
    bool handleEvent(KEvent&) override
    {
        log.push_back(name);
        return answer;
    }

private:
    std::vector<std::string>& log;
    std::string name;
    bool answer;
};

// An event that notes its destruction and its deliveries, and may act when
// it is dispatched.
class ProbeEvent : public KEvent {
public:
    ProbeEvent(std::vector<std::string>& log, std::string name)
        : log(log)
        , name(std::move(name))
    {
        // Type 0 would reach nobody in the base dispatch; with type 1 the application is asked.
        setType(1);
    }
    // The log is held by reference and belongs to the test, so the event has to be destroyed
    // before the test object is.
    ~ProbeEvent() override { log.push_back("~" + name); }
    KEventReturn dispatch() override
    {
        log.push_back(name);
        if (onDispatch)
            onDispatch();
        return KEvent::dispatch();
    }
    std::function<void()> onDispatch;

private:
    std::vector<std::string>& log;
    std::string name;
};

// dialogTest is handed over as a plain function without context, so the answer it gives has to
// live outside the fixture.
bool dialogOpen = false;
bool dialogTest() { return dialogOpen; }

class EventTest : public testing::Test, public ApplicationFixture {
protected:
    void TearDown() override
    {
        // These settings are not part of the fixture and would carry over into the next test.
        setNativeDialogTest(nullptr);
        dialogOpen = false;
        KActionEvent::setElementRoute(nullptr);
    }
    std::vector<std::string> log;
};

TEST_F(EventTest, BaseRouteAsksHandlersInOrderAndStopsAtTheFirstAnswer)
{
    struct Case {
        const char* label;
        std::vector<bool> answers;
        bool applicationAnswer;
        std::vector<std::string> asked;
        KEventReturn result;
    };
    const Case cases[] = {
        { "nobody answers", { false, false }, false, { "h0", "h1", "app" }, 0 },
        { "the application answers", { false }, true, { "h0", "app" }, 1 },
        { "a handler hides it from later ones", { false, true, false }, true, { "h0", "h1" }, 1 },
        { "no handlers", {}, false, { "app" }, 0 },
    };
    // The application comes last and is asked only if no handler answered. In the third case h1
    // answers, so neither h2 nor the application hears of the event.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        log.clear();
        app().handleEventAnswer = c.applicationAnswer;
        app().onHandleEvent = [this](KEvent&) { log.push_back("app"); };
        KEventPtr event(new KEvent());
        event->setType(7);
        std::vector<KThingPtr> handlers;
        for (size_t i = 0; i < c.answers.size(); ++i) {
            handlers.emplace_back(new Handler(log, "h" + std::to_string(i), c.answers[i]));
            event->addHandler(*handlers.back());
        }
        EXPECT_EQ(sendEvent(*event), c.result);
        EXPECT_EQ(log, c.asked);
    }
}

TEST_F(EventTest, TypeZeroReachesNobodyAndTheTargetIsNeverAsked)
{
    KThingPtr target(new Handler(log, "target", true));
    KThingPtr handler(new Handler(log, "handler", true));
    KEventPtr event(new KEvent());
    // The target would answer as well, so the log has to tell the two apart: once the type is set
    // it names the handler alone.
    event->setTarget(*target);
    event->addHandler(*handler);
    EXPECT_EQ(sendEvent(*event), 0);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(app().calls.empty());

    event->setType(3);
    EXPECT_EQ(sendEvent(*event), 1);
    EXPECT_EQ(log, std::vector<std::string> { "handler" });
}

TEST_F(EventTest, HandlerListedOnceAndRemovable)
{
    KThingPtr handler(new Handler(log, "h", false));
    KEventPtr event(new KEvent());
    event->setType(1);
    // Adding returns 0 the second time as well, and the log then shows a single delivery. Removing
    // does tell: 1 when the handler was listed, 0 when not.
    EXPECT_EQ(event->addHandler(*handler), 0);
    EXPECT_EQ(event->addHandler(*handler), 0);
    sendEvent(*event);
    EXPECT_EQ(log, std::vector<std::string> { "h" });
    EXPECT_EQ(event->removeHandler(*handler), 1);
    EXPECT_EQ(event->removeHandler(*handler), 0);
}

TEST_F(EventTest, ParametersSharedOrCopiedByName)
{
    KEventPtr event(new KEvent());
    KVariablePtr first(new KVariable(int32_t { 1 }));
    event->addParameter("count", *first);
    EXPECT_EQ(&event->getParameter("count"), &*first);

    // An existing name keeps its variable and takes the new value, so every
    // holder of the variable sees it.
    KVariablePtr second(new KVariable(int32_t { 2 }));
    event->setParameter("count", *second);
    EXPECT_EQ(&event->getParameter("count"), &*first);
    EXPECT_EQ(first->getLong(), 2);

    // A new name stores the caller's variable itself.
    event->setParameter("other", *second);
    EXPECT_EQ(&event->getParameter("other"), &*second);

    ErrorRecorder errors;
    // An absent name reports error 18 and gives some other variable, without adding the name to
    // the event.
    KVariable& missing = event->getParameter("absent");
    EXPECT_TRUE(errors.hasCode(18));
    EXPECT_NE(&missing, &*first);
    EXPECT_FALSE(event->hasParameter("absent"));
}

TEST_F(EventTest, CopyTakesTypeTimeAndAFreshNativeRecordOnly)
{
    KEventPtr source(new KEvent());
    source->setType(5);
    source->setTime(1234);
    KNativeMessageRecord record;
    record.message = platform::WM_APP;
    record.wParam = 'x';
    // The event keeps its own copy of this local record, and a copied event gets another, so their
    // pointers differ.
    source->setNativeEvent(&record);
    KThingPtr target(new KThing());
    source->setTarget(*target);
    KVariablePtr value(new KVariable(int32_t { 9 }));
    source->addParameter("p", *value);

    KEventPtr copy(new KEvent(*source));
    EXPECT_EQ(copy->getType(), 5);
    EXPECT_EQ(copy->getTime(), 1234);
    ASSERT_NE(copy->getNativeEvent(), nullptr);
    EXPECT_NE(copy->getNativeEvent(), source->getNativeEvent());
    EXPECT_EQ(copy->getNativeEvent()->wParam, uintptr_t { 'x' });
    EXPECT_FALSE(copy->hasTarget());
    EXPECT_FALSE(copy->hasParameter("p"));

    // The argument is the very record being replaced, so its contents must be read before it is
    // released.
    source->setNativeEvent(source->getNativeEvent()); // its own copy again
    EXPECT_EQ(source->getNativeEvent()->message, platform::WM_APP);
}

TEST_F(EventTest, ApplicationEventsCannotBeCopied)
{
    MessageBoxAnswerer boxes;
    KApplicationEventPtr source(new KApplicationEvent(KApplicationEvent::OpenDocuments));
    // Even the copy constructor ends up in operator=, whose signature is what the box shows, and
    // the new event has type 0 instead of OpenDocuments.
    KApplicationEventPtr copy(new KApplicationEvent(*source));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "void KApplicationEvent::operator=(const KApplicationEvent& Event)");
    EXPECT_EQ(copy->getType(), 0);
}

TEST_F(EventTest, ActionEventOfAPlainTargetTakesTheBaseRoute)
{
    // A plain KThing is no element, so the event goes the common way: doAction isn't called, and
    // with no answer the result is 0.
    KThingPtr target(new KThing());
    KActionEventPtr event(new KActionEvent());
    EXPECT_EQ(event->getType(), 4);
    event->setTarget(*target);
    app().handleEventAnswer = false;
    EXPECT_EQ(sendEvent(*event), 0);
    EXPECT_EQ(app().calls, std::vector<std::string> { "handleEvent" });
}

TEST_F(EventTest, ActionEventOfAnElementTellsTheApplicationThenClimbsToDoAction)
{
    // Registered under the name KInteractiveElement instead of its C++ name, with KThing as
    // parent.
    EventTestElement::registerClass("KInteractiveElement", KThing::getStaticClass(), 1);
    // Static, so that the route below needs no capture. routeLog points into this test object, and
    // TearDown removes the route before the log is gone.
    static std::vector<std::string>* routeLog;
    static KEventReturn routeAnswer;
    routeLog = &log;
    KActionEvent::setElementRoute([](KActionEvent&, KThing&) -> KEventReturn {
        routeLog->push_back("element chain");
        return routeAnswer;
    });
    app().onHandleEvent = [this](KEvent&) { log.push_back("app told"); };

    struct Case {
        KEventReturn chain;
        bool applicationAnswer;
        std::vector<std::string> calls;
        KEventReturn result;
    };
    // The application is told first whatever it answers; doAction is asked
    // only when the chain answered 0.
    const Case cases[] = {
        { 0, true, { "handleEvent", "doAction" }, 6 },
        { 3, false, { "handleEvent" }, 3 },
    };
    // In the first case the application answers yes, but the chain still runs and its 0 leads on
    // to doAction's 6. In the second the chain's 3 is final.
    for (const Case& c : cases) {
        log.clear();
        app().calls.clear();
        routeAnswer = c.chain;
        app().handleEventAnswer = c.applicationAnswer;
        app().actionAnswer = 6;
        KThingPtr element(new EventTestElement());
        KActionEventPtr event(new KActionEvent());
        event->setTarget(*element);
        EXPECT_EQ(sendEvent(*event), c.result);
        EXPECT_EQ(app().calls, c.calls);
        EXPECT_EQ(log, (std::vector<std::string> { "app told", "element chain" }));
    }
}

TEST_F(EventTest, ActivationAlternatesAndQuitNeedsTheAnswerTwo)
{
    app().setActive(true);
    auto send = [](int32_t type) { return sendEvent(*new KApplicationEvent(type)); };
    // Only a real change calls a hook and returns its answer; asking for the state already reached
    // returns 1. Four sends thus give two calls.
    EXPECT_EQ(send(KApplicationEvent::Deactivated), 0);
    EXPECT_FALSE(app().isActive());
    EXPECT_EQ(send(KApplicationEvent::Deactivated), 1);
    app().activateAnswer = 4;
    EXPECT_EQ(send(KApplicationEvent::Activated), 4);
    EXPECT_TRUE(app().isActive());
    EXPECT_EQ(send(KApplicationEvent::Activated), 1);
    EXPECT_EQ(app().calls, (std::vector<std::string> { "doDeactivate", "doActivate" }));

    platform::NativeMessage m;
    // An answer of 1 is returned but posts nothing; 2 also puts a WM_QUIT message in the queue.
    app().quitAnswer = 1;
    EXPECT_EQ(send(KApplicationEvent::QuitRequested), 1);
    EXPECT_FALSE(platform::peekMessage(m, nullptr, false));
    app().quitAnswer = 2;
    EXPECT_EQ(send(KApplicationEvent::QuitRequested), 2);
    ASSERT_TRUE(platform::peekMessage(m, nullptr, true));
    EXPECT_EQ(m.message, platform::WM_QUIT);
    EXPECT_EQ(m.wParam, 0u);

    // No clipboard manager: a clipboard notice reaches no hook.
    EXPECT_EQ(send(KApplicationEvent::ClipboardChanged), 0);
    EXPECT_EQ(send(99), 0);
    EXPECT_EQ(app().calls.back(), "doQuitRequest");
}

TEST_F(EventTest, QueueDeliversFirstInFirstOutIncludingEventsPostedMeanwhile)
{
    auto* first = new ProbeEvent(log, "a");
    auto* second = new ProbeEvent(log, "b");
    // c is posted while a is being delivered, so it lands behind b. The same processEvents call
    // delivers it, and each event is gone before the next starts.
    first->onDispatch = [this] { postEvent(*new ProbeEvent(log, "c")); };
    postEvent(*first);
    postEvent(*second);
    EXPECT_TRUE(hasPendingEvents());
    EXPECT_TRUE(isEventOfClassPending(*KEvent::getStaticClass()));
    processEvents();
    EXPECT_EQ(log, (std::vector<std::string> { "a", "~a", "b", "~b", "c", "~c" }));
    EXPECT_FALSE(hasPendingEvents());
}

TEST_F(EventTest, PendingTestMatchesClassAndType)
{
    postEvent(*new KApplicationEvent(KApplicationEvent::OpenDocuments));
    // OpenDocuments is type 3. The event matches its own class and its base class, but not another
    // type or a sibling class.
    EXPECT_TRUE(isEventPending(*KApplicationEvent::getStaticClass(), 3));
    EXPECT_TRUE(isEventPending(*KEvent::getStaticClass(), 3));
    EXPECT_FALSE(isEventPending(*KApplicationEvent::getStaticClass(), 4));
    EXPECT_FALSE(isEventPending(*KActionEvent::getStaticClass(), 3));
    processEvents();
    EXPECT_FALSE(isEventPending(*KApplicationEvent::getStaticClass(), 3));
}

TEST_F(EventTest, SentEventDiesAfterItsDispatchUnlessKept)
{
    sendEvent(*new ProbeEvent(log, "sent"));
    EXPECT_EQ(log, (std::vector<std::string> { "sent", "~sent" }));

    log.clear();
    KEventPtr kept;
    auto* event = new ProbeEvent(log, "kept");
    // Taking a pointer during dispatch is enough to keep the event after the queue lets go;
    // releasing that pointer then destroys it.
    event->onDispatch = [&] { kept = *event; };
    postEvent(*event);
    processEvents();
    EXPECT_EQ(log, std::vector<std::string> { "kept" });
    kept.releaseObject();
    EXPECT_EQ(log, (std::vector<std::string> { "kept", "~kept" }));
}

TEST_F(EventTest, SystemDialogSwallowsSentEventsButKeepsPostedOnes)
{
    setNativeDialogTest(&dialogTest);
    dialogOpen = true;
    app().handleEventAnswer = false;
    // Input arriving while the dialog is open is swallowed.
    KEventPtr input(new KEvent());
    input->setType(1);
    // A swallowed event returns 1, as if someone had handled it, yet the application isn't called.
    EXPECT_EQ(sendEvent(*input), 1);
    EXPECT_EQ(sendEvent(*new KApplicationEvent(KApplicationEvent::OpenDocuments)), 1);
    EXPECT_TRUE(app().calls.empty());

    postEvent(*new ProbeEvent(log, "a"));
    postEvent(*new KApplicationEvent(KApplicationEvent::OpenDocuments));
    // With the dialog open processEvents delivers nothing, and both events stay queued in order.
    processEvents();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(getPendingEventCount(), 2);

    dialogOpen = false;
    processEvents();
    EXPECT_EQ(log, (std::vector<std::string> { "a", "~a" }));
    EXPECT_EQ(app().calls, (std::vector<std::string> { "handleEvent", "doOpenDocuments" }));
}

TEST_F(EventTest, EventsStillQueuedAtTheEndAreReleased)
{
    postEvent(*new ProbeEvent(log, "left"));
    // Only the destructor is logged: the event is released without being dispatched. The queue can
    // still be asked about pending events afterwards.
    destroyEventQueue();
    EXPECT_EQ(log, std::vector<std::string> { "~left" });
    EXPECT_FALSE(hasPendingEvents());
}

}
