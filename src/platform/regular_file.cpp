#include "platform/regular_file.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString Shown(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

} // namespace

QString NotAFileMessage(const QString &fileName)
{
    return QStringLiteral("%1 is not a file").arg(Shown(fileName));
}

bool IsRegularFile(const QString &fileName)
{
    // isFile follows links; a loop of links is no file.
    return !fileName.isEmpty() && QFileInfo(fileName).isFile();
}

QString OpenRegularFile(QFile &file, const QString &fileName)
{
    const QString cannotOpen = QStringLiteral("Cannot open %1").arg(Shown(fileName));
    if (!IsRegularFile(fileName)) {
        const QFileInfo info(fileName);
        return info.exists() || info.isSymLink() ? NotAFileMessage(fileName) : cannotOpen;
    }
#ifdef Q_OS_UNIX
    // Opened without waiting: a pipe put under the name since it was looked at would otherwise hold
    // the open until a writer came. Whatever was opened must be a regular file still.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return cannotOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return NotAFileMessage(fileName);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return cannotOpen;
    }
    file.setFileName(fileName);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return cannotOpen;
    }
    return {};
#else
    file.setFileName(fileName);
    return file.open(QIODevice::ReadOnly) ? QString() : cannotOpen;
#endif
}

QString ReadRegularFile(const QString &fileName, qint64 maxBytes, QByteArray &bytes)
{
    QFile file;
    if (QString error = OpenRegularFile(file, fileName); !error.isEmpty())
        return error;
    const qint64 size = file.size();
    if (size > maxBytes)
        return QStringLiteral("%1 is too large to be read").arg(Shown(fileName));
    // As many bytes as the file holds: a read of up to maxBytes would make room for all of them.
    bytes.resize(size);
    if (size > 0 && file.read(bytes.data(), size) != size) {
        bytes.clear();
        return QStringLiteral("Cannot read %1").arg(Shown(fileName));
    }
    return {};
}
