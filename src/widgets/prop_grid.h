#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

#include "model/prop_grid_rows.h"
#include "widgets/prop_grid_editors.h"

class TPropGridModel;
class QTreeWidget;
class QTreeWidgetItem;
class QStyleOptionViewItem;
class QKeyEvent;
class QMouseEvent;
class QPixmap;
class TPropGrid;

// The handlers a form offers to its grids, by the names the rows carry. A row whose handler name is
// empty or unknown simply has no handler for that event.
struct TPropGridHandlers
{
    // A pick row's drop-down closed on a choice; the row still holds its old text.
    std::map<QString, std::function<void(TPropGrid &grid, TPropGridTextRow &row, const QByteArray &choice)>>
        CloseUp;
    // A check row was toggled; State is the new state, the row still holds its old text.
    std::map<QString, std::function<void(TPropGrid &grid, TPropGridTextRow &row, bool state)>> Toggle;
    // The in-place editor's text is about to be stored; throwing rejects it (the message is shown
    // and the row keeps its text).
    std::map<QString, std::function<void(TPropGrid &grid, TPropGridTextRow &row, const QByteArray &text)>>
        Validate;
    // The ellipsis button of a button row.
    std::map<QString, std::function<void(TPropGrid &grid, TPropGridTextRow &row)>> EditButton;
    // A custom button of a picture row's tool bar (index among the custom buttons).
    std::map<QString, std::function<void(TPropGrid &grid, TPropGridTextRow &row, int index)>> CustomButton;
    // Paints the value cell; the handler draws everything in Rect.
    std::map<QString, std::function<void(TPropGrid &grid, TPropGridTextRow &row, QPainter &painter,
                                         const QRect &rect)>>
        DrawValue;
    // Paints the caption; the band behind it is drawn already.
    std::map<QString, std::function<void(TPropGrid &grid, TPropGridTextRow &row, QPainter &painter,
                                         const QRect &rect)>>
        DrawCaption;
};

// The property grid: shows the row tree of one model grid as caption and value columns, with an
// in-place editor for the focused row that fits the row's kind.
class TPropGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TPropGrid(QWidget *parent = nullptr);
    ~TPropGrid() override;

    TPropGridModel *Model() const { return FModel; }
    // Shows the rows of Model (not owned; it must outlive the grid or be detached with nullptr).
    void SetModel(TPropGridModel *model);
    void SetHandlers(const TPropGridHandlers *handlers) { FHandlers = handlers; }

    // Rebuilds the tree from the model (structure changes) or repaints it (value changes).
    void Rebuild();
    void UpdateRow(TPropGridTextRow *row);

    // Expands a row one level: its children show, theirs stay as they were.
    void ExpandRow(TPropGridTextRow *row);
    // Scrolls the grid so that the row is its top visible row, as far as the grid scrolls.
    void ScrollRowToTop(TPropGridTextRow *row);

    TPropGridTextRow *FocusedNode() const;
    void SetFocusedNode(TPropGridTextRow *row);
    // The row shown at Point (grid coordinates); nullptr over empty space.
    TPropGridTextRow *NodeAt(const QPoint &point) const;
    // The rectangle of a row's value cell, in grid coordinates.
    QRect ValueRect(TPropGridTextRow *row) const;
    QRect CaptionRect(TPropGridTextRow *row) const;

    // The name column. The program sets its designed width; the column starts wide enough for the
    // captions of the rows shown (as far as MaxFitDivider), follows them as rows are shown, hidden
    // or the grid resized, and once the user drags it, stays where it was left.
    int Divider() const { return FDivider; }
    void SetDivider(int value);
    bool DividerDragged() const { return FDividerDragged; }
    // The width the captions of the rows shown need: indentation, text and margins.
    int CaptionsWidth() const;
    // The widest the column grows to fit its captions: all but the room of a short value, and at
    // least half the grid.
    int MaxFitDivider() const;
    // The range the user may drag the divider over in the grid's current width.
    int MinDragDivider() const;
    int MaxDragDivider() const;

    // Opens the in-place editor on the focused row (no effect on categories).
    void EditFocused();
    // Stores the in-place editor's value into its row and closes the editor.
    void PostEditor();
    // Closes the editor without storing its value.
    void CancelEditor();
    QWidget *Editor() const { return FEditor; }
    TPropGridTextRow *EditorRow() const { return FEditorRow; }

    // The editor's text as it stands (what PostEditor would store).
    QByteArray EditorText() const;
    // Puts text into the open editor as if typed (test and automation hook).
    void SetEditorText(const QByteArray &text);

    // Actions of the in-place editors, callable without mouse (also used by the editors):
    void ChoosePickItem(int index); // a drop-down choice on the focused pick row
    void ToggleCheck();             // the check box of the focused check row
    void StepSpin(int direction);   // the spin buttons: +1 up, -1 down
    void PressEditButton();         // the ellipsis button
    void PressCustomButton(int index);
    // Opens the pop-up tool bar of the focused picture row under its value cell.
    void ShowPictureToolBar();
    // Cut deletes the picture only once it is on the clipboard; Copy returns whether it got there.
    void PictureCut();
    bool PictureCopy();
    void PicturePaste();
    void PictureDelete();

    // Grid events. Like the row handlers, they may throw: the grid shows the message and goes on.
    std::function<void(TPropGrid &grid)> OnEdited;
    std::function<void(TPropGrid &grid)> OnDblClick;
    std::function<void(TPropGrid &grid, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>
        OnMouseUp;
    std::function<void(TPropGrid &grid, TPropGridTextRow &row, QColor &color)> OnGetEditColor;

    QTreeWidget *Tree() const { return FTree; }
    TPropGridTextRow *RowOfItem(QTreeWidgetItem *item) const;
    QTreeWidgetItem *ItemOfRow(TPropGridTextRow *row) const;

    // A picture row's bytes as a thumbnail one line high; empty when they hold no bitmap.
    QPixmap PictureThumbnail(const QByteArray &bytes) const;
    // What the cell of a picture row says: "(None)", "(Bitmap)", or that the picture is too large to
    // hold or larger than its bytes could fill.
    QString PictureText(const QByteArray &bytes) const;

    // Used by the painting delegate.
    bool PaintValue(TPropGridTextRow &row, QPainter &painter, const QRect &rect);
    bool PaintCaption(TPropGridTextRow &row, QPainter &painter, const QRect &rect);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AddItems(QTreeWidgetItem *parentItem, const std::vector<TPropGridTextRow *> &rows);
    void CurrentItemChanged();
    void OpenEditor(TPropGridTextRow *row);
    void CloseEditor();
    void StoreText(TPropGridTextRow &row, const QByteArray &text);
    // Keys and the wheel on a part of the editor, and keys on the tree; true when handled.
    bool EditorPartEvent(QWidget *part, QEvent *event);
    bool TreeKeyPress(QKeyEvent *event);
    void MoveFocusedRow(QKeyEvent *event);
    bool Validate(TPropGridTextRow &row, const QByteArray &text);
    QString DisplayText(TPropGridTextRow &row) const;
    // The picture of a row's bytes, read once while those very bytes are held: a rebuild of the
    // grid reads none again. The thumbnails keep the bytes they were made from, so a row given new
    // bytes never finds an old entry.
    struct TThumbnail
    {
        QByteArray Bytes;
        int Height = 0;
        QPixmap Pixmap;
        bool TooLarge = false;
    };
    const TThumbnail &Thumbnail(const QByteArray &bytes) const;
    mutable std::vector<TThumbnail> FThumbnails;
    void SetValueCell(QTreeWidgetItem *item, TPropGridTextRow &row) const;
    // Divider dragging on the tree's viewport; true when the event belonged to it.
    bool DividerMouseEvent(QMouseEvent *event);
    // True for a key pressed in the cell editor that is the window's, not the editor's.
    bool LeaveKeyToWindow(const QKeyEvent *event) const;
    bool NearDivider(int x) const;
    void PlaceDivider(int value);
    void FitDivider();
    void ShowError(const QString &message);
    // Runs a handler of the form. Handlers run from signals and events, where an exception would
    // end the program; a failed one is reported (quietly while painting, where no dialog may open)
    // and the caller learns that it did not finish.
    enum class TFailure { ShowMessage, Quiet };
    bool CallHandler(const std::function<void()> &call, TFailure failure = TFailure::ShowMessage);

    TPropGridModel *FModel = nullptr;
    const TPropGridHandlers *FHandlers = nullptr;
    QTreeWidget *FTree;
    QHash<QTreeWidgetItem *, TPropGridTextRow *> FRowOfItem;
    QHash<TPropGridTextRow *, QTreeWidgetItem *> FItemOfRow;
    int FDivider = 111;
    int FDesignedDivider = 111;
    bool FDividerDragged = false;
    QPointer<TRowEditor> FEditor;
    TPropGridTextRow *FEditorRow = nullptr;
    bool FPosting = false;
    bool FRebuilding = false;
    bool FDraggingDivider = false;
    int FDividerGrab = 0; // where on the divider line the drag took hold
    int FObserverId = -1;
    QMetaObject::Connection FFocusConnection;
};
