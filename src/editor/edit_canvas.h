#pragma once

#include "compose/editor_services.h"
#include "platform/canvas.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class QKeyEvent;
class QWidget;
class TControlSizer;
class TGraphicControl;
class TGraphicHost;
class TGraphicRuler;
class TManyShape;
class TMove;
class TmyStatusBar;
class TObjectPositionForm;

// The edit canvas: selecting, dragging, nudging, resizing, centring, reordering and deleting the
// objects of the active frame on the host that shows them, and writing every change back into the
// object's rows. The selection shows as grab handles, ruler markers, the status bar's geometry panel,
// the frame tree and the position window. The form around it is reached only through the editor
// services; the form's own handlers of these names are one-line calls into this class.
class TEditCanvas : public QObject
{
    Q_OBJECT
public:
    // form: the window that owns the mover and takes the focus back after a drag.
    TEditCanvas(TEditorServices &editor, QWidget &form, TGraphicHost &host, TManyShape &base,
                TGraphicRuler &hRuler, TGraphicRuler &vRuler, TmyStatusBar &status);
    ~TEditCanvas() override;

    TEditorServices &Editor() const { return FEditor; }
    TGraphicHost &BackgroundScrollBox() const { return FHost; }
    TManyShape &ButtonBase() const { return FBase; }
    TControlSizer *TextSizer() const { return FTextSizer; }
    TMove *TextMover() const { return FTextMover; }

    // The selection: the sizer's control (nil, the base or an object) and the mover's (the selected
    // object, nil for the base). A control no longer on the canvas reads as nil.
    TGraphicControl *TextSizerControl() const;
    TGraphicControl *TextMoverControl() const;
    void SetSelection(TGraphicControl *sizer, TGraphicControl *mover);
    // A new image, line or shape object becomes the mover's control; the handles stay where they are.
    void SetTextMoverControl(TGraphicControl *control);

    // A text, image, line or shape control of the canvas other than the base.
    bool IsFrameObject(const TGraphicControl *control) const;
    // 1-based place among the visible objects from the bottom; -1 for no control on the canvas.
    int VisibleObjectOrdinal(const TGraphicControl *control) const;
    bool IsFirstVisibleObject(const TGraphicControl *control) const;
    bool IsLastVisibleObject(const TGraphicControl *control) const;

    // Mouse on the canvas; x, y in the control's coordinates. Every button selects (a right click
    // before the object pop-up opens); only the mover's button drags.
    void ButtonObjectMouseDown(TGraphicControl &control, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                               int x, int y);
    void ButtonObjectMouseMove(TGraphicControl &control, Qt::KeyboardModifiers shift, int x, int y);
    void ButtonObjectMouseUp(TGraphicControl &control, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                             int x, int y);
    void ButtonBaseMouseUp();
    void BackgroundScrollBoxClick();
    // Selects as a click does: objects by a press and release on their corner, the base by its
    // release; nothing for nil.
    void SelectObject(TGraphicControl *control);

    // 1 moving: the markers follow; 3 moved: the rows follow and the design is changed.
    void TextMoverMouseAction(int action);
    // The end of a resize by a handle, the position window or Auto Adjust.
    void TextSizerEndSize();
    void ApplyBaseResize();

    // Keys released while the canvas has the focus: Esc, Shift+Esc, Delete and the arrows.
    void FormKeyUp(int key, Qt::KeyboardModifiers shift);
    // Tag 0 both ways, 1 horizontally, 2 vertically.
    void CenterAll1Click(int tag);
    // Fits the selected text object's frame to its text.
    void AutoAdjustObjectPopClick();
    void DeleteSelectedObjectPopClick();
    void BringtoFrontPopClick();
    void SendtoBackPopClick();

    // Writes a control's geometry, and for text its style, alignment, 3-D effect and the colour box's
    // colour, into its rows. While the controls show the mouse-over variant the colour box shows the
    // mouse-over colour, which is no edit of the text colour: only a colour chosen in the box
    // (colorChosen) is then written.
    void UpdateInspectorFromObjectAdjustment(TGraphicControl &control, bool colorChosen = false);
    void UpdateSizeStatus(const TGraphicControl &control);
    void UpdatePositionDialog();
    void ShowSelectionOnRulers(TGraphicControl *control);

    void SetPositionForm(TObjectPositionForm *form);
    // The modifiers held now; tests replace it.
    std::function<Qt::KeyboardModifiers()> KeyboardModifiers;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool CanvasKeyEvent(QKeyEvent *event);
    void SetBounds(TGraphicControl &control, const TRect &r);

    TEditorServices &FEditor;
    QWidget &FForm;
    TGraphicHost &FHost;
    TManyShape &FBase;
    TGraphicRuler &FHRuler;
    TGraphicRuler &FVRuler;
    TmyStatusBar &FStatus;
    TControlSizer *FTextSizer = nullptr;
    TMove *FTextMover = nullptr;
    TGraphicControl *FTextSizerControl = nullptr;
    TGraphicControl *FTextMoverControl = nullptr;
    TRect FSizeAtPress{};
    QPointer<TObjectPositionForm> FPositionForm;
    // Keys pressed on the canvas whose release is still to come.
    QSet<int> FKeysPressed;
};
