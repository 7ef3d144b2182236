#include "imageio/picture_file.h"

#include "imageio/pictor_io.h"
#include "platform/bitmap.h"
#include "platform/picture_reader.h"

#include <QSize>

QString LoadPictureFile(TPictorIO &io, const QString &fileName, TBitmap &picture)
{
    const QString unreadable = QStringLiteral("%1 is not a picture this program can read.").arg(fileName);
    const QSize claimed = ClaimedPictureSize(fileName);
    if (claimed.isValid() && int64_t(claimed.width()) * claimed.height() > MaxPicturePixels)
        return QStringLiteral("%1 is too large (%2 x %3).").arg(fileName).arg(claimed.width()).arg(claimed.height());
    TBitmap read;
    try {
        io.SetAttachedBitmap(&read);
        io.LoadFromFile(fileName);
        io.SetAttachedBitmap(nullptr);
    } catch (const std::exception &e) {
        io.SetAttachedBitmap(nullptr);
        return unreadable + QLatin1Char(' ') + QString::fromUtf8(e.what());
    }
    if (io.Aborting() || read.Empty())
        return unreadable;
    picture = read;
    return {};
}

QString LoadPictureFile(const QString &fileName, TBitmap &picture)
{
    TPictorIO io;
    return LoadPictureFile(io, fileName, picture);
}
