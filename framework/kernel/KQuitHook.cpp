/*
 * Ends the program by timer when an environment variable asks for it. The setting is parsed to its
 * end before a timer is created, so a malformed one such as "1500," or "1500,3x" starts nothing.
 * When the timer fires, its target looks up the application and, if there is one, posts the quit
 * message with the code or requests a quit.
 */
#include "kernel/KQuitHook.h"

#include "kernel/KApplication.h"
#include "kernel/KTimer.h"
#include "kernel/KTimerManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

class QuitTarget : public KThing {
public:
    QuitTarget(bool hasCode, int32_t code)
        : withCode(hasCode)
        , exitCode(code)
    {
    }
    void handleTimer(KTimer&) override
    {
        KApplication* application = KApplication::getApplication();
        if (!application)
            return;
        if (withCode)
            application->postQuitMessage(exitCode);
        else
            application->requestQuit();
    }

private:
    bool withCode;
    int32_t exitCode;
};

bool parseNumber(const char* text, char** end, long& value)
{
    // strtol sets errno only on failure, so an old value is cleared first. Text without digits
    // would otherwise pass as 0; the end pointer shows it.
    errno = 0;
    value = std::strtol(text, end, 10);
    return *end != text && errno == 0 && value >= 0 && value <= INT32_MAX;
}

}

bool startQuitHookFromEnvironment()
{
    const char* setting = std::getenv("KELVARO_TEST_QUIT");
    if (!setting || !*setting || !KTimerManager::hasTimerManager())
        return false;
    char* end = nullptr;
    long delay = 0;
    if (!parseNumber(setting, &end, delay))
        return false;
    bool hasCode = false;
    long code = 0;
    if (*end == ',') {
        if (!parseNumber(end + 1, &end, code))
            return false;
        hasCode = true;
    }
    if (*end != '\0')
        return false;
    KTimerPtr timer(new KTimer());
    KThingPtr target(new QuitTarget(hasCode, static_cast<int32_t>(code)));
    timer->setTarget(*target);
    timer->setPeriod(static_cast<int32_t>(delay));
    timer->setRepeat(0);
    timer->start();
    return true;
}
