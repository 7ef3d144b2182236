#include "widgets/color_dialog.h"

#include "model/tessarine_ini.h"
#include "platform/regular_file.h"
#include "widgets/dialog_runner.h"

#include <QColorDialog>

#include <algorithm>

namespace {

TColorDialog::TExecuteFn &Executor()
{
    static TColorDialog::TExecuteFn executor;
    return executor;
}

constexpr int CustomSlots = 16; // "ColorA" ... "ColorP"
// Sixteen lines of a few characters each; anything near this size is not a list of custom colours.
constexpr qint64 MaxCustomColorsFile = 64 * 1024;

// The entry for key in the list; nullptr when there is none.
QString *FindEntry(QStringList &customColors, const QString &key)
{
    const QString prefix = key + u'=';
    for (QString &entry : customColors)
        if (entry.startsWith(prefix, Qt::CaseInsensitive))
            return &entry;
    return nullptr;
}

bool RunQtDialog(QWidget *parent, TColor &color, QStringList &customColors)
{
    // The dialog's custom colours are shared by every dialog of the process, so each slot is set,
    // also those the list leaves empty or holds a colour in that the dialog cannot show. What the
    // slot showed is remembered: only a slot the user changed is written back, the others keep
    // their entries exactly as they were.
    const int count = std::min(QColorDialog::customCount(), CustomSlots);
    QList<QColor> shown;
    for (int i = 0; i < count; ++i) {
        const QString key = TessarineIniCustomColorKey(i);
        const QString *entry = FindEntry(customColors, key);
        TColor c = 0;
        if (!entry || ParseCustomColor(entry->mid(key.size() + 1), c) != TCustomColor::ccColor)
            c = clWhite; // the dialog's own look of an unused slot
        shown << QColor(GetRValue(c), GetGValue(c), GetBValue(c));
        QColorDialog::setCustomColor(i, shown.last());
    }
    const TColor rgb = ColorToRGB(color);
    QColorDialog dialog(QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (TDialogRunner::Run(dialog) != QDialog::Accepted)
        return false;
    color = TColorDialog::FromQColor(dialog.currentColor());
    for (int i = 0; i < count; ++i) {
        const QColor now = QColorDialog::customColor(i);
        if (now.rgb() == shown[i].rgb())
            continue;
        const QString key = TessarineIniCustomColorKey(i);
        const QString entry = key + u'=' + CustomColorToString(TColorDialog::FromQColor(now));
        if (QString *old = FindEntry(customColors, key))
            *old = entry;
        else
            customColors << entry;
    }
    return true;
}

} // namespace

bool TColorDialog::Execute(QWidget *parent, TColor &color, QStringList &customColors)
{
    if (Executor())
        return Executor()(parent, color, customColors);
    return RunQtDialog(parent, color, customColors);
}

void TColorDialog::SetExecutor(TExecuteFn executor)
{
    Executor() = std::move(executor);
}

TColor TColorDialog::FromQColor(const QColor &color)
{
    if (!color.isValid())
        return static_cast<TColor>(0xFFFFFFFFu);
    return RGB(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
               static_cast<uint8_t>(color.blue()));
}

QString TColorDialog::LoadCustomColors(const QString &fileName, QStringList &customColors)
{
    QByteArray bytes;
    if (QString error = ReadRegularFile(fileName, MaxCustomColorsFile, bytes); !error.isEmpty())
        return error;
    QStringList taken;
    for (const QByteArray &line : bytes.split('\n')) {
        const QString entry = QString::fromLatin1(line.trimmed());
        const qsizetype eq = entry.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = entry.left(eq).trimmed();
        for (int i = 0; i < CustomSlots; ++i) {
            const QString slot = TessarineIniCustomColorKey(i);
            if (key.compare(slot, Qt::CaseInsensitive) == 0 && !FindEntry(taken, slot)) {
                taken << slot + u'=' + entry.mid(eq + 1).trimmed();
                break;
            }
        }
    }
    customColors = taken;
    return QString();
}
