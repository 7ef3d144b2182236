#pragma once

#include "helper/helper_pages.h"
#include "platform/color.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabBar;
class QWidget;
class TFormatLabel;
class THelperTabBar;

// What becomes of the helper window when it closes; caNone keeps it open.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The guided helper: a small stay-on-top tool window with one tab per page of a page file, a
// picture, a paragraph, Prev, Next and Close and a do-not-show box. Anchors in the page texts carry
// actions on the controls of the base form, found by their object names; the application hears of
// each through OnActionClick. Position, do-not-show state and a first-time flag live in section
// "OrvelHelper" of the settings file. Nothing here starts a process: files and addresses are
// handed to the desktop's safe opener.
class TOrvelHelper : public QObject
{
    Q_OBJECT
public:
    // The base form is the owner when the owner is a widget.
    explicit TOrvelHelper(QObject *owner = nullptr);
    // Writes the settings when a settings file is set.
    ~TOrvelHelper() override;

    QString Version() const { return QStringLiteral("1.03"); }
    bool IsShowing() const;

    QWidget *BaseForm() const { return FBaseForm; }
    void SetBaseForm(QWidget *value);
    QString INIFilename() const { return FINIFilename; }
    // Stores the name and reads section "OrvelHelper" of it.
    void SetINIFilename(const QString &value);
    bool FirstTime() const { return FFirstTime; }
    void SetFirstTime(bool value) { FFirstTime = value; }
    QString HelperFilename() const { return FHelperFilename; }
    // When the file exists: stores the name and loads it; otherwise HelperLoaded turns false and
    // the previous name stays.
    void SetHelperFilename(const QString &value);
    bool HelperLoaded() const { return FHelperLoaded; }
    bool HelperImageTransparent() const { return FHelperImageTransparent; }
    void SetHelperImageTransparent(bool value);
    // The do-not-show box. Setting it ticks the box, which fires OnDNShowClick as a click on the box
    // does, unless the settings are being read.
    bool StopShowing() const;
    void SetStopShowing(bool value);
    int DlgLeft() const;
    void SetDlgLeft(int value);
    int DlgTop() const;
    void SetDlgTop(int value);
    TColor DlgColor() const { return FDlgColor; }
    void SetDlgColor(TColor value);
    // Selecting a tab through these only selects it; its page is not shown.
    int PageIndex() const;
    void SetPageIndex(int value);
    QString PageName() const;
    void SetPageName(const QString &value);

    std::function<void(QObject *sender, TCloseAction &action)> OnClose;
    std::function<void(QObject *sender, const QString &link, const QString &className,
                       const QString &controlName, const QString &modify, const QString &value)>
        OnActionClick;
    std::function<void(QObject *sender)> OnActionComplete;
    std::function<void(QObject *sender)> OnPageChange;
    std::function<void(QObject *sender)> OnDNShowClick;
    // How a FileLink is opened: the desktop's safe opener unless replaced.
    std::function<bool(const QString &target)> OpenFile;

    // Shows the window when a page file is loaded; false (doing nothing) otherwise.
    bool ShowHelper();
    void HideHelper();
    void NextPage();
    void PrevPage();
    void ShowPage();
    // The anchors of both labels: the actions of the value, in order, then OnActionComplete; an
    // action that fails stops the rest, and its message is shown after OnActionComplete.
    void AnchorClick(QObject *sender, const QString &value);
    // One action; the message of its failure, empty when it did not fail.
    QString DoAction(const QString &action);

    void ReadSettings();
    // False when the file could not be written.
    bool WriteSettings();

    // The window and its parts.
    QWidget *HelperWindow() const;
    QWidget *PageTabs() const { return FPageTabs; }
    QTabBar *TabBar() const;
    QScrollArea *ScrollBox() const { return FScrollBox; }
    TFormatLabel *PageLabel() const { return FPageLabel; }
    TFormatLabel *ParagraphLabel() const { return FParagraphLabel; }
    QWidget *Panel() const { return FPanel; }
    QPushButton *PrevButton() const { return FPrevButton; }
    QPushButton *NextButton() const { return FNextButton; }
    QPushButton *CloseButton() const { return FCloseButton; }
    QLabel *Picture() const { return FPicture; }
    QCheckBox *DNShowCheck() const { return FDNShowCheck; }

private:
    void BuildWindow();
    void LoadHelperFile();
    // Returns the message of a picture that cannot be taken; empty otherwise.
    QString LoadHelperImage();
    void ApplyColor();
    void OpenFileLink(const QString &target);
    void SelectTab(int index);

    QPointer<QWidget> FBaseForm;
    QString FINIFilename;
    QString FHelperFilename;
    bool FHelperLoaded = false;
    bool FFirstTime = true;
    bool FHelperImageTransparent = false;
    bool FReadingSettings = false;
    TColor FDlgColor = clWhite;
    int FDlgLeft = 200;
    int FDlgTop = 75;
    THelperPages FPages;

    QPointer<QWidget> FWindow;
    QWidget *FPageTabs = nullptr;
    THelperTabBar *FTabBar = nullptr;
    QScrollArea *FScrollBox = nullptr;
    TFormatLabel *FPageLabel = nullptr;
    QPushButton *FPrevButton = nullptr;
    QPushButton *FNextButton = nullptr;
    QWidget *FPanel = nullptr;
    TFormatLabel *FParagraphLabel = nullptr;
    QPushButton *FCloseButton = nullptr;
    QLabel *FPicture = nullptr;
    QCheckBox *FDNShowCheck = nullptr;
};
