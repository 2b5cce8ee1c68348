/*
 * Configures the allocator and, only where the user set nothing, Qt's platform choice and D-Bus
 * address, before Qt starts.
 */
#include "process_environment.h"

#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <malloc.h>

void prepareProcessEnvironment()
{
    mallopt(M_ARENA_MAX, 1);

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    const QString userBus = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus");
    // Without XDG_RUNTIME_DIR the path checked is just "/bus" at the filesystem root.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && !QFileInfo::exists(userBus))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}
