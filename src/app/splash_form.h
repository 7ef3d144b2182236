#pragma once

#include <QWidget>

#include <functional>

class QLabel;

// The start-up window: borderless, 300 x 192 client area, centred on the screen; releasing any key
// while it has the keyboard closes it.
class TSplashForm : public QWidget
{
    Q_OBJECT
public:
    explicit TSplashForm(QWidget *parent = nullptr);

    QLabel *Tessarine_ImageFull() const { return FTessarineImageFull; }
    QLabel *ImageFull() const { return FImageFull; }
    QLabel *NoticeLabel() const { return FNoticeLabel; }

    void FormCreate();
    void FormKeyUp(QKeyEvent *event);

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QLabel *FTessarineImageFull;
    QLabel *FImageFull;
    QLabel *FNoticeLabel;
};

// The splash picture, drawn rather than shipped: a banner-like gradient with the program's name.
QPixmap SplashPicture(int width, int height);

// Shows the splash and sees it painted before the forms are made: the window system maps a window
// a while after it is asked to, and a picture painted before that is lost.
void ShowSplash(TSplashForm &splash);
// Keeps the splash painted until over() is true, checking every few milliseconds: paint and window
// events are handled, the user's input waits for the main window, and no timer runs yet.
void WaitShowingSplash(const std::function<bool()> &over);
