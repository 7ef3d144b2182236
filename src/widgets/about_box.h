#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;

// The program's about box; the editor and the button wizard show it. Its captions are set when it
// is shown, as the program has always done, so that a caller may not keep stale ones.
class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *owner = nullptr);

    QLabel *ProductName() const { return FProductName; }
    QLabel *Version() const { return FVersion; }
    QWidget *Panel1() const { return FPanel1; }
    QPushButton *OKButton() const { return FOKButton; }

    // Shown modally through the program's dialog runner; the box is gone afterwards.
    static void Execute(QWidget *owner);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    QWidget *FPanel1 = nullptr;
    QLabel *FProductName = nullptr;
    QLabel *FVersion = nullptr;
    QPushButton *FOKButton = nullptr;
};
