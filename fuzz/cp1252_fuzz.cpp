// Windows-1252 text in binary files: every byte string decodes and encodes back to itself, and
// the keeping encoder loses no character of any text.

#include "fuzz_check.h"

#include "platform/cp1252.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const QString decoded = Cp1252ToString(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    QByteArray encoded;
    FUZZ_CHECK(StringToCp1252(decoded, encoded));
    FUZZ_CHECK(encoded == bytes);
    FUZZ_CHECK(Cp1252DecodeKeepingAll(Cp1252EncodeKeepingAll(decoded)) == decoded);

    // Whatever a file holds reads as some text, and that text is written and read back unchanged.
    const QString kept = Cp1252DecodeKeepingAll(bytes);
    FUZZ_CHECK(Cp1252DecodeKeepingAll(Cp1252EncodeKeepingAll(kept)) == kept);

    // Any Unicode text, including characters Windows-1252 lacks.
    const QString unicode = QString::fromUtf8(bytes);
    FUZZ_CHECK(Cp1252DecodeKeepingAll(Cp1252EncodeKeepingAll(unicode)) == unicode);
    QByteArray lossy;
    if (StringToCp1252(unicode, lossy))
        FUZZ_CHECK(Cp1252ToString(lossy) == unicode);
    else
        FUZZ_CHECK(lossy.contains('?'));
    return 0;
}
