#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

// Windows that the program creates once at start and keeps until it ends, in the order the main
// routine creates them. Those not built out yet are bare windows with the right class and name, so
// that placement, visibility and the start-up order already work.

// The button-group generator (shown modally by its command).
class TTemplateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TTemplateForm(QWidget *parent = nullptr);
    QStringList CaptionLines; // the captions list, loaded from the captions file
    QString ImagePath;        // the image folder field
    int ImageTypeIndex = 0;   // the image-type choice
};

class TPixelEditorForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPixelEditorForm(QWidget *parent = nullptr);
};

class TAnimateObjectForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAnimateObjectForm(QWidget *parent = nullptr);
};

class TScreenShotForm : public QDialog
{
    Q_OBJECT
public:
    explicit TScreenShotForm(QWidget *parent = nullptr);
};

class TFrameSplitterForm : public QDialog
{
    Q_OBJECT
public:
    explicit TFrameSplitterForm(QWidget *parent = nullptr);
};

// The object options tool window.
class TObjectOptionsForm : public QWidget
{
    Q_OBJECT
public:
    explicit TObjectOptionsForm(QWidget *parent = nullptr);
};

// The size-and-location tool window.
class TObjectPositionForm : public QWidget
{
    Q_OBJECT
public:
    explicit TObjectPositionForm(QWidget *parent = nullptr);
};

// The tool window that shows the composed final image.
class TPreviewImageForm : public QWidget
{
    Q_OBJECT
public:
    explicit TPreviewImageForm(QWidget *parent = nullptr);
};

// The long-lived windows, as the rest of the program reaches them (null when not created or gone).
extern QPointer<TTemplateForm> TemplateForm;
extern QPointer<TPixelEditorForm> PixelEditorForm;
extern QPointer<TAnimateObjectForm> AnimateObjectForm;
extern QPointer<TScreenShotForm> ScreenShotForm;
extern QPointer<TFrameSplitterForm> FrameSplitterForm;
extern QPointer<TObjectOptionsForm> ObjectOptionsForm;
extern QPointer<TObjectPositionForm> ObjectPositionForm;
extern QPointer<TPreviewImageForm> PreviewImageForm;
