#include "desktop/SessionEnvironment.h"

#include "desktop/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace SessionEnvironment {

namespace {

// Where a session of this user's keeps its bus when it names none.
bool holdsSessionBus(const QString &runtime)
{
    struct stat st {
    };
    const QByteArray bus = QFile::encodeName(runtime + QStringLiteral("/bus"));
    return ::lstat(bus.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

} // namespace

void fillGaps()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool ownRuntime = QDir::isAbsolutePath(runtime) && InstanceLock::isPrivateFolder(runtime);
    // An address no connection can be made to: the bus library then gives up
    // at once rather than start a bus of its own.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && !(ownRuntime && holdsSessionBus(runtime)))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // Without a private folder of its own the program still runs, and tells
    // the user that it runs unguarded (SingleInstance).
    if (!ownRuntime && !InstanceLock::makeOwnFolder() &&
        InstanceLock::isPrivateFolder(InstanceLock::ownFolder()))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(InstanceLock::ownFolder()));
}

} // namespace SessionEnvironment
