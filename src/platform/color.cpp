#include "platform/color.h"

#include <array>
#include <cstdint>

namespace {

struct TColorName
{
    TColor Value;
    const char *Name;
};

// Every colour that has a name. Reading accepts any of them ignoring case; writing a value gives
// the first entry with that value (all values are distinct, so there is no choice to make).
constexpr std::array<TColorName, 52> ColorNames = {{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
}};

// The system colours of the Windows 2000/XP "Windows Classic" scheme, by system colour index, as
// 00BBGGRR. We have no desktop theme to ask, and designs made on Windows were drawn with these, so a
// fixed table keeps their pixels stable on every machine. Index 25 has no name; it gets silver.
constexpr std::array<TColor, 31> ClassicSystemColors = {
    0xC8D0D4, // 0  scroll bar
    0xA56E3A, // 1  desktop background
    0x6A240A, // 2  active caption
    0x808080, // 3  inactive caption
    0xC8D0D4, // 4  menu
    0xFFFFFF, // 5  window
    0x000000, // 6  window frame
    0x000000, // 7  menu text
    0x000000, // 8  window text
    0xFFFFFF, // 9  caption text
    0xC8D0D4, // 10 active border
    0xC8D0D4, // 11 inactive border
    0x808080, // 12 application work space
    0x6A240A, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xC8D0D4, // 15 button face
    0x808080, // 16 button shadow
    0x808080, // 17 grey text
    0x000000, // 18 button text
    0xC8D0D4, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x404040, // 21 3-D dark shadow
    0xC8D0D4, // 22 3-D light
    0x000000, // 23 tool-tip text
    0xE1FFFF, // 24 tool-tip background
    0xC0C0C0, // 25 (unnamed)
    0x800000, // 26 hot-tracked item
    0xF0CAA6, // 27 gradient of the active caption
    0xC0C0C0, // 28 gradient of the inactive caption
    0xC56A31, // 29 highlighted menu item
    0xC8D0D4, // 30 menu bar
};

bool SameAscii(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A 32-bit integer in the forms a colour text may take: decimal with an optional sign, or
// hexadecimal after "$" or "0x" (also signed). Hexadecimal may use all 32 bits ("$FFFFFFFF" is -1),
// decimal must fit a signed 32-bit value.
bool ParseColorNumber(const QString &text, TColor &value)
{
    QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    bool negative = false;
    if (s[0] == u'+' || s[0] == u'-') {
        negative = s[0] == u'-';
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith(u'$')) {
        s.remove(0, 1);
        base = 16;
    } else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        s.remove(0, 2);
        base = 16;
    }
    if (s.isEmpty())
        return false;
    // Reject embedded signs and blanks, which QString's conversion would otherwise accept.
    for (QChar c : s) {
        const bool digit = c.isDigit() && c.unicode() < 128;
        const bool hex = base == 16 && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
        if (!digit && !hex)
            return false;
    }
    bool ok = false;
    const qulonglong magnitude = s.toULongLong(&ok, base);
    if (!ok)
        return false;
    const qulonglong limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    if (magnitude > limit)
        return false;
    const uint32_t bits = static_cast<uint32_t>(magnitude);
    value = static_cast<TColor>(negative ? 0u - bits : bits);
    return true;
}

} // namespace

QString ColorToString(TColor color)
{
    for (const TColorName &entry : ColorNames)
        if (entry.Value == color)
            return QString::fromLatin1(entry.Name);
    return QStringLiteral("$%1").arg(static_cast<uint32_t>(color), 8, 16, QLatin1Char('0')).toUpper();
}

bool TryStringToColor(const QString &text, TColor &color)
{
    const QString name = text.trimmed();
    for (const TColorName &entry : ColorNames) {
        if (SameAscii(name, entry.Name)) {
            color = entry.Value;
            return true;
        }
    }
    return ParseColorNumber(name, color);
}

TColor StringToColor(const QString &text)
{
    TColor color = clBlack;
    if (!TryStringToColor(text, color))
        throw EConvertError(QStringLiteral("'%1' is not a valid colour: expected a colour name such as "
                                           "clWhite or a number such as $00BBGGRR")
                                .arg(text.left(64))
                                .toStdString());
    return color;
}

TColor ColorToRGB(TColor color)
{
    if (color >= 0)
        return color;
    // Like the system call: only the low byte selects the colour, unknown indexes give black.
    const uint32_t index = static_cast<uint32_t>(color) & 0xFF;
    return index < ClassicSystemColors.size() ? ClassicSystemColors[index] : clBlack;
}
