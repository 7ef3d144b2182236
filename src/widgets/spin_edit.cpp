/*
 * Extends the spin box so that its own range covers nearly the whole int range, while arrow
 * stepping is bounded by separate MinValue, MaxValue and Increment, or handed to callbacks.
 */
#include "widgets/spin_edit.h"

#include <QKeyEvent>

#include <algorithm>
#include <climits>

TSpinEdit::TSpinEdit(QWidget *parent) : QSpinBox(parent)
{
    // The box's own range is wide, so typed numbers beyond MinValue..MaxValue are kept and the
    // owner can check them with InRange.
    setRange(INT_MIN / 2, INT_MAX / 2);
    setKeyboardTracking(true);
}

void TSpinEdit::stepBy(int steps)
{
    if (steps > 0 && OnUpClick) {
        OnUpClick();
        return;
    }
    if (steps < 0 && OnDownClick) {
        OnDownClick();
        return;
    }
    // Computed in long long so a large Increment cannot overflow int. Value 98, Increment 5 and
    // one step up within 0..100 give 103, clamped to 100. The max keeps the upper bound from
    // falling below MinValue, so inverted limits pin the value to MinValue.
    const long long next = static_cast<long long>(value()) + static_cast<long long>(steps) * FIncrement;
    setValue(static_cast<int>(std::clamp<long long>(next, FMinValue, std::max(FMinValue, FMaxValue))));
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    // Both arrows always stay enabled, so stepping is decided here and by the callbacks rather
    // than by the box's own wide range.
    return StepUpEnabled | StepDownEnabled;
}

void TSpinEdit::keyReleaseEvent(QKeyEvent *event)
{
    QSpinBox::keyReleaseEvent(event);
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F5) && OnEnter)
        OnEnter();
}
