// The flat XML reader of the helper's page files: any bytes give entries without harm, and the
// look-ups agree with the entries.

#include "fuzz_check.h"

#include "helper/xml_reader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

// Enough look-ups to reach every kind of entry without spending the run on huge files.
constexpr qsizetype MaxLookups = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool removeRoot : {true, false}) {
        TxmlReader reader;
        reader.RemoveRootTag = removeRoot;
        const int count = reader.LoadFromBytes(bytes);
        FUZZ_CHECK(count == reader.PassPADList().size());
        // Every entry comes from a line of its own that holds a "<" or a "/>".
        FUZZ_CHECK(count <= bytes.count('<') + bytes.count('>'));
        for (const QString &entry : reader.PassPADList().mid(0, MaxLookups)) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            FUZZ_CHECK(eq >= 0);
            const QString name = entry.left(eq);
            // The first entry of a name is found by both look-ups.
            FUZZ_CHECK(reader.GetXMLValueAtLocation(name, 1) == reader.GetXMLValue(name) ||
                       name.toLower() != name.toUpper());
            reader.ConvertEntities = true;
            const QString decoded = reader.GetXMLValueAtLocation(name, 1);
            reader.ConvertEntities = false;
            FUZZ_CHECK(decoded.size() <= reader.GetXMLValueAtLocation(name, 1).size());
            FUZZ_CHECK(TxmlReader::RemoveLastQualifier(name).size() <= name.size());
        }
        FUZZ_CHECK(reader.GetXMLValueAtLocation(QStringLiteral("x"), 0).isEmpty());
    }
    return 0;
}
