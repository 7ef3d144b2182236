/*
 * Draws a gradient splash picture in code and shows it in a frameless window of fixed size. The
 * picture fills the top strip and a bold notice line fills the bottom. ShowSplash shows the window
 * and handles events until the window system reports it exposed or one second passes, then
 * repaints it. WaitShowingSplash keeps handling events every 20 ms until the caller's predicate
 * holds. Both loops leave user input queued, so a key release reaches keyReleaseEvent, which
 * closes the window, only when some later loop handles input.
 */
#include "app/splash_form.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWindow>

namespace {
constexpr int SplashWidth = 300;
constexpr int SplashHeight = 192;
constexpr int PictureHeight = 178;
// 192 - 178 = 14 pixels for the notice line.
constexpr int NoticeHeight = SplashHeight - PictureHeight;

// Excluding user input leaves those events queued rather than discarding them.
constexpr QEventLoop::ProcessEventsFlags SplashEvents =
    QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers;
constexpr int SplashPollMs = 20;
} // namespace

QPixmap SplashPicture(int width, int height)
{
    QPixmap pixmap(width, height);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0.0, QColor(0x1E, 0x3C, 0x78));
    gradient.setColorAt(0.55, QColor(0x3A, 0x78, 0xC8));
    gradient.setColorAt(1.0, QColor(0xE8, 0xF0, 0xFF));
    painter.fillRect(pixmap.rect(), gradient);

    // A rounded "button" in the middle, the thing the program makes.
    const QRect button(width / 6, height / 3, width * 2 / 3, height / 3);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x10, 0x20, 0x40), 2));
    QLinearGradient face(button.topLeft(), button.bottomLeft());
    face.setColorAt(0, QColor(0xFF, 0xE0, 0x80));
    face.setColorAt(1, QColor(0xE0, 0x80, 0x10));
    painter.setBrush(face);
    painter.drawRoundedRect(button, 12, 12);

    QFont font("Arial");
    // 178 / 7 gives 25 pixels here; the floor of 10 keeps very small pictures readable.
    font.setPixelSize(std::max(10, height / 7));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(button, Qt::AlignCenter, QStringLiteral("Quillora"));
    return pixmap;
}

TSplashForm::TSplashForm(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("SplashForm");
    setFixedSize(SplashWidth, SplashHeight);

    // Both labels get the same picture and geometry. FormCreate hides ImageFull and raises
    // Tessarine_ImageFull, so only the second one shows.
    const QPixmap picture = SplashPicture(SplashWidth, PictureHeight);
    FImageFull = new QLabel(this);
    FImageFull->setObjectName("ImageFull");
    FImageFull->setGeometry(0, 0, SplashWidth, PictureHeight);
    FImageFull->setPixmap(picture);

    FTessarineImageFull = new QLabel(this);
    FTessarineImageFull->setObjectName("Tessarine_ImageFull");
    FTessarineImageFull->setGeometry(0, 0, SplashWidth, PictureHeight);
    FTessarineImageFull->setPixmap(picture);

    FNoticeLabel = new QLabel(this);
    FNoticeLabel->setObjectName("NoticeLabel");
    FNoticeLabel->setGeometry(0, PictureHeight, SplashWidth, NoticeHeight);
    FNoticeLabel->setAlignment(Qt::AlignCenter);
    QFont font("Arial");
    font.setBold(true);
    // 14 - 3 = 11 pixels, so the text fits inside the 14-pixel strip.
    font.setPixelSize(NoticeHeight - 3);
    FNoticeLabel->setFont(font);
    FNoticeLabel->setText(QStringLiteral("Quillora \u2013 web buttons and banners"));

    FormCreate();
}

void TSplashForm::FormCreate()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // This centres on the primary screen. On a 1920 x 1080 screen at the origin, the window
        // goes to (810, 444). Without a primary screen the window stays where Qt puts it.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    FImageFull->hide();
    FTessarineImageFull->raise();
    // repaint paints at once instead of queuing a paint event.
    FTessarineImageFull->repaint();
}

void TSplashForm::FormKeyUp(QKeyEvent *)
{
    close();
}

void TSplashForm::keyReleaseEvent(QKeyEvent *event)
{
    FormKeyUp(event);
}

void ShowSplash(TSplashForm &splash)
{
    splash.show();
    // A second at most: a window system that never reports the window shown must not stop the start.
    QElapsedTimer waited;
    waited.start();
    // windowHandle() may still be null right after show(), so both it and isExposed are checked.
    // Each pass handles events and then sleeps 5 ms.
    while (!(splash.windowHandle() && splash.windowHandle()->isExposed()) && waited.elapsed() < 1000) {
        QCoreApplication::processEvents(SplashEvents);
        QThread::msleep(5);
    }
    splash.repaint();
    QCoreApplication::processEvents(SplashEvents);
}

void WaitShowingSplash(const std::function<bool()> &over)
{
    for (;;) {
        QCoreApplication::processEvents(SplashEvents);
        // over() is checked only after one round of events, and there is no time limit: the loop
        // ends only when over() returns true.
        if (over())
            return;
        QThread::msleep(SplashPollMs);
    }
}
