#pragma once

#include "platform/color.h"

#include <QComboBox>
#include <QStringList>

#include <functional>

// A drop-down of colours: the sixteen standard colours, any other colour shown so far, and
// "Custom Color..." last, which opens the colour dialog. ColorChosen reports a colour the user picked;
// showing a colour from code reports nothing.
class TColorComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TColorComboBox(QWidget *parent = nullptr);

    TColor Selected() const;
    // Whether a colour is shown (not the custom entry, not an empty box).
    bool HasColor() const;
    // Shows the colour, adding it before "Custom Color..." when it is not listed; no ColorChosen.
    void SetSelected(TColor color);

    // The custom colours the colour dialog offers (the settings' list); none when unset.
    std::function<QStringList *()> CustomColors;
    std::function<void(TColor)> OnChange;

private:
    int IndexOfColor(TColor color) const;
    int AddColor(TColor color);
    void Activated(int index);

    int FLastIndex = 0;
};
