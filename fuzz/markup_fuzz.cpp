// The mark-up of the formatted label: any text, in any box, measures and draws in finite time, and
// the anchors it records start on the lines the text was drawn in.

#include "fuzz_check.h"

#include "helper/format_markup.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/cp1252.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Measuring text needs an application object; the fuzzer has none of its own.
void NeedApplication()
{
    if (QGuiApplication::instance())
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz_markup";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

} // namespace

// Qt keeps fontconfig's font caches until the process ends, and the leak check at exit reports them
// after every run; they are the font library's, not the mark-up's.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

// Long enough for every tag and for wrapping, short enough for many runs a second.
constexpr size_t MaxText = 2048;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NeedApplication();
    if (size < 3 || size > MaxText)
        return 0;
    // The first bytes choose the box and the label's switches, the rest is the text.
    const int width = data[0];
    const uint8_t switches = data[1];
    const int points = 4 + data[2] % 20;
    TFormatMarkup markup;
    markup.Look.Font.SetSize(points);
    markup.Look.Width = width;
    markup.Look.Height = 100;
    markup.Look.WordWrap = switches & 1;
    markup.Look.Enabled = !(switches & 2);
    markup.Look.ShowText3D = switches & 4;
    markup.Look.ShowBeveled = switches & 8;
    markup.Look.Alignment = TAlignment((switches >> 4) % 3);
    markup.Look.EllipsisType = TEllipsisType((switches >> 6) % 3);
    markup.OnGetParameter = [](QString &name) { name = name.repeated(2); };
    const QString text = markup.ExpandText(
        Cp1252DecodeKeepingAll(QByteArray(reinterpret_cast<const char *>(data + 3), qsizetype(size - 3))),
        QString());
    FUZZ_CHECK(!text.contains(QLatin1Char('\n')));
    FUZZ_CHECK(!text.contains(QStringLiteral("\r\r")));

    TBitmap bitmap(std::max(1, width), 100);
    TRect measured{0, 0, width, 100};
    markup.DoDrawText(bitmap.Canvas(), text, measured, markup.LabelFlags() | DT_CALCRECT);
    FUZZ_CHECK(markup.Anchors().empty());
    TRect drawn{0, 0, width, 100};
    markup.DoDrawText(bitmap.Canvas(), text, drawn, markup.LabelFlags());
    // Marked-up text measures the same whether or not it is drawn (plain text is the canvas's).
    if (markup.Look.ShowText3D || TFormatMarkup::HasDrawingTag(text))
        FUZZ_CHECK(drawn.Height() == measured.Height());
    for (const TAnchorInfo &anchor : markup.Anchors()) {
        FUZZ_CHECK(!anchor.Rect.IsEmpty());
        // An anchor starts on one of the lines measured; it may reach below them, since a line is
        // as high as its last piece and the anchor's piece can be in a larger font.
        FUZZ_CHECK(anchor.Rect.Top >= 0 && anchor.Rect.Top <= drawn.Bottom);
        FUZZ_CHECK(anchor.Name == anchor.Name.toUpper());
        const int x = anchor.Rect.Left + 1, y = anchor.Rect.Top + 1;
        if (x < anchor.Rect.Right && y < anchor.Rect.Bottom)
            FUZZ_CHECK(markup.AnchorAt(x, y) >= 0);
    }
    return 0;
}
