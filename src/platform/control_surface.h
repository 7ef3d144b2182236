#pragma once

#include "platform/bitmap.h"
#include "platform/color.h"
#include "platform/graphic_control.h"

#include <QString>

#include <memory>
#include <vector>

// A surface that owns windowless controls and stacks them: index 0 is the lowest. It paints the
// visible ones into one picture, lowest first, each at its place, and finds the topmost visible one
// at a point. The edit canvas shows it in a widget; the composition paints the same controls
// without one. Controls are found here by name, apart from the design's name registry, since the
// surface is what owns them.
class TControlSurface : public TGraphicControlList
{
public:
    TControlSurface() = default;
    ~TControlSurface();

    // Takes control, puts it on top of the others and returns it.
    template <class T> T *Add(std::unique_ptr<T> control)
    {
        T *raw = control.get();
        Adopt(std::unique_ptr<TGraphicControl>(std::move(control)));
        return raw;
    }
    // Destroys a control the surface owns; false for any other.
    bool Free(TGraphicControl *control);
    // The first owned control of that name, ignoring case; nullptr when none.
    TGraphicControl *FindComponent(const QString &name) const;
    template <class T> T *FindComponentAs(const QString &name) const
    {
        return dynamic_cast<T *>(FindComponent(name));
    }
    bool Owns(const TGraphicControl *control) const;

    // The colour around and beneath the controls.
    TColor Color() const { return FColor; }
    void SetColor(TColor v);

    // Paints the background and every visible control (lowest first) into target, whose size is
    // the part of the surface to show, with its top-left corner at (x, y) of the surface.
    void PaintTo(TBitmap &target, int x = 0, int y = 0);
    // The topmost visible control whose bounds hold the point; nullptr when none.
    TGraphicControl *ControlAt(int x, int y) const;

private:
    void Adopt(std::unique_ptr<TGraphicControl> control);

    std::vector<std::unique_ptr<TGraphicControl>> FOwned;
    TColor FColor = clWhite;
};
