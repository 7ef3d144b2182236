#pragma once

#include <QByteArray>
#include <QList>

#include <array>
#include <cstdint>
#include <stdexcept>

// One component in the class library's binary component format, the format of its form files and
// of the rows in our project files:
//
//   "TPF0"  class (short string)  name (short string)  { property-name value }  0  0
//
// A short string is a length byte and that many bytes. A value is a type byte and its data (see
// TStreamValueType). The first 0 closes the properties, the second the (always empty) list of
// child components. Strings are bytes here; what they encode is the caller's business.

// A stream that is not such a component, or is cut short; what() says why.
class EComponentStreamError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class TStreamValueType : uint8_t {
    vaNull = 0,     // closes lists and property lists
    vaList = 1,     // values up to a vaNull
    vaInt8 = 2,     // signed
    vaInt16 = 3,    // signed, little-endian
    vaInt32 = 4,    // signed, little-endian
    vaExtended = 5, // 80-bit x87 float: 64-bit mantissa with explicit leading bit, then sign and exponent
    vaString = 6,   // length byte, bytes
    vaIdent = 7,    // short string naming an enumeration value
    vaFalse = 8,
    vaTrue = 9,
    vaSet = 11,        // short strings closed by an empty one
    vaLString = 12,    // 32-bit length, bytes
    vaCollection = 14, // items (vaList, properties, vaNull) closed by vaNull
};

struct TStreamProperty;
using TStreamProperties = QList<TStreamProperty>;

struct TStreamValue
{
    TStreamValueType Type = TStreamValueType::vaNull;
    int32_t Int = 0;                     // vaInt8/16/32
    std::array<uint8_t, 10> Extended{};  // vaExtended, as stored
    QByteArray Bytes;                    // vaString, vaLString, vaIdent
    QList<TStreamValue> List;            // vaList
    QList<QByteArray> Set;               // vaSet members
    QList<TStreamProperties> Collection; // vaCollection items

    // The integer in the smallest type that holds it.
    static TStreamValue Integer(int32_t v);
    static TStreamValue Float(double v);
    // A short string up to 255 bytes, a long one beyond.
    static TStreamValue String(const QByteArray &v);
    static TStreamValue Ident(const QByteArray &v);
    static TStreamValue Boolean(bool v);

    bool IsInteger() const;
    bool IsString() const
    {
        return Type == TStreamValueType::vaString || Type == TStreamValueType::vaLString;
    }
    // The value of an integer or extended value; false for other types.
    bool ToDouble(double &v) const;
};

struct TStreamProperty
{
    QByteArray Name;
    TStreamValue Value;
};

struct TStreamComponent
{
    QByteArray ClassName;
    QByteArray Name;
    TStreamProperties Properties;
};

// Values nest through lists and collections; deeper input is refused so that hostile bytes cannot
// exhaust the stack.
inline constexpr int MaxStreamNesting = 16;

// The 80-bit form of v and back. Every double is held exactly; an extended beyond the range of
// double reads as infinity, one below it as 0.
std::array<uint8_t, 10> DoubleToExtended(double v);
double ExtendedToDouble(const std::array<uint8_t, 10> &bytes);

void WriteStreamValue(QByteArray &out, const TStreamValue &value);
QByteArray WriteComponent(const TStreamComponent &component);

// Reads one value from data at pos and moves pos past it.
TStreamValue ReadStreamValue(const QByteArray &data, qsizetype &pos);
// Reads one component from data at pos and moves pos past it. Every length and count is checked
// against the bytes left; throws EComponentStreamError and leaves pos undefined on failure.
TStreamComponent ReadComponent(const QByteArray &data, qsizetype &pos);
