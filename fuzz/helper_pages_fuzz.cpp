// Page files of the helper window: any bytes give captions, texts, colours and a picture or a
// message, never a crash; every anchor's actions split into their four fields.

#include "fuzz_check.h"

#include "helper/format_markup.h"
#include "helper/helper_pages.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    THelperPages pages;
    pages.LoadBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    pages.WindowCaption();
    pages.DialogColor();
    pages.InactiveTabColor();
    const QStringList captions = pages.PageCaptions();
    for (const QString &caption : captions)
        FUZZ_CHECK(!caption.isEmpty());
    QString error;
    const QImage picture = pages.Picture(&error);
    // A picture, or a message, or no picture text at all.
    FUZZ_CHECK(picture.isNull() == (!error.isEmpty() || pages.PictureText().isEmpty()));
    FUZZ_CHECK(picture.isNull() || (picture.width() > 0 && picture.height() > 0));

    // The anchors of the page texts and the paragraph, found the way the label finds them.
    QStringList texts{pages.Paragraph()};
    for (int i = 0; i < captions.size() && i < 16; ++i)
        texts << pages.PageText(i);
    for (const QString &text : texts) {
        qsizetype from = 0;
        for (int n = 0; n < 64; ++n) {
            const qsizetype open = text.indexOf(QLatin1String("<A"), from, Qt::CaseInsensitive);
            if (open < 0)
                break;
            const qsizetype close = text.indexOf(QLatin1Char('>'), open);
            if (close < 0)
                break;
            const QString parameter = text.mid(open + 2, close - open - 2);
            const QString value = parameter.mid(parameter.indexOf(QLatin1Char('=')) + 1).trimmed();
            for (const QString &action : AnchorActions(value)) {
                const THelperAction a = SplitHelperAction(action);
                FUZZ_CHECK(a.Link == action);
                FUZZ_CHECK(!a.ClassName.contains(QLatin1Char(':')) && !a.Value.contains(QLatin1Char(':')));
                FUZZ_CHECK(FileLinkTarget(action).size() < action.size() || action.isEmpty());
            }
            from = close;
        }
    }
    return 0;
}
