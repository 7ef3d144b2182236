/*
 * Builds the preview tool window: a named, titled 200 by 100 tool window whose only content is one
 * picture widget filling it inside 5-pixel margins.
 */
#include "app/long_lived_forms.h"

#include "widgets/pictor.h"

#include <QVBoxLayout>

namespace {
void Setup(QWidget *window, const char *name, const QString &caption, int width, int height)
{
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowTitle(caption);
    window->resize(width, height);
}
} // namespace

TPreviewImageForm::TPreviewImageForm(TEditorServices &editor, QWidget *parent)
    : QWidget(parent, Qt::Tool), FEditor(editor)
{
    Setup(this, "PreviewImageForm", tr("Preview"), 200, 100);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    // Owned by the window as its child; the public pointer is how the final image is put into it.
    PreviewImage = new TPictor(this);
    PreviewImage->setObjectName(QStringLiteral("PreviewImage"));
    layout->addWidget(PreviewImage);
}
