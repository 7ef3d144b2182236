#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

// The tips-and-tricks dialog. In its start mode it shows itself only when the show-at-start flag is
// set; in its normal mode (the Help menu) it always shows. Either way the flag follows the check
// box as the user left it.
class TTipsDlg : public QDialog
{
    Q_OBJECT
public:
    enum class TTipsMode { tmStartup, tmNormal };

    explicit TTipsDlg(QWidget *parent = nullptr);

    QString HeaderCaption() const { return FHeaderCaption; }
    void SetHeaderCaption(const QString &value);
    QString TitleCaption() const { return FTitleCaption; }
    void SetTitleCaption(const QString &value);

    QStringList &Tips() { return FTips; }
    const QStringList &Tips() const { return FTips; }

    bool ShowAtStart() const { return FShowAtStart; }
    void SetShowAtStart(bool value) { FShowAtStart = value; }
    TTipsMode Mode() const { return FMode; }
    void SetMode(TTipsMode value) { FMode = value; }

    // The tip shown next (an index into Tips(); wraps around).
    int TipIndex() const { return FTipIndex; }
    QString CurrentTip() const;

    // Shows the dialog as the mode says; true when it was shown.
    bool Execute();

    void NextTip();

private:
    void UpdateTipText();

    QString FHeaderCaption;
    QString FTitleCaption;
    QStringList FTips;
    bool FShowAtStart = true;
    TTipsMode FMode = TTipsMode::tmNormal;
    int FTipIndex = 0;

    QLabel *FHeaderLabel;
    QLabel *FTitleLabel;
    QLabel *FTipLabel;
    QCheckBox *FShowCheck;
    QPushButton *FNextButton;
    QPushButton *FCloseButton;
};
