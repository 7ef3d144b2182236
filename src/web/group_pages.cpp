/*
 * Names the images of a button group and builds its page lines. GroupButtons gives each caption
 * line a unique base name and script identifier. The Group* builders fill a pattern with one
 * button's values through FillPlaceholders, and TGroupPage gathers the results as items. The
 * script page needs StartScript first, then AddScriptButton once per button, then FinishScript
 * last.
 */
#include "web/group_pages.h"

#include "platform/html_text.h"
#include "web/standardize_filename.h"

#include <QSet>

#include <utility>
#include <vector>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Indent = QStringLiteral("        ");

// "#ID#" stands for the script name, "##" for the file base name (escaped for where it stands).
std::vector<std::pair<QString, QString>> Values(const TGroupButton &b, int width, int height,
                                                const QString &extension, bool inScript)
{
    // The caption is always attribute-escaped, since only the alt attribute holds it. The base
    // name and extension are escaped for the place the pattern puts them: a script string in the
    // preload blocks, an attribute in the tags.
    const QString file = inScript ? ScriptStringText(b.BaseName) : HtmlAttributeText(b.BaseName);
    const QString ext = inScript ? ScriptStringText(extension) : HtmlAttributeText(extension);
    return {{QStringLiteral("###"), HtmlAttributeText(b.Caption)},
            {QStringLiteral("#ID#"), b.Identifier},
            {QStringLiteral("##"), file},
            {QStringLiteral("#W"), QString::number(width)},
            {QStringLiteral("#H"), QString::number(height)},
            {QStringLiteral("#ext#"), ext}};
}

} // namespace

QList<TGroupButton> GroupButtons(const QStringList &captionLines, const QString &prefix)
{
    QList<TGroupButton> buttons;
    QSet<QString> names, identifiers;
    for (const QString &line : captionLines) {
        TGroupButton b;
        b.Caption = QString(line).replace(QLatin1Char('|'), QLatin1Char('\r'));
        b.Blank = b.Caption.trimmed().isEmpty();
        const QString base = StandardizeFilename(prefix + b.Caption);
        b.BaseName = base;
        // A blank caption keeps a repeated base name but is still recorded. With prefix "nav", the
        // lines " " then "-" give "nav" and "nav2". If "home2" is already taken, the loop goes on
        // to "home3".
        if (!b.Blank)
            for (int n = 2; names.contains(b.BaseName); ++n)
                b.BaseName = base + QString::number(n);
        names.insert(b.BaseName);
        const QString id = ScriptIdentifier(b.BaseName);
        b.Identifier = id;
        // Blank captions get no script line, so their identifiers are neither renumbered nor
        // recorded. A repeated identifier gets "_2", "_3" ... appended.
        if (!b.Blank) {
            for (int n = 2; identifiers.contains(b.Identifier); ++n)
                b.Identifier = id + QLatin1Char('_') + QString::number(n);
            identifiers.insert(b.Identifier);
        }
        buttons.append(b);
    }
    return buttons;
}

QString GroupImageFile(const QString &folder, const TGroupButton &button, const QString &state,
                       const QString &extension)
{
    // The folder is joined as it stands, so it must already end in "/": "out/" + "home" + "_up" +
    // "." + "gif" gives "out/home_up.gif". An empty state names the single picture "out/home.gif".
    return folder + button.BaseName + state + QLatin1Char('.') + extension;
}

QString GroupAnchorLine(TGroupButtonType type, const TGroupButton &button, int width, int height,
                        const QString &extension)
{
    const QString over =
        type == gbUpDownOver ? QStringLiteral("onMouseOver=\"ActiveOverImage('#ID#')\"") : QString();
    const QString pattern = QStringLiteral("<a href=\"\" onMousedown=\"ActiveImage('#ID#')\" ") + over +
                            QStringLiteral(" onMouseout=\"InActiveImage('#ID#')\"><img src=\"##_up.#ext#\" "
                                           "width=\"#W\" height=\"#H\" border=\"0\" alt=\"###\" "
                                           "name=\"#ID#\"></a>");
    return FillPlaceholders(pattern, Values(button, width, height, extension, false));
}

QString GroupPreloadBlock(const TGroupButton &button, int width, int height, const QString &extension)
{
    // The "_on" image loads the "_down" file and the "_off" image loads the "_up" file, both at
    // the button's size.
    const QString pattern = Indent + QStringLiteral("#ID#_on=new Image(#W, #H);") + CrLf + Indent +
                            QStringLiteral("#ID#_on.src=\"##_down.#ext#\";") + CrLf + Indent +
                            QStringLiteral("#ID#_off=new Image(#W, #H);") + CrLf + Indent +
                            QStringLiteral("#ID#_off.src=\"##_up.#ext#\";") + CrLf;
    return FillPlaceholders(pattern, Values(button, width, height, extension, true));
}

QString GroupOverPreloadBlock(const TGroupButton &button, int width, int height, const QString &extension)
{
    const QString pattern = Indent + QStringLiteral("#ID#_over=new Image(#W, #H);") + CrLf + Indent +
                            QStringLiteral("#ID#_over.src=\"##_over.#ext#\";");
    return FillPlaceholders(pattern, Values(button, width, height, extension, true));
}

QString GroupImageTagLine(const TGroupButton &button, int width, int height, const QString &extension)
{
    // Here "##" is the whole file name.
    TGroupButton named = button;
    // Values escapes this joined name as one value, so "home" with "gif" gives src="home.gif".
    named.BaseName = button.BaseName + QLatin1Char('.') + extension;
    return FillPlaceholders(QStringLiteral("<img src=\"##\" alt=\"###\" width=\"#W\" height=\"#H\" border=0>"),
                Values(named, width, height, extension, false));
}

void TGroupPage::StartScript(const QStringList &scriptLines)
{
    // Generate checks that the file has at least GroupScriptInsertIndex lines. The insert index
    // therefore stays among, or just after, the script lines and ahead of the body comment.
    FItems = scriptLines;
    FItems.append(CrLf + QStringLiteral("<!-- THIS SECTION GOES IN YOUR HTML BODY STATEMENT -->") + CrLf);
}

void TGroupPage::AddScriptButton(TGroupButtonType type, const TGroupButton &button, int width, int height,
                                 const QString &extension)
{
    FItems.append(GroupAnchorLine(type, button, width, height, extension));
    // For buttons A then B, the items from GroupScriptInsertIndex on read: B over, B preload, A
    // over, A preload, then the rest of the script.
    FItems.insert(GroupScriptInsertIndex, GroupPreloadBlock(button, width, height, extension));
    if (type == gbUpDownOver)
        FItems.insert(GroupScriptInsertIndex, GroupOverPreloadBlock(button, width, height, extension));
}

void TGroupPage::FinishScript()
{
    // Called before the buttons, this would move every later insert one script line earlier.
    FItems.insert(0, CrLf + QStringLiteral("<!-- THIS SECTION GOES IN BETWEEN THE HEAD TAGS -->") + CrLf);
}

void TGroupPage::AddImageTag(const TGroupButton &button, int width, int height, const QString &extension)
{
    FItems.append(GroupImageTagLine(button, width, height, extension));
}
