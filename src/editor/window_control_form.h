#pragma once

#include "compose/editor_services.h"
#include "platform/bitmap.h"

#include <QGroupBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QButtonGroup;
class QComboBox;
class QGridLayout;

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStyle;
class QToolBar;
class QToolButton;
class TControlSizer;
class TImage;
class TMove;
struct TWindowControlKind;

// A slider with a number box beside it, both on one value. The maximum bounds what the user
// chooses; a value shown from elsewhere may lie above it and then stays shown as it is, the range
// reaching up to it until the user picks a smaller one.
class TTrackEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TTrackEdit(QWidget *parent = nullptr);
    int Value() const;
    // As the user would choose it: within the range.
    void SetValue(int value);
    // Shows value exactly, even above the maximum.
    void ShowValue(int value);
    int Maximum() const;
    void SetMaximum(int maximum);
    QSlider *Slider() const { return FSlider; }
    QSpinBox *Box() const { return FBox; }

    std::function<void()> OnChange;

private:
    // The range: up to the maximum, or to a larger value shown, whichever is more.
    void FitRange();
    void Changed();

    QSlider *FSlider;
    QSpinBox *FBox;
    int FMaximum = 255;
};

// A group of radio buttons laid out in columns under a caption.
class TRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget *parent = nullptr);
    QStringList Items() const;
    // Items and columns at once, so that the buttons are laid out once.
    void SetItems(const QStringList &items, int columns);
    int Columns() const { return FColumns; }
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The item buttons, in order.
    const QList<QRadioButton *> &Buttons() const { return FItems; }

    std::function<void()> OnClick;

private:
    QGridLayout *FGrid;
    QButtonGroup *FButtons;
    QList<QRadioButton *> FItems;
    int FColumns = 1;
};

// The window-control library: one live control of a chosen kind on a panel, in a chosen skin,
// moved and sized by the mouse and put into the design as a picture by "Insert Image". The window
// works on the design through the editor services only. Its controls are public so that tests can
// drive it as a user would.
class TWindowControlForm : public QWidget
{
    Q_OBJECT
public:
    TWindowControlForm(TEditorServices &editor, QWidget *parent = nullptr);
    ~TWindowControlForm() override;

    // The folder the skins are listed from and read in: "skins" beside the program.
    static QString SkinFolder();

    // The tool buttons re-create the control of their tag.
    void AddNewObject(QToolButton *sender);
    void ClearControls();
    void Memo1Change();
    void CompDirectionClick();
    void PositionSEChange();
    void SkinChoiceCBxChange();
    // Applies a skin file; false, with the skin cleared, when it is missing or unreadable.
    bool LoadSkin(const QString &fileName);
    void HTrackEditChange();
    void WTrackEditChange();
    void ControlSizerEndSize();
    void SetEnabledStatus();
    // "Insert Image": the control's picture as a new image object of the active frame, or as the
    // base's fill on the base page.
    void AddBitmap();

    // The control on the panel; nullptr when none.
    QWidget *Control() const;
    // The tool button of a tag; nullptr for the tags without one.
    QToolButton *ToolButton(int tag) const;
    // The kind of the control on the panel; nullptr when none.
    const TWindowControlKind *ControlKind() const { return FKind; }
    // The skin the window paints in now; empty when none.
    QString SkinName() const { return FSkinName; }
    // What the last failed skin said; empty when the last skin loaded or was cleared on purpose.
    QString SkinError() const { return FSkinError; }

    TControlSizer *ControlSizer;
    TMove *ControlMover;
    QToolBar *ToolBar1;
    QWidget *ControlPanel;
    QPlainTextEdit *Memo1;
    TRadioGroup *CompDirection;
    QSpinBox *PositionSE;
    QComboBox *SkinChoiceCBx;
    TTrackEdit *HTrackEdit, *WTrackEdit;
    QPushButton *GetBitmapBtn;
    std::unique_ptr<TImage> Image1;
    TBitmap ScreenBitmap;

    // Called when the window closes, so that the owner lets it go.
    std::function<void()> OnClose;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FormActivate();
    QWidget *CreateControl(const TWindowControlKind &kind, bool vertical);
    void HookMouse(QWidget *widget);
    void ApplyStyle(QWidget *widget);
    void ClearSkin();
    void UpdateMoveLimits();
    void ShowSize();
    // Runs change with the track edits' handlers off.
    void QuietTrackEdits(const std::function<void()> &change);
    bool Vertical() const;

    TEditorServices &FEditor;
    QButtonGroup *FKindButtons;
    const TWindowControlKind *FKind = nullptr;
    QStyle *FStyle = nullptr;
    QString FSkinName;
    QString FSkinError;
    bool FShown = false;
};
