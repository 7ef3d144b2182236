#pragma once

#include "widgets/control_adapter.h"
#include "widgets/sizer_geometry.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class TGraphicControl;

enum TMoveWhat { mwControl, mwForm };
enum TMoveAction { maMoveXY, maMoveX, maMoveY };
enum TMoveCtrlSendTo { stFront, stBack, stDoNothing };
enum THKey { hkeyClassesRoot, hkeyCurrentUser, hkeyLocalMachine, hkeyUsers, hkeyCurrentConfig, hkeyDynData };

// Moves one control (or its window) by the mouse: the owner forwards the control's own mouse events
// with the control's coordinates, and each step shifts the control by the pointer's distance from
// where it was pressed, within the limits.
class TMove : public QObject
{
    Q_OBJECT
public:
    // The owner must be a window; anything else throws "Owner should be a TForm's descendant".
    explicit TMove(QObject *owner);
    ~TMove() override;

    bool AllowMove = true;
    Qt::MouseButton Button = Qt::LeftButton;
    TMoveWhat Move = mwControl;
    TMoveAction MoveAction = maMoveXY;
    int MinLeft = 0;
    int MinTop = 0;
    int MaxLeft = 0; // the owner's client width at creation
    int MaxTop = 0;  // the owner's client height at creation
    bool IgnoreMinMax = false;
    TMoveCtrlSendTo OnMouseDownSendTo = stDoNothing;
    Qt::KeyboardModifiers ShiftState;
    QString RegistryKEYpath;

    THKey RegistryHKEY() const;
    void SetRegistryHKEY(THKey key);

    // A windowless control on the surface host shows, a widget, or nothing; fires OnActiveControl.
    void SetControl(TGraphicControl *control, QWidget *host);
    void SetControl(QWidget *widget);
    void ClearControl();
    const void *Control() const { return FControl ? FControl->Identity() : nullptr; }
    bool Moving() const { return FMoving; }

    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    std::function<void(TMove &, const void *activeControl, bool isAssigned)> OnActiveControl;
    // 0 mouse down, 1 moving, 2 mouse up, 3 moved.
    std::function<void(TMove &, int action)> OnMouseAction;
    // The new place after the limits, before it is applied.
    std::function<void(TMove &, const void *movingControl, int ctrlLeft, int ctrlTop)> OnMoving;

private:
    void Take(std::unique_ptr<TControlAdapter> control, bool notify);
    TRect ItemBounds() const;
    const void *Item() const;
    void Action(int action);
    void Apply(TPoint place);

    TPoint FLatest{};
    TPoint FGrab{};
    int FTop0 = 0;
    int FLeft0 = 0;
    TRect FNew{};
    bool FMoving = false;
    uint32_t FRegistryKey;
    std::unique_ptr<TControlAdapter> FControl;
    QPointer<QWidget> FOwnerForm;
};
