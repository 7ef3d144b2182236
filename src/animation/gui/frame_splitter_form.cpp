/*
 * Dialog that loads a GIF file's frames into a frame viewer and inserts them into the design. The
 * "..." button asks the editor for a picture file and LoadFile fills the viewer while its painting
 * is locked. Insert hands every non-empty viewer frame to InsertPictureFrames and writes the
 * chosen offsets into each new object's Left and Top rows. After insertion the dialog closes with
 * accept, also when a std::exception stopped it part way.
 */
#include "animation/gui/frame_splitter_form.h"

#include "animation/gui/frame_insertion.h"
#include "animation/gui/frame_viewer.h"
#include "animation/pictor_mio.h"
#include "compose/editor_services.h"
#include "platform/application_title.h"
#include "platform/bitmap.h"
#include "widgets/dialog_runner.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

TFrameSplitterForm::TFrameSplitterForm(TEditorServices &editor, QWidget *parent) : QDialog(parent), FEditor(editor)
{
    setObjectName(QStringLiteral("FrameSplitterForm"));
    setWindowTitle(tr("GIF Splitter"));
    resize(460, 300);
    auto *layout = new QVBoxLayout(this);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(tr("GIF Image:"), this));
    FilenameEdit = new QLineEdit(this);
    FilenameEdit->setObjectName(QStringLiteral("FilenameEdit"));
    // The name changes only through LoadFile, never by typing.
    FilenameEdit->setReadOnly(true);
    fileRow->addWidget(FilenameEdit, 1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(tr("Open dialog to find GIF image"));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    fileRow->addWidget(SpeedButton1);
    layout->addLayout(fileRow);

    auto *scroll = new QScrollArea(this);
    // The viewer has no parent here; setWidget makes the scroll area its owner. Being resizable,
    // it fills the area, while the minimum width the viewer sets keeps a long strip scrollable.
    FrameViewer = new TFrameViewer;
    scroll->setWidget(FrameViewer);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(OffsetGroup(this, tr("Image offset:"), ImageTopLocSE, ImageLeftLocSE));
    bottom->addStretch(1);
    InsertAnimationBtn = new QPushButton(tr("&Insert"), this);
    InsertAnimationBtn->setObjectName(QStringLiteral("InsertAnimationBtn"));
    InsertAnimationBtn->setToolTip(tr("Insert GIF frames into current animation"));
    connect(InsertAnimationBtn, &QPushButton::clicked, this, [this] { InsertAnimationBtnClick(); });
    bottom->addWidget(InsertAnimationBtn);
    CancelBtn = new QPushButton(tr("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(CancelBtn);
    layout->addLayout(bottom);
}

void TFrameSplitterForm::SpeedButton1Click()
{
    const QString file = FEditor.OpenPictureFileName();
    // An empty name leaves the edit and the viewer as they were.
    if (!file.isEmpty())
        LoadFile(file);
}

void TFrameSplitterForm::LoadFile(const QString &fileName)
{
    FilenameEdit->setText(fileName);
    TPictorMView &view = FrameViewer->View();
    // Painting is locked across Clear and the load, so no half-filled strip is painted.
    view.LockPaint();
    view.Clear();
    view.MIO().LoadFramesFromFile(fileName);
    view.UnlockPaint();
    // Only a file with no readable frame at all is reported, with the loader's error text; the
    // edit still shows the file name.
    if (view.ImageCount() == 0)
        TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(),
                               tr("No frame of \"%1\" could be read: %2")
                                   .arg(QFileInfo(fileName).fileName(), view.MIO().ErrorText()),
                               QMessageBox::Ok);
}

void TFrameSplitterForm::InsertAnimationBtnClick()
{
    TPictorMView &view = FrameViewer->View();
    // The offsets are turned into text once, so every inserted frame gets the same values; a left
    // offset of 12 becomes "12".
    const QString left = QString::number(ImageLeftLocSE->value());
    const QString top = QString::number(ImageTopLocSE->value());
    try {
        InsertPictureFrames(
            FEditor, view.ImageCount(),
            [&](int k, TBitmap &picture) {
                // An empty bitmap makes the callback return false, so that frame gets no design
                // frame.
                picture = view.GetBitmap(k);
                return !picture.Empty();
            },
            [&](const QString &row) {
                // The transparency stays as the new object has it.
                if (DesignRowExists(FEditor, row + QStringLiteral("_Transparent"))) {
                    SetDesignRow(FEditor, row + QStringLiteral("_Left"), left);
                    SetDesignRow(FEditor, row + QStringLiteral("_Top"), top);
                }
            });
    } catch (const std::exception &e) {
        // The frames inserted before stay; the user learns why the rest did not come.
        TDialogRunner::Message(this, QMessageBox::Warning, ApplicationTitle(), QString::fromUtf8(e.what()),
                               QMessageBox::Ok);
    }
    // Reached after full success and after a caught std::exception alike; any other exception
    // leaves the dialog open.
    accept();
}
