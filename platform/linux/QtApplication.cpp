#include "QtApplication.h"

#include <QApplication>

namespace platform {

QApplication* ensureQtApplication()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return existing;
    // Qt keeps references to argc and argv for the life of the application.
    static int argc = 1;
    static char name[] = "kelvaro";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

}
