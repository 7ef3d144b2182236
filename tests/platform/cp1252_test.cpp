/*
 * Tests conversion between Windows-1252 bytes and text, where each of the 256 bytes maps to one
 * character and back. Characters outside the code page are either reported and replaced, or kept
 * by switching to UTF-8 behind a marker.
 */
#include "platform/cp1252.h"

#include <gtest/gtest.h>

namespace {

QByteArray AllBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    return bytes;
}

TEST(Cp1252, AllBytesRoundTrip)
{
    const QString text = Cp1252ToString(AllBytes());
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(text[0xE9], QChar(0x00E9));
    // The five bytes the code page leaves undefined map to code points of the same value, keeping
    // all 256 bytes reversible.
    for (int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text[undefined].unicode(), undefined);
    QByteArray back;
    EXPECT_TRUE(StringToCp1252(text, back));
    EXPECT_EQ(back, AllBytes());
    EXPECT_EQ(Cp1252EncodeKeepingAll(text), AllBytes());
    EXPECT_EQ(Cp1252DecodeKeepingAll(AllBytes()), text);
}

TEST(Cp1252, CharactersOutsideAreReportedOrKept)
{
    const QString text = QString::fromUtf8("Ω price \u20AC5 \U0001F600");
    QByteArray lossy;
    // Lossy encoding returns false and writes one '?' per unmappable character. The emoji, two
    // UTF-16 units, still becomes a single '?'.
    EXPECT_FALSE(StringToCp1252(text, lossy));
    EXPECT_EQ(lossy, QByteArray("? price \x80"
                                "5 ?"));

    const QByteArray kept = Cp1252EncodeKeepingAll(text);
    EXPECT_TRUE(kept.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(Cp1252DecodeKeepingAll(kept), text);

    // Windows-1252 text that happens to begin like the marker still comes back as it was.
    const QString lookalike = Cp1252ToString("\xEF\xBB\xBFtext");
    EXPECT_EQ(Cp1252DecodeKeepingAll(Cp1252EncodeKeepingAll(lookalike)), lookalike);
    // A marker followed by bytes that are no UTF-8 is read as Windows-1252.
    EXPECT_EQ(Cp1252DecodeKeepingAll("\xEF\xBB\xBF\xE9"), Cp1252ToString("\xEF\xBB\xBF\xE9"));
}

} // namespace
