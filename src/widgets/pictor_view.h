#pragma once

#include "image/pictor_proc.h"
#include "image/px_magic_wand.h"
#include "imageio/pictor_io.h"
#include "platform/bitmap.h"
#include "platform/color.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// What a press of the left button does in an image view.
enum class TPictorMouseInteraction { miNone, miSelect, miSelectMagicWand };

// An image view: a 24-bit picture shown at a zoom (percent) at the top left over its background
// colour, a pixel grid when zoomed in far enough, and a selection (rectangles or magic-wand
// regions) that its processing component works through. An image component attached to it reads
// into and writes from its bitmap.
class TPictorView : public QWidget, public TIOAttachableView
{
    Q_OBJECT
public:
    explicit TPictorView(QWidget *parent = nullptr);
    ~TPictorView() override;

    // The picture. Pixels may be written directly; Update() shows them. A change of size made
    // directly is announced with ViewImageChanged().
    TBitmap &Bitmap() { return Own(); }
    const TBitmap &Bitmap() const { return FShared ? *FShared : FBitmap; }
    // Replaces the picture (as a 24-bit copy); a selection made on the old picture is dropped first,
    // so that nothing works on a part of a picture that is gone.
    void Assign(const TBitmap &picture);
    // The same for a picture held elsewhere (the base's fill): a 24-bit one is shown as it is, and
    // copied only when the view is asked for it to change. A view of a few rows showed a copy of
    // 192 MB of an 8192 x 8192 fill.
    void Assign(std::shared_ptr<const TBitmap> picture);
    void Clear();

    TColor Background() const { return FBackground; }
    void SetBackground(TColor color);
    double Zoom() const { return FZoom; }
    // Percent; values that are not positive are ignored.
    void SetZoom(double percent);
    bool GridVisible() const { return FGridVisible; }
    // The grid shows from 400 % up.
    void SetGridVisible(bool visible);
    static constexpr double GridZoom = 400;
    TPictorMouseInteraction MouseInteraction() const { return FInteraction; }
    void SetMouseInteraction(TPictorMouseInteraction value) { FInteraction = value; }
    // Shift adds a new region to the selection while this is on.
    bool AllowAddToSelection() const { return FAllowAdd; }
    void SetAllowAddToSelection(bool value) { FAllowAdd = value; }

    // The picture's size on screen at the zoom; the view asks for at least that much room.
    QSize PictureScreenSize() const;
    // Makes the view exactly as large as the picture on screen (it may still grow with a layout).
    void FitToPicture();
    // Repaints after pixels were written directly.
    void Update() { update(); }

    // Window to picture pixel (to the left of or above the picture negative, never rounded into it).
    TPoint ClientToBitmap(int x, int y) const;
    // The left edge of picture column x (top of row y) on screen.
    int BitmapToClientX(int x) const;
    int BitmapToClientY(int y) const;

    // The selection with its wand settings, and the processing component attached to the picture
    // and working through that selection.
    TPictorViewSelection &ViewSelection();
    TPictorProc &Proc();
    bool HasSelection() const { return FSelection.HasSelection(); }
    void RemoveSelection();
    // The magic wand at a window point (SelectionBase as set, window coordinates by default).
    void SelectColorRegion(int x, int y, bool add);
    void SetSelectionAlpha(int alpha);

    // Mouse events after the view's own interaction, in window coordinates.
    using TViewMouseEvent =
        std::function<void(Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y)>;
    TViewMouseEvent OnMouseDown;
    TViewMouseEvent OnMouseMove;
    TViewMouseEvent OnMouseUp;
    std::function<void()> OnSelectionChange;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // TIOAttachableView
    TBitmap *ViewBitmap() override { return &Own(); }
    TPxBitmap *ViewPxBitmap() override { return nullptr; }
    TColor ViewBackground() const override { return FBackground; }
    void SetViewDpi(int dpiX, int dpiY) override;
    int ViewDpiX() const override { return FDpiX; }
    int ViewDpiY() const override { return FDpiY; }
    void ViewImageChanged() override;
    void RegisterIO(TPictorIO *io) override;
    void UnregisterIO(TPictorIO *io) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The processing component and the selection work on the view's bitmap as it is now, its own.
    void AttachImage();
    void WrapImage();
    // The picture made the view's own, to be changed.
    TBitmap &Own();
    bool AddsToSelection(Qt::KeyboardModifiers shift) const;
    // The rectangle from the pressed pixel to the pixel under (x, y), both inside it, in pixel
    // corners.
    QRect DragRectangle(int x, int y) const;

    TBitmap FBitmap;
    std::shared_ptr<const TBitmap> FShared; // when set, the picture instead of FBitmap
    TColor FBackground = clWhite;
    double FZoom = 100;
    bool FGridVisible = false;
    TPictorMouseInteraction FInteraction = TPictorMouseInteraction::miNone;
    bool FAllowAdd = true;
    TPictorViewSelection FSelection;
    TPictorProc FProc;
    // The rectangle being dragged: its first pixel, and whether it adds to the selection.
    // It is shown as a band and becomes part of the selection on release.
    bool FDragging = false;
    bool FDragMoved = false;
    TPoint FDragStart;
    QRect FDragBand;
    bool FDragAdds = false;
    int FDpiX = 96, FDpiY = 96;
    std::vector<TPictorIO *> FRegistered;
};
