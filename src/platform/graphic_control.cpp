/*
 * Keeps each control and its list in step from both sides: the list holds raw pointers in paint
 * order, the control holds FParent, and the pairing changes only through SetParent and the two
 * destructors. Setters act only on a real change and then call Invalidate, which reaches the
 * control's own handler or else its list's. Painting goes through FTarget: PaintTo lends another
 * canvas for one Paint, otherwise Paint draws on the own bitmap that Canvas sizes on demand.
 */
#include "platform/graphic_control.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// --- TGraphicControlList ---

TGraphicControlList::~TGraphicControlList()
{
    // Without this, a control outliving its list would call Remove on the destroyed list from its
    // destructor.
    for (TGraphicControl *c : FItems)
        c->FParent = nullptr;
}

TGraphicControl *TGraphicControlList::Items(int index) const
{
    // Out of range gives nullptr, e.g. Items(0) on an empty list.
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[size_t(index)];
}

int TGraphicControlList::IndexOf(const TGraphicControl *control) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), control);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TGraphicControlList::SetIndex(TGraphicControl *control, int index)
{
    const int from = IndexOf(control);
    if (from < 0)
        return;
    // Erasing first makes the clamp count the list without the member: with 3 members,
    // BringToFront passes 2, the erase leaves 2, and the insert at 2 is the end.
    FItems.erase(FItems.begin() + from);
    index = std::clamp(index, 0, Count());
    FItems.insert(FItems.begin() + index, control);
}

void TGraphicControlList::Insert(TGraphicControl *control)
{
    // A control already in the list is not added twice.
    if (IndexOf(control) < 0)
        FItems.push_back(control);
}

void TGraphicControlList::Remove(TGraphicControl *control)
{
    const int i = IndexOf(control);
    if (i >= 0)
        FItems.erase(FItems.begin() + i);
}

// --- TGraphicControl ---

TGraphicControl::TGraphicControl() = default;

TGraphicControl::~TGraphicControl()
{
    if (FParent)
        FParent->Remove(this);
    // An observer may take others off while it runs; each is told from a copy, once.
    auto observers = std::move(FDestroyObservers);
    // Leaves the member empty, so observers that add or remove observers while running work on an
    // empty list, not a moved-from one.
    FDestroyObservers.clear();
    for (auto &o : observers)
        if (o.second)
            o.second();
}

void TGraphicControl::AddDestroyObserver(const void *key, std::function<void()> observer)
{
    // A key already present is replaced, so each key holds at most one observer.
    RemoveDestroyObserver(key);
    FDestroyObservers.emplace_back(key, std::move(observer));
}

void TGraphicControl::RemoveDestroyObserver(const void *key)
{
    std::erase_if(FDestroyObservers, [key](const auto &o) { return o.first == key; });
}

void TGraphicControl::SetBounds(int left, int top, int width, int height)
{
    // Clamped before the comparison, so a negative size on a control of size 0 counts as no change
    // and fires nothing.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    // The subclass hears of the new bounds before the repaint is asked.
    BoundsChanged();
    Invalidate();
}

void TGraphicControl::SetVisible(bool v)
{
    if (v == FVisible)
        return;
    FVisible = v;
    Invalidate();
}

void TGraphicControl::SetEnabled(bool v)
{
    if (v == FEnabled)
        return;
    FEnabled = v;
    Invalidate();
}

void TGraphicControl::SetParent(TGraphicControlList *parent)
{
    if (parent == FParent)
        return;
    if (FParent)
        FParent->Remove(this);
    FParent = parent;
    if (FParent)
        FParent->Insert(this);
    // With a new list this reaches that list's handler; after leaving (nullptr) only the control's
    // own handler is asked.
    Invalidate();
}

void TGraphicControl::BringToFront()
{
    // Without a parent there is no order to change and no repaint is asked.
    if (FParent) {
        FParent->SetIndex(this, FParent->Count() - 1);
        Invalidate();
    }
}

void TGraphicControl::SendToBack()
{
    if (FParent) {
        FParent->SetIndex(this, 0);
        Invalidate();
    }
}

int TGraphicControl::Index() const
{
    return FParent ? FParent->IndexOf(this) : -1;
}

TCanvas &TGraphicControl::Canvas()
{
    // Allocated lazily, so moving and sizing stay cheap and never fail; an impossible size only
    // surfaces (as std::length_error) when something really draws.
    if (FBitmap.Width() != FWidth || FBitmap.Height() != FHeight)
        FBitmap.SetSize(FWidth, FHeight);
    return FBitmap.Canvas();
}

void TGraphicControl::BeginOwnPaint()
{
    if (FTarget)
        return;
    // Sizes the bitmap first, so the fill covers the current bounds, row padding included.
    Canvas();
    if (!FBitmap.Empty())
        std::fill_n(FBitmap.Bits(), size_t(FBitmap.RowBytes()) * size_t(FBitmap.Height()), uint8_t(0));
}

void TGraphicControl::Invalidate()
{
    // The own handler wins; the list's handler hears only controls without one, and with neither
    // the request is dropped.
    if (OnInvalidate)
        OnInvalidate(*this);
    else if (FParent && FParent->OnInvalidate)
        FParent->OnInvalidate(*this);
}

void TGraphicControl::PaintTo(TCanvas &canvas, int X, int Y)
{
    struct TRestore
    {
        TGraphicControl &Control;
        TCanvas &Canvas;
        // The target from before this call, so a PaintTo nested inside another Paint hands back
        // the outer canvas, not the own one.
        TCanvas *Target;
        ~TRestore()
        {
            Canvas.SetOrigin(0, 0);
            Control.FTarget = Target;
        }
    } restore{*this, canvas, FTarget};
    FTarget = &canvas;
    canvas.SetOrigin(X, Y);
    Paint();
}
