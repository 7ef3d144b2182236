/*
 * Builds the export save dialog on Qt's non-native file dialog and adds a side column to it. The
 * column holds a scaled preview of the picture, its size in pixels, and a button that passes the
 * dialog to OnAdvanced without closing it. The two queries read the dialog's current state, so an
 * Advanced handler sees the name and filter chosen so far.
 */
#include "widgets/save_pictor_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TSavePictorDialog::TSavePictorDialog(QWidget *parent, const QString &caption, const QImage &picture)
    : QFileDialog(parent, caption)
{
    setObjectName(QStringLiteral("SavePictorDialog1"));
    setAcceptMode(QFileDialog::AcceptSave);
    // Our own dialog, not the desktop's: only it can hold the preview and the button.
    setOption(QFileDialog::DontUseNativeDialog);

    auto *side = new QWidget(this);
    auto *column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    FPreview = new QLabel(side);
    FPreview->setObjectName(QStringLiteral("PreviewLabel"));
    // The label is 8 pixels wider and taller than the preview square (168 x 168), so a full-size
    // preview fits inside its frame.
    FPreview->setFixedSize(PreviewEdge + 8, PreviewEdge + 8);
    FPreview->setAlignment(Qt::AlignCenter);
    FPreview->setFrameShape(QFrame::StyledPanel);
    FPreviewSize = new QLabel(side);
    FPreviewSize->setObjectName(QStringLiteral("PreviewSizeLabel"));
    FPreviewSize->setAlignment(Qt::AlignCenter);
    // With a null picture both labels stay empty. Only pictures larger than the square on either
    // side are scaled, keeping their shape: 640 x 480 shows at 160 x 120, while 100 x 50 shows as
    // it is. The size text always gives the picture's own size.
    if (!picture.isNull()) {
        const QImage shown =
            picture.width() <= PreviewEdge && picture.height() <= PreviewEdge
                ? picture
                : picture.scaled(PreviewEdge, PreviewEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        FPreview->setPixmap(QPixmap::fromImage(shown));
        FPreviewSize->setText(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height()));
    }
    FAdvanced = new QPushButton(QStringLiteral("Advanced..."), side);
    FAdvanced->setObjectName(QStringLiteral("AdvancedButton"));
    // Not the dialog's default button: Enter in the name still saves.
    FAdvanced->setAutoDefault(false);
    column->addWidget(FPreview);
    column->addWidget(FPreviewSize);
    column->addStretch(1);
    column->addWidget(FAdvanced);
    // The non-native dialog lays its parts out in a grid. The column goes to the right of every
    // existing column and spans all rows; when the layout is not a grid, the column is not placed.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(side, 0, grid->columnCount(), grid->rowCount(), 1);
    // OnAdvanced is read at click time, so it may be set after construction. While it is unset,
    // the button does nothing.
    connect(FAdvanced, &QPushButton::clicked, this, [this] {
        if (OnAdvanced)
            OnAdvanced(*this);
    });
}

QString TSavePictorDialog::CurrentFileName() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.constFirst();
}

int TSavePictorDialog::FilterIndex() const
{
    // indexOf gives -1 for a filter that is not in the list, hence 0; the second filter gives 1 +
    // 1 = 2.
    return int(nameFilters().indexOf(selectedNameFilter())) + 1;
}
