#pragma once

#include "platform/bitmap.h"
#include "platform/canvas.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class TGraphicControl;

// The sibling order of windowless controls on one surface, lowest first: a host paints them from
// index 0 up and gives the mouse to the topmost visible one under the pointer. It does not own
// its controls; a control leaves its list when it is destroyed, and a list that goes first sets
// its controls' Parent to none.
class TGraphicControlList
{
public:
    TGraphicControlList() = default;
    TGraphicControlList(const TGraphicControlList &) = delete;
    TGraphicControlList &operator=(const TGraphicControlList &) = delete;
    ~TGraphicControlList();

    int Count() const { return int(FItems.size()); }
    TGraphicControl *Items(int index) const;
    int IndexOf(const TGraphicControl *control) const;
    // Moves a member to position index (clamped to the list); others keep their relative order.
    void SetIndex(TGraphicControl *control, int index);
    const std::vector<TGraphicControl *> &Controls() const { return FItems; }

    // Repaint requests of members without a handler of their own arrive here.
    std::function<void(TGraphicControl &)> OnInvalidate;

private:
    friend class TGraphicControl;
    void Insert(TGraphicControl *control);
    void Remove(TGraphicControl *control);

    std::vector<TGraphicControl *> FItems;
};

// A control without a window of its own. It paints with Paint() onto its target canvas, which is
// the canvas of its own bitmap (sized to the control) unless PaintTo has lent it another one for
// the length of one paint. The host copies the own bitmap wherever the control shows; Invalidate
// only asks the host to repaint, through the handler the host installed.
class TGraphicControl
{
public:
    TGraphicControl();
    TGraphicControl(const TGraphicControl &) = delete;
    TGraphicControl &operator=(const TGraphicControl &) = delete;
    virtual ~TGraphicControl();

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
    void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
    void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
    void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
    // Negative sizes become 0. Calls BoundsChanged and Invalidate when anything changed.
    void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    TRect ClientRect() const { return Rect(0, 0, FWidth, FHeight); }

    bool Visible() const { return FVisible; }
    void SetVisible(bool v);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);
    QString Hint() const { return FHint; }
    void SetHint(const QString &v) { FHint = v; }
    QString Name() const { return FName; }
    void SetName(const QString &v) { FName = v; }
    // A number the owner keeps with the control; the control itself never reads it.
    int Tag() const { return FTag; }
    void SetTag(int v) { FTag = v; }

    TGraphicControlList *Parent() const { return FParent; }
    // Joins the list on top of its siblings (nullptr leaves the current list).
    void SetParent(TGraphicControlList *parent);
    void BringToFront();
    void SendToBack();
    int Index() const; // position among the siblings, -1 without a parent

    // The control's own canvas, on a bitmap the size of the control (resized on demand).
    TCanvas &Canvas();
    TBitmap &Bitmap() { return FBitmap; }

    // Whoever holds the control without owning it (a sizer, a mover) hears from the destructor that
    // it goes, once; the key takes the observer off again.
    void AddDestroyObserver(const void *key, std::function<void()> observer);
    void RemoveDestroyObserver(const void *key);

    // Asks for a repaint: the control's own handler when set, else its list's.
    void Invalidate();
    std::function<void(TGraphicControl &)> OnInvalidate;

    // Paints onto TargetCanvas() in the control's own coordinates.
    virtual void Paint() {}
    // Paints onto another canvas with the control's top-left corner at (X, Y): moves that canvas's
    // origin there for one Paint, then sets it back to (0, 0) - not to what it was before, the
    // callers paint control after control on a canvas they keep at (0, 0) - and gives the control
    // its own target canvas again, also when Paint throws.
    virtual void PaintTo(TCanvas &canvas, int X, int Y);

protected:
    TCanvas &TargetCanvas() { return FTarget ? *FTarget : Canvas(); }
    // Called first by a Paint on the own canvas: clears the own bitmap (sized to the control) to
    // the zero state of a new one, as a parent draws its background afresh beneath a windowless
    // control before every paint. Without it, whatever reads back the pixels beneath it (a bevel,
    // a shading, a blur) would work on the previous paint. Does nothing during PaintTo.
    void BeginOwnPaint();
    bool PaintingTo() const { return FTarget != nullptr; }
    // Called after the bounds changed (the control's position-changed notification).
    virtual void BoundsChanged() {}

private:
    friend class TGraphicControlList;

    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    bool FVisible = true;
    bool FEnabled = true;
    int FTag = 0;
    QString FHint;
    QString FName;
    TGraphicControlList *FParent = nullptr;
    TCanvas *FTarget = nullptr;
    TBitmap FBitmap;
    std::vector<std::pair<const void *, std::function<void()>>> FDestroyObservers;
};
