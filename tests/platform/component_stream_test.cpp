/*
 * Tests the binary component stream. A component's class name, name and typed properties are
 * written and read back, and the position advances past exactly what was consumed. Integers and
 * extended floats are checked byte for byte, and each value type round-trips through a full
 * component. Truncated, foreign or malformed input, and very deep nesting, must raise
 * EComponentStreamError.
 */
#include "platform/component_stream.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Turns hex text into bytes so expected encodings can be written as hex.
QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

QByteArray Encoded(const TStreamValue &v)
{
    QByteArray out;
    WriteStreamValue(out, v);
    return out;
}

// The base page's "GIF Info" category as the editor has always stored it.
TEST(ComponentStream, CategoryRowExample)
{
    TStreamComponent c;
    c.ClassName = "TPropGridTextRow";
    c.Name = "Btn_GIF_Info";
    c.Properties = {{"Caption", TStreamValue::String("GIF Info")},
                    {"IsCategory", TStreamValue::Boolean(true)}};
    // The expected bytes spelled out. The signature comes first, then each name preceded by its
    // length: 16 for the class name, 12 for the name, 7 for "Caption". The string value is type
    // byte 6 with length 8, and boolean true is type 9 with no payload. Two zero bytes close the
    // stream.
    const QByteArray expected = QByteArray("TPF0") + char(16) + "TPropGridTextRow" + char(12) +
                                "Btn_GIF_Info" + char(7) + "Caption" + char(6) + char(8) + "GIF Info" +
                                char(10) + "IsCategory" + char(9) + QByteArray(2, '\0');
    EXPECT_EQ(WriteComponent(c), expected);

    qsizetype pos = 0;
    // Trailing bytes are left unread, and pos stops at the end of the component.
    const TStreamComponent back = ReadComponent(expected + "trailing", pos);
    EXPECT_EQ(pos, expected.size());
    EXPECT_EQ(back.ClassName, "TPropGridTextRow");
    EXPECT_EQ(back.Name, "Btn_GIF_Info");
    ASSERT_EQ(back.Properties.size(), 2);
    EXPECT_EQ(back.Properties[0].Value.Bytes, "GIF Info");
    EXPECT_EQ(back.Properties[1].Value.Type, TStreamValueType::vaTrue);
}

TEST(ComponentStream, IntegersTakeTheSmallestType)
{
    const struct
    {
        int32_t value;
        const char *hex;
    } cases[] = {
        {0, "0200"},           {127, "027f"},          {-128, "0280"},
        {128, "038000"},       {-129, "037fff"},       {32767, "03ff7f"},
        {32768, "0400800000"}, {-32769, "04ff7fffff"}, {INT32_MIN, "0400000080"},
    };
    // Each value sits at a size boundary. 127 and -128 are the last one-byte values and 128 and
    // -129 need two bytes. 32767 is the last two-byte value, and 32768 and -32769 need four.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Encoded(TStreamValue::Integer(c.value)), Hex(c.hex));
        qsizetype pos = 0;
        const TStreamValue back = ReadStreamValue(Hex(c.hex), pos);
        EXPECT_TRUE(back.IsInteger());
        EXPECT_EQ(back.Int, c.value);
    }
}

TEST(ComponentStream, ExtendedFloats)
{
    const struct
    {
        double value;
        const char *hex;
    } cases[] = {
        {-1, "05"
             "0000000000000080"
             "ffbf"},
        {0, "05"
            "0000000000000000"
            "0000"},
        {255, "05"
              "00000000000000ff"
              "0640"},
        {1500, "05"
               "00000000000080bb"
               "0940"},
        {0.5, "05"
              "0000000000000080"
              "fe3f"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Encoded(TStreamValue::Float(c.value)), Hex(c.hex));
        qsizetype pos = 0;
        // back starts at -7, so a read that never sets it cannot pass as any case's value.
        double back = -7;
        EXPECT_TRUE(ReadStreamValue(Hex(c.hex), pos).ToDouble(back));
        EXPECT_EQ(back, c.value);
    }
    // Values beyond double's range: the largest finite extended and the smallest denormal.
    EXPECT_TRUE(std::isinf(ExtendedToDouble({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe, 0x7f})));
    EXPECT_EQ(ExtendedToDouble({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0.0);
    EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::nan("")))));
    EXPECT_EQ(ExtendedToDouble(DoubleToExtended(-HUGE_VAL)), -HUGE_VAL);
    EXPECT_EQ(ExtendedToDouble(DoubleToExtended(1e-310)), 1e-310);
}

TEST(ComponentStream, EveryTypeRoundTrips)
{
    TStreamValue list;
    list.Type = TStreamValueType::vaList;
    list.List = {TStreamValue::String("Normal"), TStreamValue::String("Raised")};
    TStreamValue set;
    set.Type = TStreamValueType::vaSet;
    set.Set = {"pbCut", "pbLoad"};
    TStreamValue collection;
    collection.Type = TStreamValueType::vaCollection;
    collection.Collection = {
        {}, {{"Caption", TStreamValue::String("...")}, {"Width", TStreamValue::Integer(300)}}};
    // 70000 bytes forces the long-string form that the check below looks for.
    const QByteArray picture(70000, 'B');

    TStreamComponent c;
    c.ClassName = "TPropGridTextGraphicRow";
    c.Name = "Button_Graphic_0";
    c.Properties = {{"Items.Strings", list},
                    {"PopupToolBar.Buttons", set},
                    {"Buttons", collection},
                    {"Text", TStreamValue::String(picture)},
                    {"Kind", TStreamValue::Ident("bkCustom")},
                    {"ReadOnly", TStreamValue::Boolean(false)}};
    const QByteArray bytes = WriteComponent(c);
    // A picture longer than 255 bytes is a long string: type 12 and a 32-bit length.
    EXPECT_TRUE(bytes.contains(QByteArray("Text") + Hex("0c70110100")));

    qsizetype pos = 0;
    const TStreamComponent back = ReadComponent(bytes, pos);
    EXPECT_EQ(pos, bytes.size());
    // Writing the read component again must give the same bytes, so nothing is lost or reordered.
    EXPECT_EQ(WriteComponent(back), bytes);
    ASSERT_EQ(back.Properties.size(), 6);
    EXPECT_EQ(back.Properties[0].Value.List.size(), 2);
    EXPECT_EQ(back.Properties[1].Value.Set, (QList<QByteArray>{"pbCut", "pbLoad"}));
    ASSERT_EQ(back.Properties[2].Value.Collection.size(), 2);
    // The second collection item's second property is Width, 300.
    EXPECT_EQ(back.Properties[2].Value.Collection[1][1].Value.Int, 300);
    EXPECT_EQ(back.Properties[3].Value.Bytes, picture);
    EXPECT_EQ(back.Properties[4].Value.Bytes, "bkCustom");
}

TEST(ComponentStream, DamagedStreamsAreRefused)
{
    TStreamComponent c;
    c.ClassName = "TPropGridTextRow";
    c.Name = "Btn_Width";
    c.Properties = {{"Text", TStreamValue::String("200")}, {"MaxLength", TStreamValue::Integer(70000)}};
    const QByteArray good = WriteComponent(c);
    // Every proper prefix of a valid stream, from empty up to one byte short, must be refused
    // rather than read as a shorter component.
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        qsizetype pos = 0;
        EXPECT_THROW(ReadComponent(good.left(cut), pos), EComponentStreamError) << cut;
    }

    const QByteArray cases[] = {
        "TPF1" + good.mid(4),                // foreign signature
        Hex("5450463000"),                   // no class name
        good.left(good.size() - 1) + "\x01", // a child component
        QByteArray("TPF0\x01"
                   "A\x01"
                   "B\x01"
                   "P") +
            Hex("0cffffff7f") + "x", // long string past the end
        QByteArray("TPF0\x01"
                   "A\x01"
                   "B\x01"
                   "P") +
            Hex("0d"), // a type we do not take
        QByteArray("TPF0\x01"
                   "A\x01"
                   "B\x01"
                   "P") +
            Hex("0e0200"), // collection item without list
    };
    for (const QByteArray &bad : cases) {
        qsizetype pos = 0;
        EXPECT_THROW(ReadComponent(bad, pos), EComponentStreamError) << bad.toHex().constData();
    }

    // Lists inside lists: a handful nest, thousands are refused instead of exhausting the stack.
    const QByteArray shallow = QByteArray(8, '\x01') + QByteArray(8, '\0');
    const QByteArray deep = QByteArray(100000, '\x01') + QByteArray(100000, '\0');
    qsizetype pos = 0;
    EXPECT_NO_THROW(ReadStreamValue(shallow, pos));
    pos = 0;
    EXPECT_THROW(ReadStreamValue(deep, pos), EComponentStreamError);
    pos = shallow.size() + 1;
    EXPECT_THROW(ReadStreamValue(shallow, pos), EComponentStreamError);
}

} // namespace
