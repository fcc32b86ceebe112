#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// Starts `program` in `process` as the unprivileged user (uid/gid 65534) when
// the tests run as root, and as the runner himself otherwise. That user cannot
// reach a build under a private folder (a checkout in `mktemp -d`, or in a
// home of mode 0700), so root's child starts from a copy of the program and
// reads the sanitizers' suppressions file from a copy, both in a temporary
// folder open to every user. The build links the project's own libraries
// statically and Qt's from the system, so the copy runs on its own. A child
// process modifier set before runs first, as root.
void startAsUnprivileged(QProcess &process, const QString &program, const QStringList &arguments);
