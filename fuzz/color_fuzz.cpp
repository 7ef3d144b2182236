// Colour texts come from settings and project files: any text either names a colour or is
// refused cleanly, and a colour written as text reads back as the same colour.

#include "fuzz_check.h"

#include "platform/color.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void CheckRoundTrip(TColor color)
{
    const QString text = ColorToString(color);
    TColor back = 0;
    FUZZ_CHECK(TryStringToColor(text, back));
    FUZZ_CHECK(back == color);
    FUZZ_CHECK(ColorToString(back) == text);
    const TColor rgb = ColorToRGB(color);
    FUZZ_CHECK(color < 0 ? (rgb >= 0 && rgb <= 0xFFFFFF) : rgb == color);
}

void CheckText(const QString &text)
{
    TColor tried = 0;
    const bool ok = TryStringToColor(text, tried);
    try {
        const TColor color = StringToColor(text);
        FUZZ_CHECK(ok && color == tried);
    } catch (const EConvertError &) {
        FUZZ_CHECK(!ok);
    }
    if (ok)
        CheckRoundTrip(tried);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    const auto length = static_cast<qsizetype>(size);
    CheckText(QString::fromLatin1(text, length));
    CheckText(QString::fromUtf8(text, length));
    if (size >= sizeof(TColor)) {
        TColor color;
        std::memcpy(&color, data, sizeof color);
        CheckRoundTrip(color);
    }
    return 0;
}
