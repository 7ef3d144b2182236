#include "web/standardize_filename.h"

#include <iterator>

namespace {

// Removed in this order; the order matters only in that each goes everywhere it occurs.
constexpr char16_t Removed[] = u" -!@#$%^&*()+=|\\{}[]\"?/<>.`:',";
static_assert(std::size(Removed) - 1 == 30);

// Accented letters of Windows-1252 and their base letters (all lie in Latin-1, so the code points
// are those of the code page).
constexpr struct
{
    char16_t From;
    char16_t To;
} Accents[] = {
    {u'Á', u'A'}, {u'À', u'A'}, {u'Â', u'A'}, {u'Ã', u'A'}, {u'Ä', u'A'}, {u'É', u'E'}, {u'È', u'E'},
    {u'Ê', u'E'}, {u'Ë', u'E'}, {u'Í', u'I'}, {u'Ì', u'I'}, {u'Î', u'I'}, {u'Ï', u'I'}, {u'Ó', u'O'},
    {u'Ò', u'O'}, {u'Ô', u'O'}, {u'Õ', u'O'}, {u'Ö', u'O'}, {u'Ú', u'U'}, {u'Ù', u'U'}, {u'Û', u'U'},
    {u'Ü', u'U'}, {u'Ñ', u'N'}, {u'Ç', u'C'}, {u'á', u'a'}, {u'à', u'a'}, {u'â', u'a'}, {u'ã', u'a'},
    {u'ä', u'a'}, {u'é', u'e'}, {u'è', u'e'}, {u'ê', u'e'}, {u'ë', u'e'}, {u'í', u'i'}, {u'ì', u'i'},
    {u'î', u'i'}, {u'ï', u'i'}, {u'ó', u'o'}, {u'ò', u'o'}, {u'ô', u'o'}, {u'õ', u'o'}, {u'ö', u'o'},
    {u'ú', u'u'}, {u'ù', u'u'}, {u'û', u'u'}, {u'ü', u'u'}, {u'ñ', u'n'}, {u'ç', u'c'},
};
static_assert(std::size(Accents) == 48);

bool IsRemoved(char16_t c)
{
    for (const char16_t *r = Removed; *r; ++r)
        if (*r == c)
            return true;
    return c == u'\r';
}

} // namespace

QString StandardizeFilename(const QString &s)
{
    // Each step works on single characters, so one pass does what the steps in turn would.
    QString out;
    out.reserve(s.size());
    for (const QChar qc : s) {
        char16_t c = qc.unicode();
        if (IsRemoved(c))
            continue;
        for (const auto &a : Accents)
            if (a.From == c) {
                c = a.To;
                break;
            }
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        out += QChar(c);
    }
    return out;
}
