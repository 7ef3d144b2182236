#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QCheckBox;
class QWidget;

// The guided helper component of the main form, reduced to what the editor relies on until the
// helper window itself exists: its settings section, the first-time and do-not-show flags, the
// window position, and showing a (still empty) helper window when its page file is there.
class TOrvelHelper : public QObject
{
    Q_OBJECT
public:
    explicit TOrvelHelper(QObject *owner = nullptr);
    ~TOrvelHelper() override;

    QWidget *BaseForm() const { return FBaseForm; }
    void SetBaseForm(QWidget *value) { FBaseForm = value; }

    QString HelperFilename() const { return FHelperFilename; }
    // Keeps the name and marks the page file loaded when a base form is set and the file exists.
    void SetHelperFilename(const QString &value);
    bool PageFileLoaded() const { return FPageFileLoaded; }

    QString INIFilename() const { return FINIFilename; }
    // Reads section "OrvelHelper" of that file.
    void SetINIFilename(const QString &value);

    bool FirstTime() const { return FFirstTime; }
    void SetFirstTime(bool value) { FFirstTime = value; }
    bool StopShowing() const { return FStopShowing; }
    void SetStopShowing(bool value);
    int DlgTop() const { return FDlgTop; }
    void SetDlgTop(int value) { FDlgTop = value; }
    int DlgLeft() const { return FDlgLeft; }
    void SetDlgLeft(int value) { FDlgLeft = value; }

    // Shows the helper window when a page file is loaded, and clears the first-time flag.
    void ShowHelper();
    QWidget *HelperWindow() const { return FWindow; }

    // Writes section "OrvelHelper"; false when the file could not be written. The destructor calls
    // it when a settings file is set.
    bool WriteSettings();

    std::function<void(QObject *sender)> OnDNShowClick;

private:
    QWidget *FBaseForm = nullptr;
    QString FHelperFilename;
    bool FPageFileLoaded = false;
    QString FINIFilename;
    bool FFirstTime = true;
    bool FStopShowing = false;
    int FDlgTop = 75;
    int FDlgLeft = 200;
    QPointer<QWidget> FWindow;
    QCheckBox *FDNShowCheck = nullptr;
};
