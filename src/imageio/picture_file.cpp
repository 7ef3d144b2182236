#include "imageio/picture_file.h"

#include "imageio/pictor_io.h"
#include "platform/bitmap.h"
#include "platform/picture_reader.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QSize>

#include <algorithm>

namespace {

// One load through io into picture, which changes only when the whole picture was read.
// unreadable: the message where the reader gives no reason of its own.
template <class F> QString LoadThrough(TPictorIO &io, TBitmap &picture, const QString &unreadable, F &&load)
{
    TBitmap read;
    try {
        io.SetAttachedBitmap(&read);
        load();
        io.SetAttachedBitmap(nullptr);
    } catch (const std::exception &e) {
        io.SetAttachedBitmap(nullptr);
        return unreadable + QLatin1Char(' ') + QString::fromUtf8(e.what());
    }
    // The reader's own words say why (a picture its bytes cannot fill, a name that holds no file);
    // the general message stands only where it gave none.
    if (io.Aborting() && !io.LastError().isEmpty())
        return io.LastError();
    if (io.Aborting() || read.Empty())
        return unreadable;
    picture = read;
    return {};
}

// The types under which another program's picture bytes come. The image the platform decodes from
// them by itself is not taken: it has passed none of the checks.
bool IsPictureType(const QString &format)
{
    return format.startsWith(QLatin1String("image/"), Qt::CaseInsensitive);
}

} // namespace

QString LoadPictureFile(TPictorIO &io, const QString &fileName, TBitmap &picture)
{
    const QSize claimed = ClaimedPictureSize(fileName);
    if (claimed.isValid() && int64_t(claimed.width()) * claimed.height() > MaxPicturePixels)
        return QStringLiteral("%1 is too large (%2 x %3).")
            .arg(fileName)
            .arg(claimed.width())
            .arg(claimed.height());
    return LoadThrough(io, picture,
                       QStringLiteral("%1 is not a picture this program can read.").arg(fileName),
                       [&] { io.LoadFromFile(fileName); });
}

QString LoadPictureFile(const QString &fileName, TBitmap &picture)
{
    TPictorIO io;
    return LoadPictureFile(io, fileName, picture);
}

bool OffersPicture(const QMimeData &data)
{
    if (data.hasImage())
        return true;
    const QStringList formats = data.formats();
    return std::any_of(formats.begin(), formats.end(), IsPictureType);
}

QString LoadOfferedPicture(const QMimeData &data, TBitmap &picture)
{
    const QString unreadable = QStringLiteral("The picture is not one this program can read.");
    QString refusal;
    for (const QString &format : data.formats()) {
        if (!IsPictureType(format))
            continue;
        QByteArray bytes = data.data(format);
        if (bytes.isEmpty())
            continue;
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        TPictorIO io;
        const QString error = LoadThrough(io, picture, unreadable, [&] { io.LoadFromStream(stream); });
        if (error.isEmpty())
            return {};
        if (refusal.isEmpty())
            refusal = error;
    }
    if (!refusal.isEmpty())
        return refusal;
    // Offered without bytes: an image this program made (the preview dragged out, its copy).
    const QImage image = data.hasImage() ? qvariant_cast<QImage>(data.imageData()) : QImage();
    if (image.isNull())
        return unreadable;
    if (int64_t(image.width()) * image.height() > MaxPicturePixels)
        return QStringLiteral("The picture is too large (%1 x %2).").arg(image.width()).arg(image.height());
    TBitmap read(image.width(), image.height(), TPixelFormat::pf24bit);
    read.FromImage(image.convertToFormat(QImage::Format_RGB32));
    picture = std::move(read);
    return {};
}
