#include "platform/cp1252.h"

#include <QStringDecoder>

#include <array>

namespace {

// Code points of the bytes 0x80..0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

constexpr char Utf8Signature[] = "\xEF\xBB\xBF";

// The byte for a UTF-16 unit, or -1 when Windows-1252 has no such character.
int EncodeUnit(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (size_t i = 0; i < HighControls.size(); ++i)
        if (HighControls[i] == unit)
            return static_cast<int>(0x80 + i);
    return -1;
}

} // namespace

QString Cp1252ToString(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? HighControls[b - 0x80] : char16_t(b));
    }
    return text;
}

bool StringToCp1252(const QString &text, QByteArray &bytes)
{
    bytes.clear();
    bytes.reserve(text.size());
    bool complete = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = EncodeUnit(text[i].unicode());
        if (b < 0) {
            complete = false;
            // A surrogate pair is one character and becomes one "?".
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
        }
        bytes.append(static_cast<char>(b < 0 ? '?' : b));
    }
    return complete;
}

QByteArray Cp1252EncodeKeepingAll(const QString &text)
{
    QByteArray bytes;
    if (StringToCp1252(text, bytes) && !bytes.startsWith(Utf8Signature))
        return bytes;
    return QByteArray(Utf8Signature) + text.toUtf8();
}

QString Cp1252DecodeKeepingAll(const QByteArray &bytes)
{
    if (bytes.startsWith(Utf8Signature)) {
        // The text itself may begin with U+FEFF: past our signature it is a character, not another one.
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString text = decoder(bytes.mid(3));
        if (!decoder.hasError())
            return text;
    }
    return Cp1252ToString(bytes);
}
