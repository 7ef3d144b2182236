#pragma once

#include <QSpinBox>

#include <functional>

// A number edit whose limits are the owner's business: the box takes any whole number typed, so
// that a value beyond MinValue..MaxValue still reaches the owner, which clamps or refuses it (a bare
// QSpinBox would refuse the keys). The arrows call OnUpClick/OnDownClick when set, otherwise they
// step by Increment within the limits. Enter or F5 released is reported through OnEnter.
class TSpinEdit : public QSpinBox
{
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget *parent = nullptr);

    int MinValue() const { return FMinValue; }
    void SetMinValue(int v) { FMinValue = v; }
    int MaxValue() const { return FMaxValue; }
    void SetMaxValue(int v) { FMaxValue = v; }
    int Increment() const { return FIncrement; }
    void SetIncrement(int v) { FIncrement = v; }
    // Whether the value lies within MinValue..MaxValue.
    bool InRange() const { return value() >= FMinValue && value() <= FMaxValue; }

    std::function<void()> OnUpClick;
    std::function<void()> OnDownClick;
    std::function<void()> OnEnter;

protected:
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    int FMinValue = 0;
    int FMaxValue = 100;
    int FIncrement = 1;
};
