/*
 * Runs a full-screen colour picker. On every show, the primary screen is captured into a bitmap
 * and painted over the whole window, and a press reads the bitmap pixel at that point. Qt's event
 * handlers only forward to FormShow, Image1MouseDown and FormKeyDown, which hold the logic and can
 * also be called directly. Pick wraps construction, the modal run, the warning for a failed
 * capture, and the choice between the picked colour and the current one.
 */
#include "widgets/screen_shot_form.h"

#include "widgets/dialog_runner.h"
#include "widgets/screen_capture.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

TScreenShotForm::TScreenShotForm(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ScreenShotForm"));
    setWindowTitle(QStringLiteral("Pick Color"));
    setCursor(Qt::CrossCursor);
    // Without a primary screen, the window keeps its default geometry.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
}

void TScreenShotForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TScreenShotForm::FormShow()
{
    // Every showing freezes the screen anew, before this window covers it with the picture.
    FX = -1;
    FY = -1;
    FCaptureError.clear();
    // The same geometry is captured and given to the window, so a window point is a bitmap pixel:
    // a press at (10, 20) reads bitmap pixel (10, 20).
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    if (!CaptureScreenRect(area.x(), area.y(), area.width(), area.height(), FScreenBitmap))
        FCaptureError = ScreenCannotBeReadMessage();
    if (!FCaptureError.isEmpty()) {
        // Nothing to pick from: the window goes as soon as it came.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    FShown = FScreenBitmap.ToImage();
    setGeometry(area);
    update();
}

void TScreenShotForm::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, FShown);
}

void TScreenShotForm::Image1MouseDown(int x, int y)
{
    // Presses outside the captured picture are ignored, and the window stays open.
    if (x < 0 || y < 0 || x >= FScreenBitmap.Width() || y >= FScreenBitmap.Height())
        return;
    FX = x;
    FY = y;
    // accept ends the run, with X and Y holding the press position.
    FPickedColor = FScreenBitmap.GetPixel(x, y);
    accept();
}

void TScreenShotForm::FormKeyDown(int key)
{
    // Every other key is swallowed, since the base handler is not called.
    if (key != Qt::Key_Escape)
        return;
    FX = -1;
    reject();
}

void TScreenShotForm::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    Image1MouseDown(p.x(), p.y());
}

void TScreenShotForm::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event->key());
}

TColor TScreenShotForm::Pick(QWidget *parent, TColor current, bool *picked)
{
    TScreenShotForm form(parent);
    // The warning appears only after the picker window has closed.
    TDialogRunner::Run(form);
    if (!form.CaptureError().isEmpty())
        TDialogRunner::Message(parent, QMessageBox::Warning, QString(), form.CaptureError(), QMessageBox::Ok);
    // Only a press counts: Esc, the window manager's close or a failed capture keep the colour.
    const bool took = form.X() != -1 && form.CaptureError().isEmpty();
    if (picked)
        *picked = took;
    return took ? form.PickedColor() : current;
}
