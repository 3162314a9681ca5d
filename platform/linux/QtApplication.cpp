#include "QtApplication.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

int eventDepth = 0;

// Counts event deliveries, so that widgets of destroyed windows are deleted
// only when none of their handlers can be running.
class CountingApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        ++eventDepth;
        struct Leave {
            ~Leave() { --eventDepth; }
        } leave;
        return QApplication::notify(receiver, event);
    }
};

}

QApplication* ensureQtApplication()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return existing;
    // Without any display Qt would abort; say why and stop cleanly instead.
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    if ((!platformName || !*platformName) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fputs("kelvaro: no graphical display (DISPLAY or WAYLAND_DISPLAY is not set)\n", stderr);
        std::exit(1);
    }
    // Qt keeps references to argc and argv for the life of the application.
    static int argc = 1;
    static char name[] = "kelvaro";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new CountingApplication(argc, argv);
    return app;
}

int qtEventDepth()
{
    return eventDepth;
}

}
