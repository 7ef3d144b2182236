/*
 * Adapts the flat XML reader to the helper's page file and turns anchor values, actions and colour
 * texts into the parts the helper window uses. Load empties the reader before checking the file,
 * so a missing file leaves no entries from an earlier one. Lookups go by dotted entry names under
 * Dialog_Information and Helper_Page, and repeated pages are told apart by their occurrence
 * number.
 */
#include "helper/helper_pages.h"

#include "imageio/picture_row.h"

#include <QByteArray>
#include <QFileInfo>

QStringList AnchorActions(const QString &anchorValue)
{
    // Example: "\"a#b\"" gives a and b. An empty value gives one empty action, because splitting
    // keeps empty parts.
    QString value = anchorValue;
    // Quotes are taken off only when the mark-up has them: an unquoted value keeps its first and
    // last characters.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value.split(QLatin1Char('#'));
}

THelperAction SplitHelperAction(const QString &action)
{
    const QStringList fields = action.split(QLatin1Char(':'));
    // Missing fields come back empty, so "A:B:C" has an empty Value.
    const auto field = [&fields](qsizetype i) { return i < fields.size() ? fields[i] : QString(); };
    return THelperAction{action, field(0), field(1), field(2), field(3)};
}

QString FileLinkTarget(const QString &action)
{
    // Only the first colon separates: "FileLink:a:b" gives "a:b", and a text with no colon gives
    // empty.
    const qsizetype colon = action.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : action.mid(colon + 1);
}

TColor HelperColor(const QString &text, TColor fallback)
{
    TColor color = fallback;
    return TryStringToColor(text.trimmed(), color) ? color : fallback;
}

bool THelperPages::Load(const QString &fileName)
{
    FReader.EmptyXMLValues();
    if (!QFileInfo::exists(fileName))
        return false;
    FReader.RemoveRootTag = true;
    FReader.LoadFromfile(fileName);
    FReader.ConvertEntities = true;
    return true;
}

void THelperPages::LoadBytes(const QByteArray &bytes)
{
    FReader.RemoveRootTag = true;
    FReader.ConvertEntities = false;
    FReader.LoadFromBytes(bytes);
    FReader.ConvertEntities = true;
}

QString THelperPages::Info(const char *key) const
{
    return FReader.GetXMLValue(QStringLiteral("Dialog_Information.") + QLatin1String(key));
}

QStringList THelperPages::PageCaptions() const
{
    QStringList captions;
    // An empty caption ends the list just as a missing one does, so any later pages get no tab.
    for (int n = 1;; ++n) {
        const QString caption = FReader.GetXMLValueAtLocation(QStringLiteral("Helper_Page.Page_Caption"), n);
        if (caption.isEmpty())
            break;
        captions << caption;
    }
    return captions;
}

QString THelperPages::PageText(int index) const
{
    // Page index 0 is occurrence 1 of the page text.
    return FReader.GetXMLValueAtLocation(QStringLiteral("Helper_Page.Page_Text"), index + 1);
}

QImage THelperPages::Picture(QString *error) const
{
    const QString text = PictureText();
    if (text.isEmpty())
        return QImage();
    const auto fail = [error] {
        if (error)
            *error = QString::fromLatin1(kStreamLengthError);
        return QImage();
    };
    // Only whole base64 groups pass: a length such as 6 fails here before decoding, and a bad
    // character aborts the decode below.
    if (text.size() % 4 != 0)
        return fail();
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail();
    const QImage image = PictureRowImage(*decoded);
    return image.isNull() ? fail() : image;
}
