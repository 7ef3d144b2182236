/*
 * Keeps the surface's controls alive in FOwned, while the inherited list keeps their stacking
 * order and the raw pointers the painting and hit-testing walk. Adopt joins a control to that list
 * and lifts it to the top, Free destroys it (its destructor takes it off the list), PaintTo walks
 * the list lowest first and ControlAt topmost first. Repaints are asked through the inherited
 * OnInvalidate handler.
 */
#include "platform/control_surface.h"

#include "platform/canvas.h"

#include <algorithm>

TControlSurface::~TControlSurface()
{
    // Controls leave the list as they go; the list itself goes last.
    while (!FOwned.empty())
        FOwned.pop_back();
}

// SetParent appends only when the parent changes, so BringToFront is still needed for a control
// that already had this surface as parent.
void TControlSurface::Adopt(std::unique_ptr<TGraphicControl> control)
{
    control->SetParent(this);
    control->BringToFront();
    FOwned.push_back(std::move(control));
}

bool TControlSurface::Free(TGraphicControl *control)
{
    const auto it =
        std::find_if(FOwned.begin(), FOwned.end(), [&](const auto &c) { return c.get() == control; });
    if (it == FOwned.end())
        return false;
    // The control is out of FOwned before its destructor runs, so its destroy observers no longer
    // find it through Owns or FindComponent.
    std::unique_ptr<TGraphicControl> going = std::move(*it);
    FOwned.erase(it);
    going.reset();
    // The handler takes a control, so the lowest remaining one is passed; when none is left, no
    // repaint is asked.
    if (OnInvalidate && Count() > 0)
        OnInvalidate(*Items(0));
    return true;
}

TGraphicControl *TControlSurface::FindComponent(const QString &name) const
{
    // An empty name matches nothing, not even controls whose Name is empty.
    if (name.isEmpty())
        return nullptr;
    for (const auto &c : FOwned)
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

bool TControlSurface::Owns(const TGraphicControl *control) const
{
    return std::any_of(FOwned.begin(), FOwned.end(), [&](const auto &c) { return c.get() == control; });
}

void TControlSurface::SetColor(TColor v)
{
    if (v == FColor)
        return;
    FColor = v;
    if (OnInvalidate && Count() > 0)
        OnInvalidate(*Items(0));
}

void TControlSurface::PaintTo(TBitmap &target, int x, int y)
{
    // An empty target gets nothing, not even the background.
    if (target.Empty())
        return;
    TCanvas &canvas = target.Canvas();
    // Resets whatever clip and origin an earlier paint left, so the fill covers the whole target.
    canvas.SetClipRegion(nullptr);
    canvas.SetOrigin(0, 0);
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(FColor);
    canvas.FillRect(Rect(0, 0, target.Width(), target.Height()));
    // Each control paints onto the shared canvas, so it reads back what the lower ones left there.
    // The renderers work within the target's bounds, so a control far larger than the target costs
    // no more than the target.
    for (TGraphicControl *control : Controls())
        if (control->Visible())
            control->PaintTo(
                canvas, int(std::clamp<int64_t>(int64_t(control->Left()) - x, INT32_MIN / 2, INT32_MAX / 2)),
                int(std::clamp<int64_t>(int64_t(control->Top()) - y, INT32_MIN / 2, INT32_MAX / 2)));
}

TGraphicControl *TControlSurface::ControlAt(int x, int y) const
{
    const auto &controls = Controls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        const TGraphicControl *c = *it;
        if (!c->Visible())
            continue;
        // Done in 64 bits so that, for example, x = INT32_MAX with Left = -1 gives dx = 2147483648
        // instead of wrapping negative. A control of width or height 0 is never hit.
        const int64_t dx = int64_t(x) - c->Left(), dy = int64_t(y) - c->Top();
        if (dx >= 0 && dy >= 0 && dx < c->Width() && dy < c->Height())
            return *it;
    }
    return nullptr;
}
