#include "imageio/io_params.h"

#include <QBuffer>

void TIOParamsVals::SaveToStream(QIODevice &stream) const
{
    stream.write(SaveToBytes());
}

QByteArray TIOParamsVals::SaveToBytes() const
{
    return {};
}

bool TIOParamsVals::LoadFromStream(QIODevice &stream)
{
    return LoadFromBytes(stream.readAll());
}

bool TIOParamsVals::LoadFromBytes(const QByteArray &)
{
    return false;
}

bool TIOParamsVals::SaveToFile(const QString &) const
{
    return false;
}

bool TIOParamsVals::LoadFromFile(const QString &)
{
    return false;
}
