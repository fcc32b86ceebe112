/*
 * Makes, mounts and removes a small file system kept in an image file. The constructor goes step
 * by step and stops at the first failure, leaving the cause in reason_ and mounted_ false. The
 * destructor undoes the mount and deletes the image, and fill() uses up the space in between.
 */
#include "tests/support/loop_disk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool runs(const QString &program, const QStringList &arguments, QString &output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool done = process.waitForFinished(60000);
    // Read even after a failure, since the merged error text becomes part of the reason shown.
    output = QString::fromLocal8Bit(process.readAll()).trimmed();
    return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

LoopDisk::LoopDisk(const QString &folder, const QString &type)
    : folder_(QDir(folder).absolutePath()), image_(folder_ + QStringLiteral(".img"))
{
    if (::geteuid() != 0) {
        reason_ = QStringLiteral("mounting a loop device needs root");
        return;
    }
    // These folders are searched instead of PATH, which often lacks the sbin ones.
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.") + type,
                                                        {"/usr/sbin", "/sbin", "/usr/bin"});
    if (mkfs.isEmpty()) {
        reason_ = QStringLiteral("mkfs.%1 is not installed").arg(type);
        return;
    }
    QDir().mkpath(folder_);
    QFile image(image_);
    // btrfs takes no smaller disk; xfs none smaller than 300 MiB.
    if (!image.open(QIODevice::WriteOnly) ||
        !image.resize(type == u"xfs" ? 300 << 20 : 128 << 20)) {
        reason_ = image.errorString();
        return;
    }
    image.close();
    const QStringList options =
        type == u"xfs" ? QStringList{"-q", "-m", "reflink=1", image_} : QStringList{"-q", image_};
    QString output;
    // Mounting is tried only after mkfs succeeded, so output holds the words of whichever failed.
    if (!runs(mkfs, options, output) ||
        !runs(QStringLiteral("mount"), {"-o", "loop", image_, folder_}, output)) {
        reason_ = QStringLiteral("a %1 disk cannot be made here: %2").arg(type, output);
        return;
    }
    // Set only now, as the destructor unmounts by it. The chmod has to follow the mount to reach
    // the new disk's root rather than the folder it covers.
    mounted_ = true;
    ::chmod(QFile::encodeName(folder_).constData(), 0777);
}

LoopDisk::~LoopDisk()
{
    // MNT_DETACH lets the unmount succeed even while files on the disk are still open.
    if (mounted_)
        ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    // Done without a mount too, because a failed mkfs or mount leaves the image behind.
    QFile::remove(image_);
}

QString LoopDisk::filePath(const QString &name) const
{
    return QDir(folder_).filePath(name);
}

void LoopDisk::fill() const
{
    const QByteArray name = QFile::encodeName(filePath(QStringLiteral("filler")));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray block(1 << 16, 'f');
    // A write cut short still counts as progress; the loop ends when nothing more is accepted.
    while (::write(fd, block.data(), std::size_t(block.size())) > 0) {
    }
    // The last blocks smaller than the one above.
    while (::write(fd, block.data(), 512) > 0) {
    }
    ::fsync(fd);
    ::close(fd);
}
