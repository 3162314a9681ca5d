/*
 * Supplies a media double and a clean environment for the multimedia tests. The double keeps the
 * real stop and unload behaviour of its base and is steered through public fields, so a test
 * decides when it ends or refuses. The fixture builds class table, application and media manager
 * in that order, and takes the manager down before the application.
 */
#pragma once

#include "core/KClass.h"
#include "kernel/KApplication.h"
#include "multimedia/KAbstractMedia.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMediaManager.h"
#include "platform/EventLoop.h"

#include <functional>
#include <string>
#include <vector>

// A medium whose engine the test plays: it says when it is done, and may
// refuse to stop or unload, or unload itself when stopped as some engines do.
class TestMedium : public KAbstractMedia {
public:
    explicit TestMedium(std::string n = "") : name(std::move(n)) { }
    bool isDonePlaying() override { return done; }
    void update() override
    {
        ++updates;
        if (log)
            log->push_back("update " + name);
    }
    void restart() override
    {
        ++restarts;
        if (log)
            log->push_back("restart " + name);
        // Cleared so that a test has to set done again before the medium reports another end.
        done = false;
    }
    void stop() override
    {
        if (log)
            log->push_back("stop " + name);
        // The refusal comes after the log entry, so a refused stop is still recorded.
        if (refuse)
            return;
        KAbstractMedia::stop();
        if (unloadWhenStopped)
            unload();
    }
    void unload() override
    {
        if (!refuse)
            KAbstractMedia::unload();
    }

    std::string name;
    // Not owned: the vector has to outlive the medium. Null turns logging off.
    std::vector<std::string>* log = nullptr;
    bool done = false;
    bool refuse = false;
    bool unloadWhenStopped = false;
    int updates = 0;
    int restarts = 0;
};

class MediaTestApplication : public KApplication {
public:
    bool handleEvent(KEvent& event) override
    {
        ++eventsHeard;
        (void)event;
        return answer;
    }
    void idle() override { }
    int eventsHeard = 0;
    bool answer = false;
};

// A fresh registry, application and media manager for each test.
class MediaFixture {
public:
    MediaFixture()
    {
        KClass::unregisterAll();
        bindMultimediaClasses();
        application = new MediaTestApplication();
        registerMediaClasses();
        KMediaManager::createMediaManager();
    }
    ~MediaFixture()
    {
        KMediaManager::deleteMediaManager();
        // Drains messages still queued, so that none is left for the next test's application.
        platform::NativeMessage m;
        while (platform::peekMessage(m, nullptr, true)) { }
        KApplication::releaseApplication();
    }
    MediaTestApplication& app() { return *application; }
    KMediaManager& manager() { return KMediaManager::getMediaManager(); }
    bool managerIsIdleTask() { return app().getIdleTasks().has(manager()); }

private:
    // Not deleted here; it goes through KApplication::releaseApplication.
    MediaTestApplication* application;
};
