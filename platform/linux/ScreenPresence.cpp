/*
 * Decides from the running Qt application if there is one, otherwise from the environment, so it
 * can be asked before Qt starts.
 */
#include "ScreenPresence.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace platform {

bool hasNoUserScreen()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QString name = QGuiApplication::platformName();
        return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
    }
    // Compares only the prefix, since Qt accepts options after the name, as in "offscreen:option".
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform && *platform)
        return std::strncmp(platform, "offscreen", 9) == 0 || std::strncmp(platform, "minimal", 7) == 0;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(display && *display) && !(wayland && *wayland);
}

}
