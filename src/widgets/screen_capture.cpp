/*
 * Copies a rectangle of either a given window's rendering or the primary screen into a 24-bit
 * bitmap of the rectangle's logical size, scaling down from device pixels. The caller's bitmap is
 * written only after a grab succeeds.
 */
#include "widgets/screen_capture.h"

#include "platform/bitmap.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

QString ScreenCannotBeReadMessage()
{
    return QStringLiteral("The screen cannot be read on this display.");
}

bool CaptureScreenRect(int x, int y, int width, int height, TBitmap &bitmap, QWidget *window)
{
    // An empty rectangle counts as success and leaves bitmap untouched.
    if (width <= 0 || height <= 0)
        return true;
    QPixmap grabbed;
    if (window) {
        grabbed = window->grab(QRect(x, y, width, height));
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // Window id 0 asks Qt for the whole screen. With no primary screen, grabbed stays null and
        // the call fails.
        grabbed = screen->grabWindow(0, x, y, width, height);
    }
    if (grabbed.isNull())
        return false;
    // The grab comes in device pixels; the picture is the rectangle's own size, what lies beyond
    // the screen's edge black.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        QImage image = grabbed.toImage();
        // With the ratio reset to 1, the source rectangle below is read in raw pixels: a 100 x 50
        // rectangle at ratio 2 reads 200 x 100 pixels and scales them into 100 x 50.
        image.setDevicePixelRatio(1);
        painter.drawImage(QRect(0, 0, width, height), image,
                          QRect(0, 0, qRound(width * grabbed.devicePixelRatio()),
                                qRound(height * grabbed.devicePixelRatio())));
    }
    // The result is built aside and assigned last, so an earlier failure leaves bitmap as it was.
    TBitmap result(width, height, TPixelFormat::pf24bit);
    result.FromImage(picture);
    bitmap = result;
    return true;
}
