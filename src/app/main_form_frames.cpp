/*
 * Keeps the design's frames in step across three views. The first is the model FDesign. The second
 * is the notebook FPageControl1, whose tab 0 is the base page and whose tabs 1 and on are frames.
 * The third is the tree FFrameTV, whose top-level node i stands for frame i + 1 and whose children
 * list that frame's objects. BuildFrameCommands wires the frame commands into the inspector and
 * tab pop-ups, builds the canvas object pop-up and hooks the tree's and tab bar's events.
 * Programmatic tab changes run with FChangingPage set, and current-node changes with
 * FSyncingFrameTree set, which FrameTVChange checks so that syncing does not reselect. Adding,
 * deleting and moving a frame finish in RenumberFrameTabs, which rebuilds the captions and the
 * whole tree.
 */
#include "app/main_form.h"

#include "editor/edit_canvas.h"
#include "platform/application_title.h"
#include "platform/control_surface.h"
#include "render/ez_label.h"
#include "render/many_shape.h"
#include "widgets/dialog_runner.h"
#include "widgets/graphic_host.h"
#include "widgets/tool_icons.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Where each frame command is offered in the pop-ups: the frame grid's and the tab's.
struct TFrameCommandPlace
{
    // The command to run, plus the object name and caption of its item in the grid pop-up and in
    // the tab pop-up.
    TFrameCommand Command;
    const char *GridPop, *GridCaption;
    const char *TabPop, *TabCaption;
};

// Items are added in this order. The moves go into a "Move Frame" sub-menu that is created when
// the first move row, Previous, is reached.
const TFrameCommandPlace kFrameCommands[] = {
    {TFrameCommand::fcAdd, "InsertFramePop", "Insert Frame", "InsertFrameTabPop", "Insert Frame"},
    {TFrameCommand::fcDelete, "DeleteFramePop", "Delete Frame...", "DeleteFrameTabPop", "Delete Frame..."},
    {TFrameCommand::fcPrevious, "MoveFrameToPreviousPop", "Previous", "MoveFrameToPreviousTabPop",
     "Previous"},
    {TFrameCommand::fcNext, "MoveFrameToNextPop", "Next", "MoveFrameToNextTabPop", "Next"},
    {TFrameCommand::fcBeginning, "MoveFrameToBeginningPop", "Beginning", "MoveFrameToBeginningTabPop",
     "Beginning"},
    {TFrameCommand::fcEnd, "MoveFrameToEndPop", "End", "MoveFrameToEndTabPop", "End"},
    {TFrameCommand::fcDuplicate, "DuplicateFramePop", "Duplicate Frame", "DuplicateFrameTabPop",
     "Duplicate Frame"},
};

// Hands the events of one widget to a function; lives and dies with the widget.
class TEventHook : public QObject
{
public:
    TEventHook(QObject *watched, std::function<bool(QEvent *)> hook)
        : QObject(watched), FHook(std::move(hook))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override { return FHook(event); }

private:
    std::function<bool(QEvent *)> FHook;
};

bool IsMove(TFrameCommand c)
{
    // The four commands that reorder a frame rather than add, delete or copy one.
    return c == TFrameCommand::fcPrevious || c == TFrameCommand::fcNext || c == TFrameCommand::fcBeginning ||
           c == TFrameCommand::fcEnd;
}

} // namespace

// Expects FInspectorPopup, FFrameTV, FPageControl1 and FBackgroundScrollBox to exist. It creates
// FObjectPopup, and CreateCanvasTools adds its items to that pop-up only when it runs after this
// has made it.
void TForm1::BuildFrameCommands()
{
    // The frame commands of the grid's pop-up (which holds "Insert Object" already) and of the tab
    // pop-up; the main menu and the tool bars have theirs from the command table.
    FInspectorPopup->addSeparator();
    QMenu *gridMoves = nullptr;
    FButtonFramePopup = new QMenu(this);
    FButtonFramePopup->setObjectName("ButtonFramePopup");
    connect(FButtonFramePopup, &QMenu::aboutToShow, this, &TForm1::ButtonFramePopupPopup);
    QMenu *tabMoves = nullptr;

    // Every command not named in the switch is one of the four moves and goes to MoveActiveFrame.
    const auto run = [this](TFrameCommand c) {
        switch (c) {
        case TFrameCommand::fcAdd:
            InsertFramePopClick();
            break;
        case TFrameCommand::fcDelete:
            DeleteFramePopClick();
            break;
        case TFrameCommand::fcDuplicate:
            DuplicateFrameMenuClick();
            break;
        default:
            MoveActiveFrame(c);
            break;
        }
    };
    for (const TFrameCommandPlace &p : kFrameCommands) {
        const bool move = IsMove(p.Command);
        // Both sub-menus are made together, so the grid and tab pop-ups always get matching "Move
        // Frame" menus.
        if (move && !gridMoves) {
            gridMoves = FInspectorPopup->addMenu(QStringLiteral("Move Frame"));
            tabMoves = FButtonFramePopup->addMenu(QStringLiteral("Move Frame"));
        }
        QAction *grid = AddAction(move ? gridMoves : FInspectorPopup, p.GridPop, p.GridCaption);
        QAction *tab = AddAction(move ? tabMoves : FButtonFramePopup, p.TabPop, p.TabCaption);
        // The grid item and the tab item of a row run the same command.
        for (QAction *a : {grid, tab})
            connect(a, &QAction::triggered, this, [run, c = p.Command] { run(c); });
    }
    // Left empty here; ButtonFramePopupPopup fills it each time the tab pop-up opens.
    FGoToFrameMenu = FButtonFramePopup->addMenu(QStringLiteral("Go to Frame #"));
    FGoToFrameMenu->setObjectName("GoToFrameMenu");

    // The grid pop-up's "Insert Object" item becomes a menu of its own.
    if (QAction *gridInsert = FInspectorPopup->findChild<QAction *>("InsertObjectPop")) {
        auto *sub = new QMenu(FInspectorPopup);
        connect(AddAction(sub, "InsertCaptionPop", QStringLiteral("Text")), &QAction::triggered, this,
                &TForm1::InsertCaptionPopClick);
        connect(AddAction(sub, "InsertImagePop", QStringLiteral("Image")), &QAction::triggered, this,
                &TForm1::InsertImagePopClick);
        connect(AddAction(sub, "InsertControlPop", QStringLiteral("Window Control")), &QAction::triggered, this,
                &TForm1::InsertControlBtnClick);
        connect(AddAction(sub, "AddAnimationPropertiesPop", QStringLiteral("Animation Properties")),
                &QAction::triggered, this, &TForm1::AddAnimationPropertiesMenuClick);
        gridInsert->setMenu(sub);
    }
    connect(AddAction(FInspectorPopup, "BringtoFrontPop", QStringLiteral("Bring to Front")),
            &QAction::triggered, this, &TForm1::BringtoFrontPopClick);
    connect(AddAction(FInspectorPopup, "SendtoBackPop", QStringLiteral("Send to Back")), &QAction::triggered,
            this, &TForm1::SendtoBackPopClick);
    connect(AddAction(FInspectorPopup, "DeleteSelectedObjectPop", QStringLiteral("Delete Frame Object...")),
            &QAction::triggered, this, &TForm1::DeleteSelectedObjectPopClick);
    connect(AddAction(FInspectorPopup, "LoadImagePop", QStringLiteral("Load Image...")), &QAction::triggered,
            this, &TForm1::LoadImagePopClick);

    // The canvas objects' pop-up: the object commands there are.
    FObjectPopup = new QMenu(this);
    FObjectPopup->setObjectName("ObjectPopup");
    connect(FObjectPopup, &QMenu::aboutToShow, this, &TForm1::SetEnabledStatus);
    connect(
        AddAction(FObjectPopup, "DeleteSelectedObjectObjPop", QStringLiteral("Delete Selected Object...")),
        &QAction::triggered, this, &TForm1::DeleteSelectedObjectPopClick);
    connect(AddAction(FObjectPopup, "BringtoFrontObjPop", QStringLiteral("Bring to front")),
            &QAction::triggered, this, &TForm1::BringtoFrontPopClick);
    connect(AddAction(FObjectPopup, "SendtoBackObjPop", QStringLiteral("Send to back")), &QAction::triggered,
            this, &TForm1::SendtoBackPopClick);
    connect(AddAction(FObjectPopup, "LoadPictureObjPop", QStringLiteral("Load Picture...")),
            &QAction::triggered, this, &TForm1::LoadPicturePopClick);
    connect(AddAction(FObjectPopup, "EditImageObjPop", QStringLiteral("Edit Image...")), &QAction::triggered,
            this, &TForm1::BeginEditSelectedImage);
    // A context-menu request on any control other than a frame object, such as the base, opens no
    // pop-up.
    FBackgroundScrollBox->OnControlContextMenu = [this](TGraphicControl &control, QPoint globalPos) {
        if (IsFrameObject(&control))
            FObjectPopup->popup(globalPos);
    };

    // The frame tree and its pop-up.
    FObjectTreePopupMenu = new QMenu(this);
    FObjectTreePopupMenu->setObjectName("ObjectTreePopupMenu");
    connect(AddAction(FObjectTreePopupMenu, "DeleteSelectedObjectTreePop",
                      QStringLiteral("Delete selected object...")),
            &QAction::triggered, this, &TForm1::DeleteSelectedObjectPopClick);
    connect(FObjectTreePopupMenu, &QMenu::aboutToShow, this, &TForm1::ObjectTreePopupMenuPopup);
    FFrameTV->setIndentation(19);
    FFrameTV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Right clicks are handled by the viewport hook below, so the tree's own context menu is
    // switched off.
    FFrameTV->setContextMenuPolicy(Qt::NoContextMenu);
    connect(FFrameTV, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { FrameTVChange(node); });
    // Left presses are watched but not consumed. Right presses are consumed, so the tree never
    // changes its current node itself; FrameTVMouseDown does that under FSyncingFrameTree.
    new TEventHook(FFrameTV->viewport(), [this](QEvent *event) {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // A click on the node already selected changes no selection, yet it asks for its page
            // and object as much as a click on another node does.
            if (QTreeWidgetItem *node = FFrameTV->itemAt(mouse->position().toPoint());
                node && node == FFrameTV->currentItem())
                FrameTVChange(node);
            return false;
        }
        if (mouse->button() != Qt::RightButton)
            return false;
        FrameTVMouseDown(mouse->button(), mouse->position().toPoint());
        return true;
    });
    // Key releases are watched and passed on, never consumed.
    new TEventHook(FFrameTV, [this](QEvent *event) {
        if (event->type() == QEvent::KeyRelease)
            FrameTVKeyUp(static_cast<QKeyEvent *>(event)->key());
        return false;
    });
    // Mouse releases on the tab bar are passed on after PageControl1MouseUp has seen them.
    new TEventHook(FPageControl1->tabBar(), [this](QEvent *event) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            PageControl1MouseUp(mouse->button(), mouse->position().toPoint());
        }
        return false;
    });
}

QWidget *TForm1::AddFramePageAt(int index)
{
    // The model page is made first; when the model refuses, no tab is added and null is returned.
    TDesignPage *page = FDesign->AddFramePage(index);
    if (!page)
        return nullptr;
    auto *tab = new QWidget;
    tab->setObjectName(QStringLiteral("FrameTabSheet"));
    tab->setLayout(new QVBoxLayout);
    tab->layout()->setContentsMargins(0, 0, 0, 0);
    // The page's grid goes into the new tab with its divider at 60.
    AttachGrid(page->Grid(), tab)->SetDivider(60);
    // std::exchange keeps the earlier flag value and restores it afterwards, so nested calls do
    // not clear a flag an outer call set.
    const bool wasChanging = std::exchange(FChangingPage, true);
    FPageControl1->insertTab(index, tab, page->Caption());
    FChangingPage = wasChanging;
    return tab;
}

void TForm1::MoveFramePage(int from, int to)
{
    // The tab moves only after the model has moved its page, so the two stay in the same order.
    if (from == to || !FDesign->MovePage(from, to))
        return;
    const bool wasChanging = std::exchange(FChangingPage, true);
    FPageControl1->tabBar()->moveTab(from, to);
    FChangingPage = wasChanging;
}

void TForm1::ShowPage(int index)
{
    const bool wasChanging = std::exchange(FChangingPage, true);
    FPageControl1->setCurrentIndex(index);
    FChangingPage = wasChanging;
}

void TForm1::AddFrame(bool duplicate)
{
    // The new frame goes right after the active page: with page 2 active it becomes page 3, and
    // with the base (0) active it becomes frame 1. A negative active index is treated as 0.
    const int active = std::max(ActivePageIndex(), 0);
    // A copy is made of a frame only; the base page never becomes a frame.
    if (duplicate && !FrameCommandAvailable(TFrameCommand::fcDuplicate, active, FPageControl1->count()))
        return;
    const int index = active + 1;
    if (!AddFramePageAt(index))
        return;
    // The model page exists here, since AddFramePageAt returned a tab.
    TPropGridModel &grid = *FDesign->Grid(index);
    if (duplicate) {
        // This may throw, and AddFrame does not catch it; the new empty page and tab then stay.
        CreateDuplicateFrame(*FDesign->Grid(active), grid);
    } else {
        QString name;
        if (G.AutoAddTextObject)
            AddCaptionToCurrentFrame(index, QStringLiteral("Banner Text"), name);
        if (G.AutoAddAnimProp)
            AddAnimationOptionsToCurrentFrame(index);
    }
    FTemplateModified = true;
    ShowPage(index);
    PageControl1Change();
    // The highest starting frame is the number of frames: 4 tabs give the base and 3 frames, so
    // the maximum is 3.
    FStartingFrameIndexMaxValue = FPageControl1->count() - 1;
    if (FStartingFrameIndex)
        FStartingFrameIndex->setMaximum(FStartingFrameIndexMaxValue);
    RenumberFrameTabs();
    FormatFrameObjects(false);
}

void TForm1::CreateDuplicateFrame(TPropGridModel &source, TPropGridModel &dest)
{
    // Turns a false result from the free function into an exception with a message for the user.
    if (!::CreateDuplicateFrame(source, dest, FDesign->Registry()))
        throw std::runtime_error("The frame could not be copied: its rows do not fit beside the design's.");
}

void TForm1::RenumberFrameTabs()
{
    // Clearing the tree leaves no current node, which is why UpdateFrameTreeNode sets one again.
    FFrameTV->clear();
    // Starts at 1: the base tab keeps its caption and has no tree node.
    for (int i = 1; i < FPageControl1->count(); ++i) {
        FPageControl1->setTabText(i, FrameCaption(i));
        if (TDesignPage *page = FDesign->Page(i)) {
            page->SetCaption(FrameCaption(i));
            UpdateFrameTreeNode(page->Grid(), i);
        }
    }
    SetEnabledStatus();
}

void TForm1::UpdateFrameTreeNode(const TPropGridModel *inspector, int frameNumber)
{
    // A node is found again by its caption text, so captions must stay unique per frame number.
    const QString text = FrameCaption(frameNumber);
    FFrameTV->setUpdatesEnabled(false);
    const bool wasSyncing = std::exchange(FSyncingFrameTree, true); // rebuilding is no selection
    QTreeWidgetItem *node = nullptr;
    for (int i = 0; i < FFrameTV->topLevelItemCount() && !node; ++i)
        if (FFrameTV->topLevelItem(i)->text(0) == text)
            node = FFrameTV->topLevelItem(i);
    bool expanded = false;
    if (node) {
        expanded = node->isExpanded();
        // takeChildren detaches the old children and qDeleteAll frees them. A reused node keeps
        // its expanded state.
        qDeleteAll(node->takeChildren());
    } else {
        node = new QTreeWidgetItem(FFrameTV, QStringList(text));
    }
    node->setData(0, Qt::UserRole, FrameTreeFrameImage);
    node->setIcon(0, FrameTreeIcon(FrameTreeFrameImage));
    // With a null inspector the node is left with no children.
    if (inspector)
        for (const TFrameTreeItem &item : FrameTreeItems(*inspector)) {
            auto *child = new QTreeWidgetItem(node, QStringList(item.Text));
            child->setData(0, Qt::UserRole, item.ImageIndex);
            child->setIcon(0, FrameTreeIcon(item.ImageIndex));
        }
    node->setExpanded(expanded);
    // A tree without a current node takes its first node as current once it gets the focus, and
    // that would switch to frame 1; the active frame's node is made current instead, unselected.
    if (!FFrameTV->currentItem())
        if (QTreeWidgetItem *active = FFrameTV->topLevelItem(std::max(ActivePageIndex() - 1, 0)))
            FFrameTV->selectionModel()->setCurrentIndex(FFrameTV->indexFromItem(active),
                                                        QItemSelectionModel::NoUpdate);
    FSyncingFrameTree = wasSyncing;
    FFrameTV->setUpdatesEnabled(true);
}

void TForm1::ToggleOffButtonObjects()
{
    // Hides every control on the surface except the base; formatting the newly shown page brings
    // its own objects back.
    for (TGraphicControl *control : FBackgroundScrollBox->Surface().Controls())
        if (control != FButtonBase)
            control->SetVisible(false);
}

void TForm1::PageControl1Changing()
{
    ToggleOffButtonObjects();
}

void TForm1::PageControl1Change()
{
    ToggleOffButtonObjects();
    // With no tabs there is nothing to format or draw.
    if (FPageControl1->count() > 0) {
        try {
            if (ActivePageIndex() > 0)
                FormatFrameObjects(false);
            else
                FormatButtonBase(false);
        } catch (const std::exception &e) {
            ShowFormatError(e);
        }
        DrawFinalImageWhenShown();
    }
    SetSelection(nullptr, nullptr);
    SetEnabledStatus();
}

void TForm1::SetActivePageIndex(int index)
{
    ShowPage(index);
    PageControl1Change();
}

void TForm1::DeleteFramePopClick()
{
    // A running animation build still composes the pages.
    if (FAnimationBuilding)
        return;
    const int active = ActivePageIndex();
    // Checked here too: neither a shortcut nor a caller may delete the base page or the last frame.
    if (!FrameCommandAvailable(TFrameCommand::fcDelete, active, FPageControl1->count()))
        return;
    const QString question = QStringLiteral("Delete the current frame(#%1)?").arg(active);
    if (TDialogRunner::Message(this, QMessageBox::Question, ApplicationTitle(), question,
                               QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The selection is dropped before the selected control may be freed below.
    SetSelection(nullptr, nullptr);
    TPropGridModel *grid = FDesign->Grid(active);
    // Each top row of the frame's grid names a control on the surface, and that control is freed;
    // rows whose control is not found are skipped.
    for (int i = 0; grid && i < grid->TopCount(); ++i)
        if (TGraphicControl *control = FBackgroundScrollBox->Surface().FindComponent(
                ControlNameFromRowName(grid->TopRow(i)->Name())))
            FBackgroundScrollBox->Surface().Free(control);
    QWidget *tab = FPageControl1->widget(active);
    // The tab's grid widgets are detached from the model before the model page is removed below.
    for (TPropGrid *widget : tab->findChildren<TPropGrid *>())
        widget->SetModel(nullptr);
    const bool wasChanging = std::exchange(FChangingPage, true);
    FPageControl1->removeTab(active);
    FChangingPage = wasChanging;
    delete tab;
    FDesign->RemovePage(active);
    // More than one tab means at least one frame remains, and frame 1 is shown.
    if (FPageControl1->count() > 1)
        ShowPage(1);
    FStartingFrameIndexMaxValue = FPageControl1->count() - 1;
    if (FStartingFrameIndex)
        FStartingFrameIndex->setMaximum(FStartingFrameIndexMaxValue);
    RenumberFrameTabs();
    // The design lost a frame: that is a change to save, or to be asked about at exit.
    FTemplateModified = true;
    RefreshFrameMenuClick();
}

void TForm1::MoveActiveFrame(TFrameCommand command)
{
    const int active = ActivePageIndex();
    // A negative target means the move is not possible from the active page, and nothing changes.
    const int target = FrameMoveTarget(command, active, FPageControl1->count());
    if (target < 0)
        return;
    MoveFramePage(active, target);
    ShowPage(target);
    RenumberFrameTabs();
    FTemplateModified = true;
}

void TForm1::MoveFrameToPreviousMenuClick()
{
    MoveActiveFrame(TFrameCommand::fcPrevious);
}

void TForm1::MoveFrameToNextMenuClick()
{
    MoveActiveFrame(TFrameCommand::fcNext);
}

void TForm1::MoveFrameToBeginningPopClick()
{
    MoveActiveFrame(TFrameCommand::fcBeginning);
}

void TForm1::MoveFrameToEndPopClick()
{
    MoveActiveFrame(TFrameCommand::fcEnd);
}

void TForm1::GotoButtonFrame(int tag)
{
    // A tag outside the tabs is ignored; tag 0 shows the base page.
    if (tag < 0 || tag >= FPageControl1->count())
        return;
    ShowPage(tag);
    PageControl1Change();
}

void TForm1::ButtonFramePopupPopup()
{
    // The menu is rebuilt on each showing, with one item per tab, the base included.
    ClearPopupMenu(FGoToFrameMenu);
    for (int i = 0; i < FPageControl1->count(); ++i) {
        QAction *item = FGoToFrameMenu->addAction(FPageControl1->tabText(i));
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { GotoButtonFrame(i); });
    }
    SetEnabledStatus();
}

void TForm1::PageControl1MouseUp(Qt::MouseButton button, const QPoint &pos)
{
    if (button != Qt::RightButton)
        return;
    // A release off every tab gives -1 and opens no pop-up.
    const int index = FPageControl1->tabBar()->tabAt(pos);
    if (index < 0)
        return;
    // The pop-up works on the active frame, so the clicked tab is made active first.
    ShowPage(index);
    PageControl1Change();
    FButtonFramePopup->popup(FPageControl1->tabBar()->mapToGlobal(pos));
}

void TForm1::FrameTVChange(QTreeWidgetItem *node)
{
    // What the tree selects is shown on the edit page, whichever page of the notebook was up.
    SetPreviewNotebookPage(0);
    // A change made while the tree is being synced is ignored, so rebuilding the tree or mirroring
    // a canvas selection does not reselect.
    if (FSyncingFrameTree || !node)
        return;
    QTreeWidgetItem *frame = node->parent() ? node->parent() : node;
    // A node's frame number is its top-level index plus 1: the third node, index 2, stands for
    // page 3. An object node goes by its parent's index.
    const int page = FFrameTV->indexOfTopLevelItem(frame) + 1;
    if (page != ActivePageIndex() && page > 0 && page < FPageControl1->count()) {
        ShowPage(page);
        PageControl1Change();
    }
    // A frame node itself selects the base, as a click on it would.
    if (!node->parent()) {
        ButtonBaseMouseUp();
        return;
    }
    // Child k is the (k + 1)-th visible object counted from the topmost; the walk stops at the
    // lowest control when the tree and the canvas are out of step.
    int k = node->parent()->indexOfChild(node);
    const auto &controls = FBackgroundScrollBox->Surface().Controls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        if (!(*it)->Visible() || !IsFrameObject(*it))
            continue;
        if (k-- == 0) {
            TGraphicControl &control = **it;
            // A press and a release at the control's own top-left corner select it the same way a
            // click on the canvas does.
            ButtonObjectMouseDown(control, Qt::LeftButton, {}, control.Left(), control.Top());
            ButtonObjectMouseUp(control, Qt::LeftButton, {}, control.Left(), control.Top());
            return;
        }
    }
}

void TForm1::FrameTVMouseDown(Qt::MouseButton button, const QPoint &pos)
{
    if (button != Qt::RightButton)
        return;
    if (QTreeWidgetItem *node = FFrameTV->itemAt(pos)) {
        // The current node is moved under the sync flag, so currentItemChanged is ignored and
        // FrameTVChange below runs exactly once.
        const bool wasSyncing = std::exchange(FSyncingFrameTree, true);
        FFrameTV->setCurrentItem(node);
        FSyncingFrameTree = wasSyncing;
    }
    // A right click on empty space acts on the node that is already current.
    FrameTVChange(FFrameTV->currentItem());
    FObjectTreePopupMenu->popup(FFrameTV->viewport()->mapToGlobal(pos));
}

void TForm1::FrameTVKeyUp(int key)
{
    // Delete does nothing while the base is the selection.
    if (key == Qt::Key_Delete && TextSizerControl() != FButtonBase)
        DeleteSelectedObjectPopClick();
}

void TForm1::ObjectTreePopupMenuPopup()
{
    if (QAction *del = Action("DeleteSelectedObjectTreePop"))
        del->setEnabled(IsFrameObject(TextSizerControl()));
}

void TForm1::SelectFrameTreeObject(int visibleOrdinal)
{
    // The active page's node is at index page minus 1; on the base page that is -1, there is no
    // node, and the method returns.
    QTreeWidgetItem *frame = FFrameTV->topLevelItem(ActivePageIndex() - 1);
    if (!frame || frame->childCount() == 0)
        return;
    // The child is counted from the end: with 5 children, ordinal 1 gives child 4 and ordinal 5
    // gives child 0. An ordinal of 0 or above 5 gives no child.
    QTreeWidgetItem *child = frame->child(frame->childCount() - visibleOrdinal);
    if (!child)
        return;
    // The tree follows the canvas here, and the flag keeps FrameTVChange from selecting on the
    // canvas again.
    const bool wasSyncing = std::exchange(FSyncingFrameTree, true);
    FFrameTV->setCurrentItem(child);
    FSyncingFrameTree = wasSyncing;
}
