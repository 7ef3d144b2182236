#include "widgets/prop_grid.h"

#include "imageio/picture_file.h"
#include "imageio/picture_row.h"
#include "model/prop_grid_model.h"
#include "platform/application_title.h"
#include "platform/color.h"
#include "platform/picture_reader.h"
#include "widgets/dialog_runner.h"
#include "widgets/prop_grid_editors.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <functional>
#include <limits>

namespace {

constexpr int ValueColumn = 1;

// Across window boundaries too: a drop-down list or a dialog of the editor is part of it.
bool Contains(const QWidget *outer, const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget())
        if (widget == outer)
            return true;
    return false;
}

// How far from the divider line the mouse takes hold of it, and the least room either column keeps
// while it is dragged.
constexpr int DividerGrip = 3;
constexpr int MinColumnWidth = 20;

class TPropGridDelegate : public QStyledItemDelegate
{
public:
    explicit TPropGridDelegate(TPropGrid *grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QTreeWidget *tree = FGrid->Tree();
        TPropGridTextRow *row = FGrid->RowOfItem(tree->itemFromIndex(index));
        if (!row) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        if (row->IsCategory()) {
            if (index.column() != 0)
                return;
            painter->save();
            // Categories sit on a dark band so that their (white) captions stand out.
            painter->fillRect(option.rect, QColor(0x80, 0x80, 0x80));
            painter->restore();
            painter->save();
            if (!FGrid->PaintCaption(*row, *painter, option.rect)) {
                QFont font = option.font;
                font.setBold(true);
                painter->setFont(font);
                painter->setPen(option.palette.color(QPalette::WindowText));
                painter->drawText(option.rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                                  row->Caption());
            }
            painter->restore();
            return;
        }
        if (index.column() == ValueColumn) {
            painter->save();
            const bool painted = FGrid->PaintValue(*row, *painter, option.rect);
            painter->restore();
            if (painted)
                return;
        } else {
            painter->save();
            const bool painted = FGrid->PaintCaption(*row, *painter, option.rect);
            painter->restore();
            if (painted)
                return;
        }
        QStyledItemDelegate::paint(painter, option, index);
        // Grid lines between the cells, as property grids draw them.
        painter->save();
        painter->setPen(QColor(0x80, 0x80, 0x80));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        if (index.column() == 0)
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }

private:
    TPropGrid *FGrid;
};

template <class Map>
auto FindHandler(const TPropGridHandlers *handlers, Map TPropGridHandlers::*map, const QString &name) -> const
    typename Map::mapped_type *
{
    if (!handlers || name.isEmpty())
        return nullptr;
    const auto &m = handlers->*map;
    const auto it = m.find(name);
    if (it == m.end() || !it->second)
        return nullptr;
    return &it->second;
}

} // namespace

TPropGrid::TPropGrid(QWidget *parent) : QWidget(parent)
{
    FTree = new QTreeWidget(this);
    FTree->setObjectName("PropGridTree");
    FTree->setColumnCount(2);
    FTree->setHeaderHidden(true);
    FTree->setUniformRowHeights(true);
    FTree->setRootIsDecorated(true);
    FTree->setIndentation(12);
    FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTree->setSelectionMode(QAbstractItemView::SingleSelection);
    FTree->setItemDelegate(new TPropGridDelegate(this));
    FTree->header()->setStretchLastSection(true);
    FTree->setColumnWidth(0, FDivider);
    FTree->viewport()->installEventFilter(this);
    // The split cursor has to appear before any button is down.
    FTree->viewport()->setMouseTracking(true);
    FTree->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTree);

    connect(FTree, &QTreeWidget::currentItemChanged, this, [this] { CurrentItemChanged(); });
    // Leaving the grid for another control stores what was typed, as leaving the row does, whether
    // focus was in the editor or had already passed to the tree (spin buttons, clicks on empty space);
    // losing focus to another program does not.
    FFocusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (FEditor && FEditorRow && old && now && Contains(this, old) && !Contains(this, now) &&
            EditorText() != FEditorRow->Text())
            PostEditor();
    });
    connect(FTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (TPropGridTextRow *row = RowOfItem(item); row && !FRebuilding)
            row->SetExpanded(true);
    });
    connect(FTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (TPropGridTextRow *row = RowOfItem(item); row && !FRebuilding)
            row->SetExpanded(false);
    });
    connect(FTree, &QTreeWidget::itemExpanded, this, [this] { FitDivider(); });
    connect(FTree, &QTreeWidget::itemCollapsed, this, [this] { FitDivider(); });
    // The editor lives on the viewport over the value cell; keep it there when the rows move.
    auto follow = [this] {
        if (FEditor && FEditorRow)
            FEditor->setGeometry(
                ValueRect(FEditorRow).translated(-FTree->viewport()->mapTo(this, QPoint(0, 0))));
    };
    connect(FTree->verticalScrollBar(), &QScrollBar::valueChanged, this, follow);
    connect(FTree, &QTreeWidget::itemExpanded, this, follow);
    connect(FTree, &QTreeWidget::itemCollapsed, this, follow);
    connect(FTree->header(), &QHeaderView::sectionResized, this, follow);
}

TPropGrid::~TPropGrid()
{
    // The focus moves while the widgets inside are destroyed, after this grid is gone.
    disconnect(FFocusConnection);
    if (FModel && FObserverId >= 0)
        FModel->RemoveObserver(FObserverId);
}

void TPropGrid::SetModel(TPropGridModel *model)
{
    if (FModel == model)
        return;
    CancelEditor();
    if (FModel && FObserverId >= 0)
        FModel->RemoveObserver(FObserverId);
    FObserverId = -1;
    FModel = model;
    if (FModel) {
        FDesignedDivider = FDivider = FModel->DividerPosition();
        FTree->setColumnWidth(0, FDivider);
        setToolTip(FModel->Hint());
        FObserverId = FModel->AddObserver([this](TPropGridTextRow *row, TRowChange change) {
            switch (change) {
            case TRowChange::rcValue:
            case TRowChange::rcProperties:
                UpdateRow(row);
                break;
            case TRowChange::rcExpanded:
                if (QTreeWidgetItem *item = ItemOfRow(row); item && !FRebuilding)
                    item->setExpanded(row->Expanded());
                break;
            case TRowChange::rcAboutToRemove: {
                // Forget the leaving rows before they are destroyed.
                for (const TPropGridTextRow *r = FEditorRow; r; r = r->Parent())
                    if (r == row) {
                        CancelEditor();
                        break;
                    }
                if (QTreeWidgetItem *item = ItemOfRow(row)) {
                    FRebuilding = true;
                    std::vector<QTreeWidgetItem *> stack{item};
                    while (!stack.empty()) {
                        QTreeWidgetItem *it = stack.back();
                        stack.pop_back();
                        FItemOfRow.remove(FRowOfItem.value(it));
                        FRowOfItem.remove(it);
                        for (int i = 0; i < it->childCount(); ++i)
                            stack.push_back(it->child(i));
                    }
                    delete item;
                    FRebuilding = false;
                }
                break;
            }
            case TRowChange::rcVisibility:
            case TRowChange::rcChildren:
            case TRowChange::rcReset:
                Rebuild();
                break;
            }
        });
    }
    Rebuild();
}

void TPropGrid::AddItems(QTreeWidgetItem *parentItem, const std::vector<TPropGridTextRow *> &rows)
{
    for (TPropGridTextRow *row : rows) {
        if (!row->Visible())
            continue;
        auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(FTree);
        FRowOfItem.insert(item, row);
        FItemOfRow.insert(row, item);
        item->setText(0, row->Caption());
        SetValueCell(item, *row);
        if (row->ShowHint() || !row->Hint().isEmpty())
            item->setToolTip(0, row->Hint());
        std::vector<TPropGridTextRow *> children;
        for (int i = 0; i < row->ChildCount(); ++i)
            children.push_back(row->Child(i));
        AddItems(item, children);
        if (row->IsCategory())
            item->setFirstColumnSpanned(true);
        item->setExpanded(row->Expanded());
    }
}

void TPropGrid::Rebuild()
{
    TPropGridTextRow *focused = FocusedNode();
    TPropGridTextRow *editing = FEditorRow;
    const QByteArray pending = FEditor ? EditorText() : QByteArray();
    const bool dirty = FEditor && editing && pending != editing->Text();
    CancelEditor();

    FRebuilding = true;
    FTree->clear();
    FRowOfItem.clear();
    FItemOfRow.clear();
    if (FModel) {
        std::vector<TPropGridTextRow *> top;
        for (int i = 0; i < FModel->TopCount(); ++i)
            top.push_back(FModel->TopRow(i));
        AddItems(nullptr, top);
    }
    if (QTreeWidgetItem *item = ItemOfRow(focused))
        FTree->setCurrentItem(item);
    FRebuilding = false;
    FitDivider();

    // Keep what the user was typing when the rows around it changed.
    if (editing && ItemOfRow(editing) && FocusedNode() == editing) {
        OpenEditor(editing);
        if (dirty)
            SetEditorText(pending);
    }
}

void TPropGrid::UpdateRow(TPropGridTextRow *row)
{
    QTreeWidgetItem *item = ItemOfRow(row);
    if (!item)
        return;
    item->setText(0, row->Caption());
    SetValueCell(item, *row);
    item->setToolTip(0, row->Hint());
    // A value stored by the program while the editor is open replaces what the editor shows.
    if (FEditor && FEditorRow == row && !FPosting)
        SetEditorText(row->Text());
    FTree->viewport()->update();
}

TPropGridTextRow *TPropGrid::RowOfItem(QTreeWidgetItem *item) const
{
    return item ? FRowOfItem.value(item) : nullptr;
}

QTreeWidgetItem *TPropGrid::ItemOfRow(TPropGridTextRow *row) const
{
    return row ? FItemOfRow.value(row) : nullptr;
}

void TPropGrid::ExpandRow(TPropGridTextRow *row)
{
    if (!row)
        return;
    row->SetExpanded(true);
    if (QTreeWidgetItem *item = ItemOfRow(row))
        item->setExpanded(true);
}

void TPropGrid::ScrollRowToTop(TPropGridTextRow *row)
{
    if (QTreeWidgetItem *item = ItemOfRow(row))
        FTree->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

TPropGridTextRow *TPropGrid::FocusedNode() const
{
    return RowOfItem(FTree->currentItem());
}

void TPropGrid::SetFocusedNode(TPropGridTextRow *row)
{
    QTreeWidgetItem *item = ItemOfRow(row);
    if (!item)
        return;
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    if (FTree->currentItem() == item) {
        // Focusing the focused row again brings its editor back after a post.
        if (FEditorRow != row)
            OpenEditor(row);
    } else {
        FTree->setCurrentItem(item);
    }
    FTree->scrollToItem(item);
}

TPropGridTextRow *TPropGrid::NodeAt(const QPoint &point) const
{
    const QPoint inViewport = FTree->viewport()->mapFrom(this, point);
    if (!FTree->viewport()->rect().contains(inViewport))
        return nullptr;
    return RowOfItem(FTree->itemAt(inViewport));
}

QRect TPropGrid::ValueRect(TPropGridTextRow *row) const
{
    QTreeWidgetItem *item = ItemOfRow(row);
    if (!item)
        return QRect();
    QRect r = FTree->visualItemRect(item);
    if (r.isEmpty())
        return QRect();
    r.setLeft(FTree->columnViewportPosition(ValueColumn));
    r.setWidth(std::max(FTree->viewport()->width() - r.left(), 20));
    return r.translated(FTree->viewport()->mapTo(this, QPoint(0, 0)));
}

QRect TPropGrid::CaptionRect(TPropGridTextRow *row) const
{
    QTreeWidgetItem *item = ItemOfRow(row);
    if (!item)
        return QRect();
    QRect r = FTree->visualItemRect(item);
    if (!row->IsCategory())
        r.setRight(FTree->columnViewportPosition(ValueColumn) - 1);
    return r.translated(FTree->viewport()->mapTo(this, QPoint(0, 0)));
}

void TPropGrid::SetDivider(int value)
{
    FDesignedDivider = std::max(value, 10);
    FDividerDragged = false;
    PlaceDivider(FDesignedDivider);
    FitDivider();
}

void TPropGrid::PlaceDivider(int value)
{
    FDivider = std::max(value, 10);
    if (FModel)
        FModel->SetDividerPosition(FDivider);
    FTree->setColumnWidth(0, FDivider);
}

int TPropGrid::CaptionsWidth() const
{
    const QFontMetrics metrics(FTree->font());
    // The item delegate's margins on either side of the text, and the grid line after it.
    const int margins =
        2 * (FTree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FTree) + 1) + 1;
    const int rootLevel = FTree->rootIsDecorated() ? 1 : 0;
    int widest = 0;
    const std::function<void(QTreeWidgetItem *, int)> visit = [&](QTreeWidgetItem *item, int level) {
        if (item->isHidden())
            return;
        const TPropGridTextRow *row = RowOfItem(item);
        // A category's caption runs across the whole row.
        if (row && !row->IsCategory())
            widest = std::max(widest, FTree->indentation() * (level + rootLevel) +
                                          metrics.horizontalAdvance(item->text(0)) + margins);
        if (item->isExpanded())
            for (int i = 0; i < item->childCount(); ++i)
                visit(item->child(i), level + 1);
    };
    for (int i = 0; i < FTree->topLevelItemCount(); ++i)
        visit(FTree->topLevelItem(i), 0);
    return widest;
}

void TPropGrid::FitDivider()
{
    if (FDividerDragged || FDraggingDivider || FRebuilding)
        return;
    const int wanted = std::max(FDesignedDivider, std::min(CaptionsWidth(), MaxFitDivider()));
    if (wanted != FDivider)
        PlaceDivider(wanted);
}

int TPropGrid::MaxFitDivider() const
{
    // The values keep room for a short one ("clWhite", "Center"); in a narrow grid, half of it.
    const int width = FTree->viewport()->width();
    const int valueRoom = std::max(MinColumnWidth, QFontMetrics(FTree->font()).averageCharWidth() * 8);
    return std::max(width / 2, width - valueRoom);
}

int TPropGrid::MinDragDivider() const
{
    return MinColumnWidth;
}

int TPropGrid::MaxDragDivider() const
{
    // The value column keeps at least the header's least width, or the tree would scroll sideways.
    const int valueWidth = std::max(MinColumnWidth, FTree->header()->minimumSectionSize());
    return std::max(MinDragDivider(), FTree->viewport()->width() - valueWidth);
}

bool TPropGrid::NearDivider(int x) const
{
    return std::abs(x - FTree->columnViewportPosition(ValueColumn)) <= DividerGrip;
}

bool TPropGrid::DividerMouseEvent(QMouseEvent *event)
{
    QWidget *viewport = FTree->viewport();
    const int x = event->position().toPoint().x();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton || !NearDivider(x))
            return false;
        FDraggingDivider = true;
        FDividerGrab = x + FTree->header()->offset() - FDivider;
        return true;
    case QEvent::MouseMove:
        if (FDraggingDivider) {
            FDividerDragged = true;
            PlaceDivider(
                std::clamp(x + FTree->header()->offset() - FDividerGrab, MinDragDivider(), MaxDragDivider()));
            return true;
        }
        if (event->buttons() == Qt::NoButton) {
            if (NearDivider(x))
                viewport->setCursor(Qt::SplitHCursor);
            else
                viewport->unsetCursor();
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (!FDraggingDivider || event->button() != Qt::LeftButton)
            return false;
        FDraggingDivider = false;
        if (!NearDivider(x))
            viewport->unsetCursor();
        return true;
    default:
        return false;
    }
}

const TPropGrid::TThumbnail &TPropGrid::Thumbnail(const QByteArray &bytes) const
{
    const int height = std::max(fontMetrics().height(), 8);
    const auto found = std::find_if(FThumbnails.begin(), FThumbnails.end(), [&](const TThumbnail &t) {
        return t.Height == height && t.Bytes.size() == bytes.size() &&
               (t.Bytes.isSharedWith(bytes) || t.Bytes == bytes);
    });
    if (found != FThumbnails.end())
        return *found;
    // A design holds a few pictures; the oldest entry goes first.
    constexpr size_t Kept = 32;
    if (FThumbnails.size() >= Kept)
        FThumbnails.erase(FThumbnails.begin());
    TThumbnail made;
    made.Bytes = bytes;
    made.Height = height;
    // The rows hold bitmap files; anything else stays a text, as the clipboard treats it.
    // A long strip would push the text out of the cell. A large picture is read at about the
    // size shown: a row of 16384 x 16384 pixels costs a thumbnail, not a gigabyte.
    const QSize box(4 * height, height);
    const QImage image = PictureRowThumbnail(bytes, box, &made.TooLarge);
    if (!image.isNull())
        made.Pixmap = QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    FThumbnails.push_back(std::move(made));
    return FThumbnails.back();
}

QPixmap TPropGrid::PictureThumbnail(const QByteArray &bytes) const
{
    return bytes.isEmpty() ? QPixmap() : Thumbnail(bytes).Pixmap;
}

QString TPropGrid::PictureText(const QByteArray &bytes) const
{
    if (bytes.isEmpty())
        return tr("(None)");
    return Thumbnail(bytes).TooLarge ? tr("(Bitmap too large)") : tr("(Bitmap)");
}

void TPropGrid::SetValueCell(QTreeWidgetItem *item, TPropGridTextRow &row) const
{
    item->setText(ValueColumn, DisplayText(row));
    if (row.Kind() == TRowKind::rkGraphic) {
        const QPixmap thumbnail = PictureThumbnail(row.Text());
        item->setData(ValueColumn, Qt::DecorationRole, thumbnail.isNull() ? QVariant() : QVariant(thumbnail));
    }
}

QString TPropGrid::DisplayText(TPropGridTextRow &row) const
{
    switch (row.Kind()) {
    case TRowKind::rkCategory:
        return QString();
    case TRowKind::rkGraphic:
        return PictureText(row.Text());
    default:
        return row.TextString();
    }
}

bool TPropGrid::PaintValue(TPropGridTextRow &row, QPainter &painter, const QRect &rect)
{
    // A value that cannot be painted as the handler wants is shown as plain text.
    if (const auto *handler = FindHandler(FHandlers, &TPropGridHandlers::DrawValue, row.OnDrawValue()))
        return CallHandler([&] { (*handler)(*this, row, painter, rect); }, TFailure::Quiet);
    if (row.Kind() == TRowKind::rkCheck) {
        QStyleOptionButton box;
        box.rect = QRect(rect.left() + 2, rect.top() + (rect.height() - 13) / 2, 13, 13);
        box.state =
            QStyle::State_Enabled |
            (static_cast<TPropGridTextCheckRow &>(row).Checked() ? QStyle::State_On : QStyle::State_Off);
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(rect.adjusted(19, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, row.TextString());
        return true;
    }
    return false;
}

bool TPropGrid::PaintCaption(TPropGridTextRow &row, QPainter &painter, const QRect &rect)
{
    const auto *handler = FindHandler(FHandlers, &TPropGridHandlers::DrawCaption, row.OnDrawCaption());
    if (!handler)
        return false;
    return CallHandler([&] { (*handler)(*this, row, painter, rect); }, TFailure::Quiet);
}

void TPropGrid::CurrentItemChanged()
{
    if (FRebuilding)
        return;
    PostEditor();
    if (TPropGridTextRow *row = FocusedNode())
        OpenEditor(row);
}

void TPropGrid::EditFocused()
{
    if (TPropGridTextRow *row = FocusedNode(); row && FEditorRow != row) {
        PostEditor();
        OpenEditor(row);
    }
}

void TPropGrid::OpenEditor(TPropGridTextRow *row)
{
    if (!row || row->IsCategory() || row->ReadOnly() || !ItemOfRow(row))
        return;
    CancelEditor();

    // A colour the form cannot tell leaves the editor in the ordinary one. The form's code may have
    // run a message box meanwhile, and the row may have gone with it.
    QColor editColor = palette().color(QPalette::Base);
    if (OnGetEditColor) {
        QColor wanted = editColor;
        if (CallHandler([&] { OnGetEditColor(*this, *row, wanted); }))
            editColor = wanted;
        if (!ItemOfRow(row) || FEditor)
            return;
    }

    TRowEditor *editor = MakeRowEditor(*this, *row, editColor, FTree->viewport());
    if (!editor)
        return;
    FEditor = editor;
    FEditorRow = row;
    editor->setGeometry(ValueRect(row).translated(-FTree->viewport()->mapTo(this, QPoint(0, 0))));
    editor->show();
    // Escape in any part of the editor drops what was typed; in the picture tool bar it only closes
    // the bar, as in any pop-up.
    for (QWidget *part : editor->findChildren<QWidget *>())
        if (part->window() == editor->window())
            part->installEventFilter(this);
    if (QWidget *focus = editor->FocusPart())
        focus->setFocus();
}

void TPropGrid::CloseEditor()
{
    FEditorRow = nullptr;
    if (TRowEditor *editor = FEditor.data()) {
        FEditor = nullptr;
        // The editor may be the sender of the signal that is closing it. Its pop-up is a window of
        // its own and would outlive the hidden editor until the deletion.
        if (QWidget *bar = editor->ToolBar())
            bar->hide();
        editor->hide();
        editor->deleteLater();
    }
}

void TPropGrid::CancelEditor()
{
    CloseEditor();
}

QByteArray TPropGrid::EditorText() const
{
    if (!FEditor || !FEditorRow)
        return QByteArray();
    return FEditor->Text();
}

void TPropGrid::SetEditorText(const QByteArray &text)
{
    if (FEditor && FEditorRow)
        FEditor->SetText(text);
}

bool TPropGrid::Validate(TPropGridTextRow &row, const QByteArray &text)
{
    const auto *handler = FindHandler(FHandlers, &TPropGridHandlers::Validate, row.OnValidate());
    return !handler || CallHandler([&] { (*handler)(*this, row, text); });
}

void TPropGrid::ShowError(const QString &message)
{
    TDialogRunner::Message(this, QMessageBox::Critical, ApplicationTitle(), message, QMessageBox::Ok);
}

bool TPropGrid::CallHandler(const std::function<void()> &call, TFailure failure)
{
    try {
        call();
        return true;
    } catch (const std::exception &e) {
        if (failure == TFailure::ShowMessage)
            ShowError(QString::fromUtf8(e.what()));
    }
    return false;
}

void TPropGrid::StoreText(TPropGridTextRow &row, const QByteArray &text)
{
    if (row.Text() == text)
        return;
    if (row.Kind() == TRowKind::rkColor) {
        // What the formatting cannot read as a colour would stop it at this row: refused here, and
        // the row keeps its colour.
        if (text.trimmed() != text)
            return StoreText(row, text.trimmed());
        TColor color = 0;
        if (!TryStringToColor(QString::fromUtf8(text), color)) {
            ShowError(QStringLiteral("\"%1\" is not a colour. Type a colour name such as clRed or a "
                                     "number such as $000000FF ($00BBGGRR).")
                          .arg(QString::fromUtf8(text)));
            UpdateRow(&row);
            return;
        }
    }
    if (!Validate(row, text))
        return;
    row.SetText(text);
    if (OnEdited)
        CallHandler([&] { OnEdited(*this); });
}

void TPropGrid::PostEditor()
{
    if (!FEditor || !FEditorRow || FPosting)
        return;
    TPropGridTextRow *row = FEditorRow;
    QByteArray text = EditorText();
    if (row->Kind() == TRowKind::rkSpin && text != row->Text()) {
        // Typed numbers obey the editor's limits; anything else goes to validation as typed. Without
        // limits a number beyond the integer range is not an integer either: validation rejects it
        // rather than the editor quietly making it the largest integer.
        bool ok = false;
        const long long value = QString::fromUtf8(text).trimmed().toLongLong(&ok);
        auto *spin = static_cast<TPropGridTextSpinRow *>(row);
        const bool fitsInt =
            value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
        if (ok && (fitsInt || SpinEditorLimits(spin->MinValue(), spin->MaxValue())))
            text = QByteArray::number(SpinEditorLimit(value, spin->MinValue(), spin->MaxValue()));
    }
    const QScopedValueRollback<bool> posting(FPosting, true);
    CloseEditor();
    StoreText(*row, text);
}

void TPropGrid::ChoosePickItem(int index)
{
    TPropGridTextRow *row = FEditorRow ? FEditorRow : FocusedNode();
    if (!row || (row->Kind() != TRowKind::rkPick && row->Kind() != TRowKind::rkPickFreeText))
        return;
    const QStringList items = static_cast<TPropGridTextPickRow *>(row)->Items();
    if (index < 0 || index >= items.size())
        return;
    const QByteArray choice = items.at(index).toUtf8();
    if (FEditorRow == row)
        SetEditorText(choice);
    // The close-up handler sees the row as it was; the grid takes the choice when it returns.
    if (const auto *handler = FindHandler(FHandlers, &TPropGridHandlers::CloseUp,
                                          static_cast<TPropGridTextPickRow *>(row)->OnCloseUp());
        handler && !CallHandler([&] { (*handler)(*this, *row, choice); })) {
        // A failed close-up takes nothing; the editor shows the row's text again.
        if (FEditorRow == row)
            SetEditorText(row->Text());
        return;
    }
    if (FEditorRow == row) {
        SetEditorText(choice);
        PostEditor();
    } else if (row->Grid() == FModel) {
        StoreText(*row, choice);
    }
}

void TPropGrid::ToggleCheck()
{
    TPropGridTextRow *row = FEditorRow ? FEditorRow : FocusedNode();
    if (!row || row->Kind() != TRowKind::rkCheck || row->ReadOnly())
        return;
    auto *checkRow = static_cast<TPropGridTextCheckRow *>(row);
    if (FEditorRow != row)
        OpenEditor(row);
    const bool state = !(QString::fromUtf8(EditorText()) == checkRow->ValueChecked());
    const QByteArray text = (state ? checkRow->ValueChecked() : checkRow->ValueUnchecked()).toUtf8();
    SetEditorText(text);
    if (const auto *handler = FindHandler(FHandlers, &TPropGridHandlers::Toggle, checkRow->OnToggleClick());
        handler && !CallHandler([&] { (*handler)(*this, *row, state); })) {
        if (FEditorRow == row)
            SetEditorText(row->Text());
        return;
    }
    if (FEditorRow == row)
        PostEditor();
    else if (row->Grid() == FModel && row->Text() != text)
        StoreText(*row, text);
    // The box stays ready for the next click.
    if (FocusedNode() == row && !FEditor)
        OpenEditor(row);
}

void TPropGrid::StepSpin(int direction)
{
    if (!FEditorRow || FEditorRow->Kind() != TRowKind::rkSpin || direction == 0)
        return;
    auto *spin = static_cast<TPropGridTextSpinRow *>(FEditorRow);
    bool ok = false;
    long long value = QString::fromUtf8(EditorText()).trimmed().toLongLong(&ok);
    if (!ok)
        value = 0;
    SetEditorText(QByteArray::number(
        SpinEditorStep(value, spin->Increment(), direction > 0, spin->MinValue(), spin->MaxValue())));
}

void TPropGrid::PressEditButton()
{
    TPropGridTextRow *row = FEditorRow ? FEditorRow : FocusedNode();
    if (!row || (row->Kind() != TRowKind::rkColor && row->Kind() != TRowKind::rkFileName))
        return;
    // What was typed counts before the button's own choice.
    PostEditor();
    if (const auto *handler = FindHandler(FHandlers, &TPropGridHandlers::EditButton,
                                          static_cast<TPropGridTextButtonRow *>(row)->OnEditButtonClick()))
        CallHandler([&] { (*handler)(*this, *row); });
}

void TPropGrid::PressCustomButton(int index)
{
    TPropGridTextRow *row = FEditorRow ? FEditorRow : FocusedNode();
    if (!row || row->Kind() != TRowKind::rkGraphic)
        return;
    if (const auto *handler = FindHandler(FHandlers, &TPropGridHandlers::CustomButton,
                                          static_cast<TPropGridTextGraphicRow *>(row)->OnCustomClick()))
        CallHandler([&] { (*handler)(*this, *row, index); });
}

void TPropGrid::ShowPictureToolBar()
{
    if (!FEditor || !FEditorRow || FEditorRow->Kind() != TRowKind::rkGraphic)
        return;
    QWidget *bar = FEditor->ToolBar();
    if (!bar)
        return;
    bar->adjustSize();
    QPoint at = FEditor->mapToGlobal(QPoint(0, FEditor->height()));
    // Kept on the screen: near its right edge the bar opens leftwards.
    if (const QScreen *screen = FEditor->screen()) {
        const QRect available = screen->availableGeometry();
        at.setX(std::max(available.left(), std::min(at.x(), available.right() + 1 - bar->width())));
        if (at.y() + bar->height() > available.bottom() + 1)
            at.setY(FEditor->mapToGlobal(QPoint(0, 0)).y() - bar->height());
    }
    bar->move(at);
    bar->show();
}

bool TPropGrid::PictureCopy()
{
    TPropGridTextRow *row = FEditorRow ? FEditorRow : FocusedNode();
    if (!row || row->Kind() != TRowKind::rkGraphic || row->Text().isEmpty())
        return false;
    const QImage image = PictureRowImage(row->Text());
    if (image.isNull()) {
        // Otherwise a later paste would quietly bring back whatever the clipboard held before.
        ShowError(tr("The picture cannot be copied: it is not a bitmap this program can read."));
        return false;
    }
    QApplication::clipboard()->setImage(image);
    return true;
}

void TPropGrid::PictureCut()
{
    // The copy is the only place the picture would survive the delete.
    if (PictureCopy())
        PictureDelete();
}

void TPropGrid::PicturePaste()
{
    TPropGridTextRow *row = FEditorRow ? FEditorRow : FocusedNode();
    if (!row || row->Kind() != TRowKind::rkGraphic)
        return;
    // Checked as a picture file is: the clipboard's own decoding takes whatever a header declares.
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    if (!clip || !OffersPicture(*clip))
        return;
    TBitmap picture;
    if (const QString error = LoadOfferedPicture(*clip, picture); !error.isEmpty()) {
        ShowError(error);
        return;
    }
    StoreText(*row, PictureRowBytes(picture));
}

void TPropGrid::PictureDelete()
{
    TPropGridTextRow *row = FEditorRow ? FEditorRow : FocusedNode();
    if (!row || row->Kind() != TRowKind::rkGraphic)
        return;
    StoreText(*row, QByteArray());
}

bool TPropGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FTree->viewport()) {
        // Half the grid is the most the name column takes by itself.
        if (event->type() == QEvent::Resize)
            FitDivider();
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
            event->type() == QEvent::MouseButtonRelease) {
            if (DividerMouseEvent(static_cast<QMouseEvent *>(event)))
                return true;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(event);
            // Right clicks never move the focus by themselves; the mouse-up handler decides.
            if (me->button() == Qt::RightButton)
                return true;
            if (me->button() == Qt::LeftButton) {
                QTreeWidgetItem *item = FTree->itemAt(me->position().toPoint());
                TPropGridTextRow *row = RowOfItem(item);
                const bool onValue = me->position().x() >= FTree->columnViewportPosition(ValueColumn);
                if (row && onValue && row->Kind() == TRowKind::rkCheck) {
                    // One click on the box both focuses the row and toggles it.
                    FTree->setFocus();
                    if (item != FTree->currentItem())
                        FTree->setCurrentItem(item);
                    if (FocusedNode() == row)
                        ToggleCheck();
                    return true;
                }
                if (row && item == FTree->currentItem() && onValue && FEditorRow != row)
                    OpenEditor(row);
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (OnMouseUp) {
                const QPoint p = FTree->viewport()->mapTo(this, me->position().toPoint());
                CallHandler([&] { OnMouseUp(*this, me->button(), me->modifiers(), p.x(), p.y()); });
            }
            break;
        }
        case QEvent::MouseButtonDblClick: {
            // A category opens and closes on a double click whatever the form's handler does with it.
            auto *me = static_cast<QMouseEvent *>(event);
            QTreeWidgetItem *item = FTree->itemAt(me->position().toPoint());
            TPropGridTextRow *row = RowOfItem(item);
            const bool category = row && row->IsCategory() && me->button() == Qt::LeftButton;
            if (category)
                item->setExpanded(!item->isExpanded());
            if (OnDblClick)
                CallHandler([&] { OnDblClick(*this); });
            if (category || OnDblClick)
                return true;
            break;
        }
        default:
            break;
        }
    } else if (FEditor && event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
               FEditor->isAncestorOf(static_cast<QWidget *>(watched))) {
        if (LeaveKeyToWindow(static_cast<QKeyEvent *>(event))) {
            // Not the editor's: the window's shortcut runs, and it finds the typed value stored.
            if (EditorText() != FEditorRow->Text())
                PostEditor();
            event->ignore();
            return true;
        }
    } else if (FEditor && (event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel) &&
               watched->isWidgetType() && FEditor->isAncestorOf(static_cast<QWidget *>(watched))) {
        if (EditorPartEvent(static_cast<QWidget *>(watched), event))
            return true;
    } else if (watched == FTree && event->type() == QEvent::KeyPress) {
        if (TreeKeyPress(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TPropGrid::LeaveKeyToWindow(const QKeyEvent *event) const
{
    // The keys a cell editor lives by stay with it, Ctrl combinations among them; every other Ctrl
    // or Alt combination and every function key belongs to the window's commands. Without this a
    // line editor would take Ctrl+E (end of line on X11) and the window's command would never run.
    static const QKeySequence::StandardKey editing[] = {
        QKeySequence::Copy,           QKeySequence::Cut,
        QKeySequence::Paste,          QKeySequence::Undo,
        QKeySequence::Redo,           QKeySequence::SelectAll,
        QKeySequence::MoveToNextWord, QKeySequence::MoveToPreviousWord,
        QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord,
        QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord,
    };
    for (QKeySequence::StandardKey key : editing)
        if (event->matches(key))
            return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool function = event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35;
    if (!function && !(modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Only a key some command of the window answers to; any other stays with the editor.
    const QKeySequence pressed(event->keyCombination());
    const QList<QAction *> actions = window()->findChildren<QAction *>();
    return std::any_of(actions.begin(), actions.end(), [&pressed](const QAction *a) {
        return a->isEnabled() && a->shortcuts().contains(pressed);
    });
}

void TPropGrid::MoveFocusedRow(QKeyEvent *event)
{
    // The tree walks the rows as for its own keys; it holds the focus meanwhile, so that the editor
    // going away sends the focus nowhere else.
    FTree->setFocus();
    QCoreApplication::sendEvent(FTree, event);
}

bool TPropGrid::EditorPartEvent(QWidget *part, QEvent *event)
{
    auto *combo = qobject_cast<QComboBox *>(part);
    if (event->type() == QEvent::Wheel) {
        // A closed list is not changed by the wheel; the grid scrolls instead.
        if (!combo)
            return false;
        QCoreApplication::sendEvent(FTree->viewport(), event);
        return true;
    }
    auto *ke = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers modifiers = ke->modifiers() & ~Qt::KeypadModifier;
    switch (ke->key()) {
    case Qt::Key_Escape:
        CancelEditor();
        FTree->setFocus();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        QTreeWidgetItem *current = FTree->currentItem();
        QTreeWidgetItem *next = !current                   ? nullptr
                                : ke->key() == Qt::Key_Tab ? FTree->itemBelow(current)
                                                           : FTree->itemAbove(current);
        // Past the first or last row the focus leaves the grid, which posts the value.
        if (!next)
            return false;
        FTree->setFocus();
        FTree->setCurrentItem(next);
        FTree->scrollToItem(next);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // In a closed list these would choose an item at once; they move between rows as in the
        // other editors. Alt+Down still opens the list.
        if (!combo || (modifiers & Qt::AltModifier))
            return false;
        MoveFocusedRow(ke);
        return true;
    default:
        break;
    }
    if (!combo || combo->isEditable() || (modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // A fixed list changes only by a choice from its drop-down: letters and Home/End would choose
    // without it. Space and F4 open the list.
    const QString text = ke->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() && ke->key() != Qt::Key_Space;
    return printable || ke->key() == Qt::Key_Home || ke->key() == Qt::Key_End || ke->key() == Qt::Key_Left ||
           ke->key() == Qt::Key_Right;
}

bool TPropGrid::TreeKeyPress(QKeyEvent *event)
{
    TPropGridTextRow *row = FocusedNode();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (row && row->IsCategory() && (enter || event->key() == Qt::Key_Space)) {
        if (QTreeWidgetItem *item = ItemOfRow(row))
            item->setExpanded(!item->isExpanded());
        return true;
    }
    if (enter) {
        EditFocused();
        return true;
    }
    if (event->key() == Qt::Key_Space && row && row->Kind() == TRowKind::rkCheck) {
        ToggleCheck();
        return true;
    }
    // The picture tools are reached from the keyboard as a drop-down list is.
    const bool dropDown = event->key() == Qt::Key_F4 ||
                          (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (dropDown && row && row->Kind() == TRowKind::rkGraphic) {
        EditFocused();
        ShowPictureToolBar();
        return true;
    }
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // Typing on a row starts its edit; it never searches the captions, which would jump to another row.
    if (!row)
        return true;
    const bool opened = FEditorRow != row;
    if (opened)
        EditFocused();
    if (!FEditor || FEditorRow != row)
        return true;
    if (QWidget *focus = FEditor->FocusPart())
        focus->setFocus();
    QLineEdit *edit = FEditor->TypingField();
    if (!edit || edit->isReadOnly())
        return true;
    edit->setFocus();
    // A fresh edit replaces the value, as typing over a selected value does.
    if (opened)
        edit->selectAll();
    edit->insert(text);
    return true;
}
