#include "widgets/color_dialog.h"

#include "widgets/dialog_runner.h"

#include <QColorDialog>

namespace {

TColorDialog::TExecuteFn &Executor()
{
    static TColorDialog::TExecuteFn executor;
    return executor;
}

QString CustomKey(int index)
{
    return QStringLiteral("Color") + QChar(u'A' + index);
}

bool RunQtDialog(QWidget *parent, TColor &color, QStringList &customColors)
{
    // The custom colours travel as "ColorX=$00BBGGRR" entries; unknown entries are left alone.
    for (int i = 0; i < QColorDialog::customCount() && i < 16; ++i) {
        const QString prefix = CustomKey(i) + u'=';
        for (const QString &entry : customColors)
            if (entry.startsWith(prefix, Qt::CaseInsensitive)) {
                // Custom colours are kept as bare hexadecimal $BBGGRR values.
                QString value = entry.mid(prefix.size()).trimmed();
                if (value.startsWith(u'$'))
                    value.remove(0, 1);
                bool ok = false;
                const uint v = value.toUInt(&ok, 16);
                if (ok && v <= 0xFFFFFF) {
                    const TColor c = static_cast<TColor>(v);
                    QColorDialog::setCustomColor(i, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
                }
                break;
            }
    }
    const TColor rgb = ColorToRGB(color);
    QColorDialog dialog(QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (TDialogRunner::Run(dialog) != QDialog::Accepted)
        return false;
    color = TColorDialog::FromQColor(dialog.currentColor());
    for (int i = 0; i < QColorDialog::customCount() && i < 16; ++i) {
        const QString prefix = CustomKey(i) + u'=';
        const QColor q = QColorDialog::customColor(i);
        const QString entry =
            prefix + QStringLiteral("%1")
                         .arg(TColorDialog::FromQColor(q) & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                         .toUpper();
        bool replaced = false;
        for (QString &e : customColors)
            if (e.startsWith(prefix, Qt::CaseInsensitive)) {
                e = entry;
                replaced = true;
            }
        if (!replaced)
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
