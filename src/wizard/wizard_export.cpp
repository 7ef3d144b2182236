/*
 * Writes the wizard's button pictures and, when the design asks for a script, a roll-over HTML
 * page beside them. ExportImageFiles first reads the script file and checks the chosen name, so a
 * run that cannot finish fails before anything is drawn. It then has the wizard's renderer draw
 * each picture into its preview and saves that preview through SavePicture. Along the way
 * AddButtonLines adds each button's page line and preload block to the script file's lines. The
 * page is then written in one commit and kept in PageLines. The status, message, question and
 * refresh hooks are all optional; an unset hook is skipped.
 */
#include "wizard/wizard_export.h"

#include "image/rgb_record.h"
#include "imageio/format_registry.h"
#include "imageio/pictor_io.h"
#include "platform/html_text.h"
#include "platform/paths.h"
#include "wizard/button_wizard.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Each page item is written followed by this; items that also begin or end with it leave blank
// lines in the page.
const QString CrLf = QStringLiteral("\r\n");
const QString Indent = QStringLiteral("        ");
// A script file larger than this is no script file.
constexpr qint64 MaxScriptFileSize = 4 * 1024 * 1024;

// Every failure in the export leaves through here as std::runtime_error, carrying the message as a
// std::string; callers never see a return.
[[noreturn]] void Fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QStringList ReadScriptLines(const QString &fileName)
{
    QFile file(fileName);
    // isFile fails for a missing path and for a folder. The size is checked before the file is
    // opened.
    if (!QFileInfo(fileName).isFile() || QFileInfo(fileName).size() > MaxScriptFileSize ||
        !file.open(QIODevice::ReadOnly | QIODevice::Text))
        Fail(QStringLiteral("Cannot open file %1").arg(fileName));
    QStringList lines;
    QTextStream in(&file);
    // readLine drops the line ends, so each list item is one line's text. An empty file gives an
    // empty list, which the line-count check in ExportImageFiles then refuses.
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

// The folder with its separator, the name without folder and extension, the extension with its
// dot as typed: "C:/Web/Nav Bar.GIF" gives "C:/Web/", "Nav Bar", ".GIF".
struct TSplitName
{
    QString Folder, Name, Extension;
};

// Only '/' counts as a folder separator. With no slash, lastIndexOf gives -1, so Folder is
// left(0), which is empty, and the whole name is the file. With no dot the extension is empty, and
// a name such as ".gif" gives an empty Name.
TSplitName SplitName(const QString &fileName)
{
    TSplitName s;
    const qsizetype slash = fileName.lastIndexOf(u'/');
    s.Folder = fileName.left(slash + 1);
    const QString file = fileName.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    s.Name = dot < 0 ? file : file.left(dot);
    s.Extension = dot < 0 ? QString() : file.mid(dot);
    return s;
}

} // namespace

TWizardExport::TWizardExport(TButtonWizard &wizard) : FWizard(wizard)
{
    ScriptFile = ProgramFolder() + QStringLiteral("javacode.txt");
}

// Example: "Nav Bar.GIF" loses the space and the dot and is lowered to "navbargif". Underscores
// are not in the removed set, so they stay.
QString TWizardExport::StandardizeFilename(const QString &s)
{
    static const QString removed = QStringLiteral(" -!@#$%^&*()+=|\\{}[]\"?/<>,.`:'\r");
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (removed.contains(c))
            continue;
        // Plain arithmetic on the code point: 'N' minus 'A' plus 'a' gives 'n'. No letter outside
        // A to Z is touched.
        out += c >= u'A' && c <= u'Z' ? QChar(c.unicode() - u'A' + u'a') : c;
    }
    return out;
}

QString TWizardExport::ProposedFileName() const
{
    const QStringList &captions = FWizard.Design.Captions;
    // A caption made only of removed characters also ends up empty and falls back to "button".
    // ImageExtension is appended as stored, so it may be empty.
    QString name = StandardizeFilename(captions.isEmpty() ? QString() : captions.first());
    if (name.isEmpty())
        name = QStringLiteral("button");
    return name + ImageExtension;
}

// The comparison ignores case, and the extension needs its dot. ".PNG" matches entry 3 and gives
// 4; "png" matches nothing and keeps currentIndex.
int TWizardExport::FilterIndexFor(const QString &extension, int currentIndex)
{
    static const char *const order[] = {".bmp", ".gif", ".jpg", ".png"};
    const QString lower = extension.toLower();
    for (int i = 0; i < 4; ++i)
        if (lower == QLatin1String(order[i]))
            return i + 1;
    return currentIndex;
}

// The order of these filters must match the table in FilterIndexFor, which numbers them 1 to 4.
QString TWizardExport::DialogFilter()
{
    return QStringLiteral("BMP Bitmap (BMP) (*.bmp);;GIF Image (GIF) (*.gif);;JPEG Image (JPG) (*.jpg);;"
                          "Portable Network Graphics (PNG) (*.png)");
}

// Only the text after the last dot of the last path part decides. A name without a dot passes an
// empty extension.
bool TWizardExport::WritesFile(const QString &fileName)
{
    return TPictorIO::WritesExtension(SplitName(fileName).Extension);
}

void TWizardExport::Status(const QString &text)
{
    if (OnStatus)
        OnStatus(text);
}

void TWizardExport::LetMessagesThrough()
{
    if (ProcessMessages)
        ProcessMessages();
}

// Saves the renderer's current preview, so the caller draws the wanted picture just before. The
// background cast changes that preview in place, and only when the name contains ".gif" in any
// letter case.
void TWizardExport::SavePicture(const QString &fileName)
{
    TPictorIO &io = FWizard.PictorIO1;
    TBitmap &picture = FWizard.Renderer.Preview();
    if (TransparentGIF && fileName.toLower().contains(QLatin1String(".gif")))
        FWizard.Renderer.CastBackgroundColor();
    io.Params().GIFTransparent = TransparentGIF;
    // The transparent colour is set from the design's background even when TransparentGIF is off.
    io.Params().GIFTranspColor = ColorToRgbRecord(ColorToRGB(FWizard.Design.BackgroundColor));
    io.SetAttachedBitmap(&picture);
    io.SaveToFile(fileName);
    const bool failed = io.Aborting() || !QFileInfo(fileName).isFile();
    // The preview is detached before any throw, so the image I/O never keeps a pointer to it after
    // this call. Failure is judged afterwards by Aborting or by no file being found under the
    // name.
    io.SetAttachedBitmap(nullptr);
    if (failed)
        Fail(QStringLiteral("Cannot create file %1").arg(fileName));
}

void TWizardExport::AddButtonLines(QStringList &page, const QString &caption, const TNames &names,
                                   const QString &extension)
{
    const TBitmap &picture = FWizard.Renderer.Preview();
    // The size comes from the preview as last drawn, so the button's picture must already be
    // rendered.
    const QString w = QString::number(picture.Width()), h = QString::number(picture.Height());
    // In the page the names stand in attributes, in script strings and as script names: each is
    // made safe for where it stands.
    const std::vector<std::pair<QString, QString>> inPage = {
        {QStringLiteral("###"), HtmlAttributeText(caption)},
        {QStringLiteral("#ID#"), names.Identifier},
        {QStringLiteral("##"), HtmlAttributeText(names.FileStem)},
        {QStringLiteral("#W"), w},
        {QStringLiteral("#H"), h},
        {QStringLiteral("#ext#"), HtmlAttributeText(extension)}};
    page << FillPlaceholders(QStringLiteral("<a href=\"\" onMouseOver=\"ActiveOverImage('#ID#')\" "
                                "onMouseout=\"InActiveImage('#ID#')\"><img src=\"##.#ext#\" width=\"#W\" "
                                "height=\"#H\" border=\"0\" alt=\"###\" name=\"#ID#\"></a>"),
                 inPage);
    const std::vector<std::pair<QString, QString>> inScript = {
        {QStringLiteral("#ID#"), names.Identifier},
        {QStringLiteral("##"), ScriptStringText(names.FileStem)},
        {QStringLiteral("#W"), w},
        {QStringLiteral("#H"), h},
        {QStringLiteral("#ext#"), ScriptStringText(extension)}};
    // One list item holding four CRLF-ended lines. Every block is inserted at the same index, so a
    // later button's block stands before an earlier one's. The "_over" name here matches the name
    // SavePicture was given.
    const QString block = Indent + QStringLiteral("#ID#_off=new Image(#W, #H);") + CrLf + Indent +
                          QStringLiteral("#ID#_off.src=\"##.#ext#\";") + CrLf + Indent +
                          QStringLiteral("#ID#_over=new Image(#W, #H);") + CrLf + Indent +
                          QStringLiteral("#ID#_over.src=\"##_over.#ext#\";") + CrLf;
    page.insert(ScriptInsertIndex, FillPlaceholders(block, inScript));
}

bool TWizardExport::ExportImageFiles(const QString &fileName, bool exportAll)
{
    TWizardDesign &d = FWizard.Design;
    TWizardRenderer &r = FWizard.Renderer;
    const bool script = d.CreateJava;

    // Everything that can be found wrong before a picture is written is checked first, so that a
    // run that cannot finish writes nothing.
    QStringList page;
    if (script) {
        // An unreadable or short script file stops the run here, before any picture exists.
        page = ReadScriptLines(ScriptFile);
        if (page.size() < ScriptInsertIndex)
            Fail(QStringLiteral("The script file %1 has fewer than %2 lines.").arg(ScriptFile).arg(ScriptInsertIndex));
        // The body part is appended after the script lines. The head marker is only put at index 0
        // once every block has been inserted, because putting it in earlier would move
        // ScriptInsertIndex one line up in the script.
        page << CrLf + QStringLiteral("<!-- THIS SECTION GOES IN YOUR HTML BODY STATEMENT -->") + CrLf;
        page << CrLf + QStringLiteral("<table id=\"mytable\"><tr><td>");
    }
    if (!WritesFile(fileName))
        Fail(QStringLiteral("Cannot save pictures as \"%1\": the name needs the extension of a picture format "
                            "(.bmp, .gif, .jpg, .png or .pcx).")
                 .arg(fileName));

    const TSplitName split = SplitName(fileName);
    // The extension without its dot, as typed: ".GIF" gives "GIF".
    const QString extension = split.Extension.mid(1);
    const QStringList captions = d.Captions;
    const int n = int(captions.size());
    // Out of range gives an empty caption, which covers a design with no captions at all.
    auto caption = [&](int i) { return i < n ? captions[i] : QString(); };

    // At least two captions are needed. AskExportAll is only called when exportAll is false, and
    // an unset hook counts as No.
    const bool all = n >= 2 && (exportAll || (AskExportAll && AskExportAll()));
    if (!all) {
        r.DrawButtonImage(0, false);
        SavePicture(fileName);
        if (script) {
            r.DrawButtonImage(0, true);
            // "C:/Web/Nav Bar.GIF" gives the twin "C:/Web/Nav Bar_over.GIF".
            SavePicture(split.Folder + split.Name + QStringLiteral("_over") + split.Extension);
            // The script names follow the caption; the pictures are the ones just written.
            AddButtonLines(page, caption(0), {ScriptIdentifier(StandardizeFilename(caption(0))), split.Name},
                           extension);
        }
    } else {
        LetMessagesThrough();
        // With a script, pass 0 writes every plain picture and pass 1 writes every mouse-over
        // picture along with its page lines. Without a script, only pass 0 runs.
        for (int pass = 0; pass < (script ? 2 : 1); ++pass) {
            const bool over = pass == 1;
            for (int i = 0; i < n; ++i) {
                LetMessagesThrough();
                Status(QStringLiteral("%1 %2 of %3")
                           .arg(over ? QStringLiteral("Saving mouseover image") : QStringLiteral("Saving image"))
                           .arg(i + 1)
                           .arg(n));
                r.DrawButtonImage(i, over);
                // "Nav Bar" and the caption "Home Page" give "navbar_homepage"; the folder and
                // extension keep their typed form. Captions that standardize alike give one name,
                // so the later picture replaces the earlier one.
                const QString base = StandardizeFilename(split.Name + QLatin1Char('_') + captions[i]);
                if (over)
                    AddButtonLines(page, captions[i], {ScriptIdentifier(base), base}, extension);
                SavePicture(split.Folder + base + (over ? QStringLiteral("_over") : QString()) + split.Extension);
            }
        }
    }

    bool written = false;
    if (script) {
        page.insert(0, CrLf + QStringLiteral("<!-- THIS SECTION GOES IN BETWEEN THE HEAD TAGS -->") + CrLf);
        page << CrLf + QStringLiteral("</td></tr></table>");
        const QString pageFile = split.Folder + QStringLiteral("javabtns.htm");
        QByteArray bytes;
        for (const QString &item : page)
            bytes += (item + CrLf).toUtf8();
        // QSaveFile writes to a temporary file and only replaces "javabtns.htm" on commit, so a
        // failed write leaves any earlier page as it was.
        QSaveFile file(pageFile);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            Fail(QStringLiteral("Cannot create file %1").arg(pageFile));
        // The written text is split again so that multi-line items become single lines. Example:
        // items "a" and "b\r\n" give "a\r\nb\r\n\r\n", which splits to "a", "b", "", ""; dropping
        // the last entry gives "a", "b", "".
        PageLines = QString::fromUtf8(bytes).split(CrLf);
        PageLines.removeLast();
        written = true;
    }
    // After an export the preview holds the last caption's picture, possibly mouse-over or
    // colour-cast, and is redrawn here. A throw skips this refresh and the status reset.
    if (Refresh)
        Refresh();
    else
        r.RenderBtnClick();
    Status(QString());
    return written;
}
