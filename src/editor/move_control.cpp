/*
 * Drags one control, or the owner window itself, with the mouse. MouseDown records the grab point
 * and the item's bounds. Each MouseMove, and the MouseUp, shifts the item by the pointer's
 * distance from that grab point, and Apply passes the place through LimitedMove before moving
 * anything. The control is held through a TControlAdapter set by Take, so a windowless control and
 * a widget are handled alike. OnMouseAction reports each stage of a drag, OnMoving the limited
 * place, and OnActiveControl each change of control.
 */
#include "editor/move_control.h"

#include <stdexcept>

namespace {

// The values of the registry's root keys, which is what the key is kept as.
constexpr uint32_t RootKeys[] = {0x80000000u, 0x80000001u, 0x80000002u,
                                 0x80000003u, 0x80000005u, 0x80000006u};

} // namespace

// The registry key starts as the current user's root. MaxLeft and MaxTop take the owner's size
// once, here, and do not follow later resizes.
TMove::TMove(QObject *owner) : QObject(owner), FRegistryKey(RootKeys[hkeyCurrentUser])
{
    auto *form = qobject_cast<QWidget *>(owner);
    if (!form || !form->isWindow())
        throw std::invalid_argument("Owner should be a TForm's descendant");
    FOwnerForm = form;
    MaxLeft = form->width();
    MaxTop = form->height();
}

TMove::~TMove() = default;

THKey TMove::RegistryHKEY() const
{
    // Finds the stored root value in the table; a value that is not there reads as
    // hkeyCurrentUser.
    for (int i = 0; i < int(std::size(RootKeys)); ++i)
        if (RootKeys[i] == FRegistryKey)
            return THKey(i);
    return hkeyCurrentUser;
}

void TMove::SetRegistryHKEY(THKey key)
{
    // A key outside the table's range leaves the stored root as it was.
    FRegistryKey = key >= 0 && key < int(std::size(RootKeys)) ? RootKeys[key] : FRegistryKey;
}

void TMove::SetControl(TGraphicControl *control, QWidget *host)
{
    if (!control || !host)
        return ClearControl();
    Take(AdaptControl(*control, *host), true);
}

void TMove::SetControl(QWidget *widget)
{
    if (!widget)
        return ClearControl();
    Take(AdaptWidget(*widget), true);
}

void TMove::ClearControl()
{
    Take(nullptr, true);
}

void TMove::Take(std::unique_ptr<TControlAdapter> control, bool notify)
{
    FControl = std::move(control);
    FMoving = false;
    // When the adapted control is destroyed, the mover drops it without firing OnActiveControl.
    if (FControl)
        FControl->OnDestroyed = [this] { Take(nullptr, false); };
    if (notify && OnActiveControl)
        OnActiveControl(*this, Control(), Control() != nullptr);
}

const void *TMove::Item() const
{
    return Move == mwForm ? static_cast<const void *>(FOwnerForm.data()) : Control();
}

TRect TMove::ItemBounds() const
{
    if (Move == mwForm) {
        if (!FOwnerForm)
            return {};
        return Bounds(FOwnerForm->x(), FOwnerForm->y(), FOwnerForm->width(), FOwnerForm->height());
    }
    return FControl ? FControl->BoundsRect() : TRect{};
}

void TMove::Action(int action)
{
    if (OnMouseAction)
        OnMouseAction(*this, action);
}

void TMove::Apply(TPoint place)
{
    place = LimitedMove(place, TMoveLimits{MinLeft, MinTop, MaxLeft, MaxTop, IgnoreMinMax});
    FNew.Right += place.X - FNew.Left;
    FNew.Bottom += place.Y - FNew.Top;
    FNew.Left = place.X;
    FNew.Top = place.Y;
    if (OnMoving)
        OnMoving(*this, Item(), place.X, place.Y);
    const TRect b = ItemBounds();
    // Only the allowed axis moves: maMoveY keeps the current left and maMoveX the current top,
    // though FNew and OnMoving still get both coordinates.
    const int left = MoveAction == maMoveY ? b.Left : place.X;
    const int top = MoveAction == maMoveX ? b.Top : place.Y;
    if (Move == mwForm) {
        if (FOwnerForm)
            FOwnerForm->move(left, top);
    } else if (FControl) {
        FControl->SetBounds(left, top, b.Right - b.Left, b.Bottom - b.Top);
    }
}

void TMove::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y)
{
    // A drag starts only for the chosen button while moving is allowed, and only if there is a
    // control (for a control drag) or a window (for a form drag).
    if (button != Button || !AllowMove)
        return;
    if (Move == mwControl) {
        if (!FControl)
            return;
        if (OnMouseDownSendTo == stFront)
            FControl->BringToFront();
        else if (OnMouseDownSendTo == stBack)
            FControl->SendToBack();
    } else if (!FOwnerForm) {
        return;
    }
    Action(0);
    FGrab = FLatest = TPoint{x, y};
    FNew = ItemBounds();
    FMoving = true;
    if (Move == mwControl) {
        FLeft0 = FNew.Left;
        FTop0 = FNew.Top;
    }
}

void TMove::MouseMove(Qt::KeyboardModifiers, int x, int y)
{
    if (!AllowMove || !FMoving)
        return;
    Action(1);
    FLatest = TPoint{x, y};
    FNew = ItemBounds();
    // The coordinates are the control's own, and the control moves with the pointer, so each step
    // adds only the pointer's new offset from the grab point. For example, a control at left 100
    // grabbed at x 10, with the pointer now at x 15, goes to 105; there the pointer is again at x
    // 10.
    Apply(TPoint{FNew.Left + x - FGrab.X, FNew.Top + y - FGrab.Y});
}

void TMove::MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    if (!AllowMove || !FMoving)
        return;
    Action(2);
    FNew = ItemBounds();
    Apply(TPoint{FNew.Left + x - FGrab.X, FNew.Top + y - FGrab.Y});
    if (Move == mwControl && FControl) {
        const TRect b = FControl->BoundsRect();
        // Action 3 fires only when the control's place differs from where it was pressed; form
        // drags never report it.
        if (b.Left != FLeft0 || b.Top != FTop0)
            Action(3);
    }
    FMoving = false;
}
