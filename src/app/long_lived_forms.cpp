#include "app/long_lived_forms.h"

QPointer<TTemplateForm> TemplateForm;
QPointer<TPixelEditorForm> PixelEditorForm;
QPointer<TAnimateObjectForm> AnimateObjectForm;
QPointer<TScreenShotForm> ScreenShotForm;
QPointer<TFrameSplitterForm> FrameSplitterForm;
QPointer<TObjectOptionsForm> ObjectOptionsForm;
QPointer<TObjectPositionForm> ObjectPositionForm;
QPointer<TPreviewImageForm> PreviewImageForm;

namespace {
void Setup(QWidget *window, const char *name, const QString &caption, int width, int height)
{
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowTitle(caption);
    window->resize(width, height);
}
} // namespace

TTemplateForm::TTemplateForm(QWidget *parent) : QDialog(parent)
{
    TemplateForm = this;
    Setup(this, "TemplateForm", tr("Generate Button Group"), 277, 366);
}

TPixelEditorForm::TPixelEditorForm(QWidget *parent) : QDialog(parent)
{
    PixelEditorForm = this;
    Setup(this, "PixelEditorForm", tr("Edit Image"), 400, 300);
}

TAnimateObjectForm::TAnimateObjectForm(QWidget *parent) : QDialog(parent)
{
    AnimateObjectForm = this;
    Setup(this, "AnimateObjectForm", tr("Animate Image"), 400, 300);
}

TScreenShotForm::TScreenShotForm(QWidget *parent) : QDialog(parent)
{
    ScreenShotForm = this;
    Setup(this, "ScreenShotForm", tr("Pick Color"), 200, 150);
}

TFrameSplitterForm::TFrameSplitterForm(QWidget *parent) : QDialog(parent)
{
    FrameSplitterForm = this;
    Setup(this, "FrameSplitterForm", tr("GIF Frames"), 400, 300);
}

TObjectOptionsForm::TObjectOptionsForm(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    ObjectOptionsForm = this;
    Setup(this, "ObjectOptionsForm", tr("Object Options"), 220, 300);
}

TObjectPositionForm::TObjectPositionForm(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    ObjectPositionForm = this;
    Setup(this, "ObjectPositionForm", tr("Size and Location"), 180, 120);
}

TPreviewImageForm::TPreviewImageForm(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    PreviewImageForm = this;
    Setup(this, "PreviewImageForm", tr("Preview"), 200, 100);
}
