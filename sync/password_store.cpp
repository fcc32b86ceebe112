/*
 * Makes QtKeychain's asynchronous jobs look like plain calls: read and write each set up a job,
 * let runJob wait for it and then turn its error into their result.
 */
#include "sync/password_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace {

const QString service = QStringLiteral("velunor");

// Runs a keyring job to its end; the keyring answers over D-Bus.
void runJob(QKeychain::Job &job)
{
    // The callers keep their jobs on the stack, so a job must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    // Other events of the thread are still handled while this waits.
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

} // namespace

namespace PasswordStore {

QString keyOf(const QString &user, const QString &book)
{
    return QStringLiteral("%1 %2").arg(user, book);
}

std::optional<QString> read(const QString &key)
{
    QKeychain::ReadPasswordJob job(service);
    job.setKey(key);
    runJob(job);
    if (job.error() != QKeychain::NoError)
        return std::nullopt;
    return job.textData();
}

QString write(const QString &key, const QString &password)
{
    QKeychain::WritePasswordJob job(service);
    job.setKey(key);
    job.setTextData(password);
    runJob(job);
    return job.error() == QKeychain::NoError ? QString() : job.errorString();
}

} // namespace PasswordStore
