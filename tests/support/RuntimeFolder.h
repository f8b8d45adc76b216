#pragma once

// A runtime folder of the test run's own, where the copies a test starts
// meet: private like a session's (mode 0700), and named by XDG_RUNTIME_DIR
// for this process and the helper processes it starts, so that the run
// stays apart from real copies and from other runs.

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace RuntimeFolder {

/// Makes the folder private and the runtime folder from now on; false when
/// the folder could not be had.
inline bool use(const QTemporaryDir &folder)
{
    return folder.isValid() &&
           QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
           qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
}

} // namespace RuntimeFolder
