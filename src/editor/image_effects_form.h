#pragma once

#include <QDialog>

#include <array>

class QCheckBox;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class TPictorProc;
class TPictorView;

// "Effects": colour adjustments and a filter on the processing area of an image view's picture,
// one page per effect, with the picture before and after the shown page's effect side by side.
// OK applies the shown page's effect as one undo step; Cancel changes nothing.
class TImageEffectsForm : public QDialog
{
    Q_OBJECT
public:
    explicit TImageEffectsForm(TPictorView &view, QWidget *parent = nullptr);

    enum TPage { epContrast, epHSV, epHSL, epRGB, epUserFilter, epEqualization };
    QTabWidget *Pages() const { return FPages; }
    QCheckBox *LockPreview() const { return FLockPreview; }
    TPictorView *BeforeView() const { return FBefore; }
    TPictorView *AfterView() const { return FAfter; }
    QScrollArea *BeforeBox() const { return FBeforeBox; }
    QScrollArea *AfterBox() const { return FAfterBox; }
    // The fields of the pages, by the names the pages show.
    QSpinBox *Field(const QString &objectName) const;

    // The shown page's effect on the view's picture, recorded as one undo step.
    void OkBtnClick();
    // The after preview made again from the before picture.
    void UpdatePreview();

private:
    QSpinBox *AddField(QWidget *page, const QString &name, const QString &caption, int min, int max, int value);
    // The shown page's effect run by a processor.
    void ApplyEffect(TPictorProc &proc) const;
    QString EffectCaption() const;
    void Pan(QScrollArea *from, QScrollArea *to);

    TPictorView &FView;
    QTabWidget *FPages = nullptr;
    QCheckBox *FLockPreview = nullptr;
    TPictorView *FBefore = nullptr;
    TPictorView *FAfter = nullptr;
    QScrollArea *FBeforeBox = nullptr;
    QScrollArea *FAfterBox = nullptr;
    std::array<QSpinBox *, 9> FKernel{};
    bool FPanning = false;
};
