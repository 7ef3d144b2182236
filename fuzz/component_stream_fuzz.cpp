// Rows of project files are component streams: any bytes are read as one component or refused
// with a message, and what is read is written back as the very bytes it came from.

#include "fuzz_check.h"

#include "platform/component_stream.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    qsizetype pos = 0;
    TStreamComponent component;
    try {
        component = ReadComponent(bytes, pos);
    } catch (const EComponentStreamError &e) {
        FUZZ_CHECK(e.what()[0] != 0);
        return 0;
    }
    FUZZ_CHECK(pos > 0 && pos <= bytes.size());
    FUZZ_CHECK(WriteComponent(component) == bytes.left(pos));
    return 0;
}
