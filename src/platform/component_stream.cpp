/*
 * Reads and writes a binary component stream made of four signature bytes, a class name, a
 * component name, a property list and a closing zero byte that means no child components. Each
 * value starts with a type byte. Integers are stored little-endian in 1, 2 or 4 bytes, floats in a
 * 10-byte extended layout, and short strings after a one-byte length. Lists, sets, collections and
 * property lists end with a zero byte or an empty name. TReader moves a position owned by the
 * caller, and any read past the data throws EComponentStreamError. The writers mirror the reader
 * and refuse input that the reader would take as a terminator.
 */
#include "platform/component_stream.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The four bytes that open every component; ReadComponent compares them and WriteComponent writes
// them first.
constexpr char Signature[] = "TPF0";

// Marked noreturn so that callers such as the default case in TReader::Value can end without
// returning a value.
[[noreturn]] void Fail(const std::string &why)
{
    throw EComponentStreamError("Invalid component stream: " + why);
}

// Holds references to the data and to the caller's position, so both must outlive the reader. The
// position moves as each piece is taken, and after a throw it is left wherever reading stopped.
class TReader
{
public:
    // The position is checked once here; after that, Need guards each read, so FPos stays within
    // 0..size.
    TReader(const QByteArray &data, qsizetype &pos) : FData(data), FPos(pos)
    {
        if (FPos < 0 || FPos > FData.size())
            Fail("read position outside the data");
    }

    qsizetype Left() const { return FData.size() - FPos; }

    // The count is 64-bit, so a 4-byte length up to 4294967295 is compared with Left without
    // wrapping.
    void Need(int64_t count) const
    {
        if (count < 0 || count > Left())
            Fail("unexpected end of data");
    }

    uint8_t Byte()
    {
        Need(1);
        return static_cast<uint8_t>(FData[FPos++]);
    }

    QByteArray Bytes(int64_t count)
    {
        Need(count);
        QByteArray result = FData.mid(FPos, static_cast<qsizetype>(count));
        FPos += static_cast<qsizetype>(count);
        return result;
    }

    // Little-endian: byte i fills bits 8i..8i+7. For example, the bytes 34 12 with size 2 give
    // 0x1234.
    uint32_t UInt(int size)
    {
        Need(size);
        uint32_t v = 0;
        for (int i = 0; i < size; ++i)
            v |= uint32_t(static_cast<uint8_t>(FData[FPos + i])) << (8 * i);
        FPos += size;
        return v;
    }

    // A length of zero gives an empty array, and the readers below take that as the end of a set
    // or property list.
    QByteArray ShortString() { return Bytes(Byte()); }

    TStreamValue Value(int depth);
    TStreamProperties Properties(int depth);

private:
    const QByteArray &FData;
    qsizetype &FPos;
};

// depth counts only the lists and collections entered; reading fails before it exceeds
// MaxStreamNesting, which bounds the recursion.
TStreamValue TReader::Value(int depth)
{
    if (depth > MaxStreamNesting)
        Fail("values nested too deeply");
    TStreamValue v;
    const uint8_t type = Byte();
    v.Type = static_cast<TStreamValueType>(type);
    switch (v.Type) {
    case TStreamValueType::vaInt8:
        // The casts sign-extend, so the single byte 0xFF reads as -1.
        v.Int = static_cast<int8_t>(UInt(1));
        break;
    case TStreamValueType::vaInt16:
        v.Int = static_cast<int16_t>(UInt(2));
        break;
    case TStreamValueType::vaInt32:
        v.Int = static_cast<int32_t>(UInt(4));
        break;
    case TStreamValueType::vaExtended: {
        // The ten bytes are kept raw; ExtendedToDouble decodes them only when asked.
        const QByteArray raw = Bytes(10);
        std::memcpy(v.Extended.data(), raw.constData(), 10);
        break;
    }
    case TStreamValueType::vaString:
    case TStreamValueType::vaIdent:
        v.Bytes = ShortString();
        break;
    case TStreamValueType::vaLString:
        v.Bytes = Bytes(UInt(4)); // a length past the end (or above 2 GiB) fails in Need
        break;
    case TStreamValueType::vaFalse:
    case TStreamValueType::vaTrue:
        break;
    case TStreamValueType::vaList:
        for (;;) {
            // The next type byte is only peeked: a zero ends the list and is consumed, and
            // anything else is left for the nested Value to read as its type.
            Need(1);
            if (FData[FPos] == 0) {
                ++FPos;
                break;
            }
            v.List.append(Value(depth + 1));
        }
        break;
    case TStreamValueType::vaSet:
        // Members are short strings up to the first empty one, so a set read back never holds an
        // empty member.
        for (;;) {
            QByteArray member = ShortString();
            if (member.isEmpty())
                break;
            v.Set.append(member);
        }
        break;
    case TStreamValueType::vaCollection:
        for (;;) {
            // Each item is a list-marker byte followed by a property list, and a zero marker ends
            // the collection.
            const uint8_t marker = Byte();
            if (marker == 0)
                break;
            if (marker != uint8_t(TStreamValueType::vaList))
                Fail("collection item without its list marker");
            v.Collection.append(Properties(depth + 1));
        }
        break;
    default:
        Fail("value type " + std::to_string(type) + " is not supported");
    }
    return v;
}

// Reads name and value pairs up to an empty name. Values keep the caller's depth, so only lists
// and collections add to the nesting count.
TStreamProperties TReader::Properties(int depth)
{
    TStreamProperties props;
    for (;;) {
        QByteArray name = ShortString();
        if (name.isEmpty())
            return props;
        props.append({name, Value(depth)});
    }
}

void PutUInt(QByteArray &out, uint32_t v, int size)
{
    for (int i = 0; i < size; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutShortString(QByteArray &out, const QByteArray &s)
{
    // The length has to fit in the single length byte.
    if (s.size() > 255)
        throw EComponentStreamError(
            "Invalid component stream: a name or identifier is longer than 255 bytes");
    out.append(static_cast<char>(s.size()));
    out.append(s);
}

void WriteProperties(QByteArray &out, const TStreamProperties &props)
{
    for (const TStreamProperty &p : props) {
        // An empty name would read back as the end of the list; the zero byte written after the
        // loop is that end.
        if (p.Name.isEmpty())
            throw EComponentStreamError("Invalid component stream: a property without a name");
        PutShortString(out, p.Name);
        WriteStreamValue(out, p.Value);
    }
    out.append('\0');
}

} // namespace

TStreamValue TStreamValue::Integer(int32_t v)
{
    TStreamValue r;
    r.Int = v;
    // Picks the narrowest form: 100 becomes vaInt8, 200 vaInt16 and 40000 vaInt32.
    if (v >= -128 && v <= 127)
        r.Type = TStreamValueType::vaInt8;
    else if (v >= -32768 && v <= 32767)
        r.Type = TStreamValueType::vaInt16;
    else
        r.Type = TStreamValueType::vaInt32;
    return r;
}

TStreamValue TStreamValue::Float(double v)
{
    TStreamValue r;
    r.Type = TStreamValueType::vaExtended;
    r.Extended = DoubleToExtended(v);
    return r;
}

TStreamValue TStreamValue::String(const QByteArray &v)
{
    TStreamValue r;
    // 255 bytes is the most a one-byte length can hold; longer strings get a 4-byte length.
    r.Type = v.size() <= 255 ? TStreamValueType::vaString : TStreamValueType::vaLString;
    r.Bytes = v;
    return r;
}

TStreamValue TStreamValue::Ident(const QByteArray &v)
{
    TStreamValue r;
    r.Type = TStreamValueType::vaIdent;
    r.Bytes = v;
    return r;
}

TStreamValue TStreamValue::Boolean(bool v)
{
    TStreamValue r;
    r.Type = v ? TStreamValueType::vaTrue : TStreamValueType::vaFalse;
    return r;
}

bool TStreamValue::IsInteger() const
{
    return Type == TStreamValueType::vaInt8 || Type == TStreamValueType::vaInt16 ||
           Type == TStreamValueType::vaInt32;
}

// Only integer and extended values convert; any other type leaves v untouched and returns false.
bool TStreamValue::ToDouble(double &v) const
{
    if (IsInteger()) {
        v = Int;
        return true;
    }
    if (Type == TStreamValueType::vaExtended) {
        v = ExtendedToDouble(Extended);
        return true;
    }
    return false;
}

// Layout (little-endian): bytes 0..7 the mantissa m with its leading bit 63 written out, bytes 8..9
// the sign (bit 15) and the exponent e biased by 16383. value = m / 2^63 * 2^(e - 16383).
std::array<uint8_t, 10> DoubleToExtended(double v)
{
    std::array<uint8_t, 10> out{};
    uint64_t mantissa = 0;
    uint32_t exponent = 0;
    // Zero and negative zero leave the mantissa and exponent at 0, so only the sign bit can
    // differ.
    const bool negative = std::signbit(v);
    if (std::isnan(v)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(v)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (v != 0) {
        int e = 0;
        const double m = std::frexp(std::fabs(v), &e); // 0.5 <= m < 1, so m * 2^64 fits and is exact
        mantissa = static_cast<uint64_t>(std::ldexp(m, 64));
        // m * 2^e equals mantissa / 2^63 * 2^(e - 1), hence the bias e + 16382. For v = 1.0, m =
        // 0.5 and e = 1, giving mantissa 0x8000000000000000, exponent 16383 and bytes 8..9 of 0xFF
        // 0x3F.
        exponent = static_cast<uint32_t>(e + 16382);
    }
    for (int i = 0; i < 8; ++i)
        out[i] = static_cast<uint8_t>(mantissa >> (8 * i));
    const uint32_t top = exponent | (negative ? 0x8000u : 0u);
    out[8] = static_cast<uint8_t>(top);
    out[9] = static_cast<uint8_t>(top >> 8);
    return out;
}

double ExtendedToDouble(const std::array<uint8_t, 10> &bytes)
{
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa |= uint64_t(bytes[i]) << (8 * i);
    const uint32_t top = bytes[8] | (uint32_t(bytes[9]) << 8);
    const bool negative = (top & 0x8000u) != 0;
    // An exponent of 0 is scaled as if it were 1. The reverse of the example above: mantissa 2^63
    // with exponent 16383 gives 2^63 * 2^-63 = 1.
    const int exponent = static_cast<int>(top & 0x7FFFu);
    double v;
    // Shifting out bit 63 leaves only the fraction: zero means infinity and anything else gives
    // NaN.
    if (exponent == 0x7FFF)
        v = (mantissa << 1) == 0 ? HUGE_VAL : std::nan("");
    else // ldexp rounds once to double, and gives 0 or infinity beyond double's range
        v = std::ldexp(static_cast<double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
    return negative ? -v : v;
}

void WriteStreamValue(QByteArray &out, const TStreamValue &value)
{
    // The type byte comes first, as TReader::Value expects, and the payload follows in the form
    // the reader parses.
    out.append(static_cast<char>(value.Type));
    switch (value.Type) {
    case TStreamValueType::vaInt8:
        // Only the low 1, 2 or 4 bytes of Int are written, so an Int wider than its Type is cut;
        // Integer() picks a Type that holds the value.
        PutUInt(out, static_cast<uint32_t>(value.Int), 1);
        break;
    case TStreamValueType::vaInt16:
        PutUInt(out, static_cast<uint32_t>(value.Int), 2);
        break;
    case TStreamValueType::vaInt32:
        PutUInt(out, static_cast<uint32_t>(value.Int), 4);
        break;
    case TStreamValueType::vaExtended:
        out.append(reinterpret_cast<const char *>(value.Extended.data()), 10);
        break;
    case TStreamValueType::vaString:
    case TStreamValueType::vaIdent:
        PutShortString(out, value.Bytes);
        break;
    case TStreamValueType::vaLString:
        // A 4-byte length, then the bytes, as TReader reads vaLString with UInt(4).
        PutUInt(out, static_cast<uint32_t>(value.Bytes.size()), 4);
        out.append(value.Bytes);
        break;
    case TStreamValueType::vaFalse:
    case TStreamValueType::vaTrue:
        break;
    case TStreamValueType::vaList:
        for (const TStreamValue &item : value.List)
            WriteStreamValue(out, item);
        out.append('\0');
        break;
    case TStreamValueType::vaSet:
        for (const QByteArray &member : value.Set) {
            // An empty member would read back as the end of the set.
            if (member.isEmpty())
                throw EComponentStreamError("Invalid component stream: an empty set member");
            PutShortString(out, member);
        }
        out.append('\0');
        break;
    case TStreamValueType::vaCollection:
        for (const TStreamProperties &item : value.Collection) {
            // Each item gets the list marker that TReader checks, and the zero after the loop ends
            // the collection.
            out.append(static_cast<char>(TStreamValueType::vaList));
            WriteProperties(out, item);
        }
        out.append('\0');
        break;
    default:
        throw EComponentStreamError("Invalid component stream: value type " +
                                    std::to_string(int(value.Type)) + " cannot be written");
    }
}

QByteArray WriteComponent(const TStreamComponent &component)
{
    QByteArray out(Signature, 4);
    PutShortString(out, component.ClassName);
    PutShortString(out, component.Name);
    WriteProperties(out, component.Properties);
    // ReadComponent accepts only this zero at the end.
    out.append('\0'); // no child components
    return out;
}

TStreamValue ReadStreamValue(const QByteArray &data, qsizetype &pos)
{
    // On success, pos is left just past the value.
    TReader reader(data, pos);
    return reader.Value(0);
}

TStreamComponent ReadComponent(const QByteArray &data, qsizetype &pos)
{
    TReader reader(data, pos);
    // Bytes(4) fails first if fewer than four bytes remain.
    if (reader.Bytes(4) != QByteArray(Signature, 4))
        Fail("no component signature");
    TStreamComponent c;
    c.ClassName = reader.ShortString();
    // An empty class name fails, while an empty component name is accepted.
    if (c.ClassName.isEmpty())
        Fail("a component without a class name");
    c.Name = reader.ShortString();
    c.Properties = reader.Properties(0);
    if (reader.Byte() != 0)
        Fail("a row with child components");
    return c;
}
