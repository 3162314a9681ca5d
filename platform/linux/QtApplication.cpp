#include "QtApplication.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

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

// Qt looks for plugins in the program's own folder too, and reads a
// qt.conf there (the built-in one stops that): a folder handed on with a
// program in it would bring code the program loads. Qt keeps, at its
// construction, the paths set before it less those it listed then, so the
// folder is listed first (through Qt's own variable) to be left out.
void useOnlyQtsOwnPluginFolder()
{
    const QString own = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    std::string self(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), self.size());
    const char* before = std::getenv("QT_PLUGIN_PATH");
    const std::string kept = before ? before : "";
    if (n > 0 && std::size_t(n) < self.size()) {
        self.resize(std::size_t(n));
        const QString folder = QDir(QFileInfo(QString::fromStdString(self)).absolutePath()).canonicalPath();
        ::setenv("QT_PLUGIN_PATH", folder.toLocal8Bit().constData(), 1);
    }
    QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths(QStringList { own });
    if (before)
        ::setenv("QT_PLUGIN_PATH", kept.c_str(), 1);
    else
        ::unsetenv("QT_PLUGIN_PATH");
}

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
    useOnlyQtsOwnPluginFolder();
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
