/*
 * Implements the row tree of a property grid. The grid owns its top-level rows in FRows, each row
 * owns its children, and every row points back to its grid and its parent. Insertion first checks
 * every name in the incoming subtree against the name registry and against each other, then
 * attaches the rows (sets the grid, registers the names) and splices them into the sibling vector.
 * Removal detaches in the same way before handing the rows back. Each structural change ends in
 * Notify, and a BeginUpdate/EndUpdate pair folds all changes made between them into one rcReset.
 */
#include "model/prop_grid_model.h"

#include "model/name_registry.h"

#include <QSet>

#include <algorithm>

namespace {
// Pre-order walk: f sees a row before any of its children, and the recursion goes as deep as the
// tree does.
template <class F> void ForEachInTree(TPropGridTextRow *row, F &&f)
{
    f(row);
    for (int i = 0; i < row->ChildCount(); ++i)
        ForEachInTree(row->Child(i), f);
}

// Const twin so that read-only walks (CanRegisterTree, RowCount) need no mutable pointer; Child
// hands out a non-const pointer, which is cast back to const here.
template <class F> void ForEachInTree(const TPropGridTextRow *row, F &&f)
{
    f(row);
    for (int i = 0; i < row->ChildCount(); ++i)
        ForEachInTree(static_cast<const TPropGridTextRow *>(row->Child(i)), f);
}
} // namespace

TPropGridModel::TPropGridModel(const QString &name) : FName(name) {}

TPropGridModel::~TPropGridModel()
{
    // Leave the registry clean; observers are not told, the grid is going away as a whole.
    for (auto &row : FRows)
        DetachTree(row.get());
    // The grid's own name is registered under the grid itself (see SetNameRegistry), so it is
    // freed after the row names.
    if (FRegistry)
        FRegistry->Unregister(FName, this);
}

bool TPropGridModel::SetName(const QString &name)
{
    // With a registry the rename must succeed there first, and on failure FName keeps its old
    // value; without a registry any name is accepted.
    if (FRegistry && !FRegistry->Rename(FName, name, this))
        return false;
    FName = name;
    return true;
}

TPropGridTextRow *TPropGridModel::TopRow(int index) const
{
    if (index < 0 || index >= TopCount())
        return nullptr;
    return FRows[static_cast<size_t>(index)].get();
}

int TPropGridModel::IndexOfTop(const TPropGridTextRow *row) const
{
    for (size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i].get() == row)
            return static_cast<int>(i);
    return -1;
}

std::vector<TPropGridTextRow *> TPropGridModel::AllRows() const
{
    // The pointers stay valid only while the grid owns the rows. Example: top row A with children
    // B and C, then top row D, gives A, B, C, D.
    std::vector<TPropGridTextRow *> rows;
    for (const auto &top : FRows)
        ForEachInTree(top.get(), [&](TPropGridTextRow *r) { rows.push_back(r); });
    return rows;
}

int TPropGridModel::RowCount() const
{
    int n = 0;
    for (const auto &top : FRows)
        ForEachInTree(static_cast<const TPropGridTextRow *>(top.get()),
                      [&](const TPropGridTextRow *) { ++n; });
    return n;
}

TPropGridTextRow *TPropGridModel::RowByName(const QString &name) const
{
    // A linear search in pre-order, so when two rows share a name ignoring case (possible only
    // without a registry) the earlier one wins.
    for (TPropGridTextRow *row : AllRows())
        if (row->Name().compare(name, Qt::CaseInsensitive) == 0)
            return row;
    return nullptr;
}

std::vector<std::unique_ptr<TPropGridTextRow>> &TPropGridModel::SiblingsOf(TPropGridTextRow *parent)
{
    // nullptr selects the top-level vector; the reference is to the live member, so callers insert
    // and erase directly in the tree.
    return parent ? parent->FChildren : FRows;
}

bool TPropGridModel::CanRegisterTree(const TPropGridTextRow *row) const
{
    if (!FRegistry)
        return true;
    // Empty names are skipped. Names are compared lower-cased, so "Width" and "width" inside one
    // subtree clash, and any name the registry already holds fails the whole subtree.
    QSet<QString> seen;
    bool ok = true;
    ForEachInTree(row, [&](const TPropGridTextRow *r) {
        if (r->Name().isEmpty())
            return;
        const QString key = r->Name().toLower();
        if (seen.contains(key) || FRegistry->IsTaken(r->Name()))
            ok = false;
        seen.insert(key);
    });
    return ok;
}

void TPropGridModel::AttachTree(TPropGridTextRow *row)
{
    // Called only after CanRegisterTree has passed, so registering cannot clash here.
    ForEachInTree(row, [&](TPropGridTextRow *r) {
        r->FGrid = this;
        if (FRegistry)
            FRegistry->RegisterRow(r->Name(), r);
    });
}

void TPropGridModel::DetachTree(TPropGridTextRow *row)
{
    // FParent links inside the subtree are left alone, so a taken subtree stays whole; only the
    // grid pointer and the names go.
    ForEachInTree(row, [&](TPropGridTextRow *r) {
        if (FRegistry)
            FRegistry->Unregister(r->Name(), r);
        r->FGrid = nullptr;
    });
}

TPropGridTextRow *TPropGridModel::AddRow(std::unique_ptr<TPropGridTextRow> &&row, TPropGridTextRow *parent)
{
    return InsertRow(parent ? parent->ChildCount() : TopCount(), std::move(row), parent);
}

TPropGridTextRow *TPropGridModel::InsertRow(int index, std::unique_ptr<TPropGridTextRow> &&row,
                                            TPropGridTextRow *parent)
{
    // Every check runs before any state changes, so on failure the row stays with the caller
    // untouched.
    if (!row || row->FGrid || row->FParent)
        return nullptr;
    if (parent && !Contains(parent))
        return nullptr;
    if (!CanRegisterTree(row.get()))
        return nullptr;
    auto &siblings = SiblingsOf(parent);
    // Example: with 3 siblings, index 7 inserts at 3 (the end) and -1 inserts at 0.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    TPropGridTextRow *raw = row.get();
    raw->FParent = parent;
    AttachTree(raw);
    siblings.insert(siblings.begin() + index, std::move(row));
    Notify(parent, TRowChange::rcChildren);
    return raw;
}

std::unique_ptr<TPropGridTextRow> TPropGridModel::TakeRow(TPropGridTextRow *row)
{
    if (!Contains(row))
        return nullptr;
    // Sent while the row is still in place, so observers can still read its index and parent.
    Notify(row, TRowChange::rcAboutToRemove);
    TPropGridTextRow *parent = row->FParent;
    auto &siblings = SiblingsOf(parent);
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto &p) { return p.get() == row; });
    if (it == siblings.end())
        return nullptr;
    std::unique_ptr<TPropGridTextRow> taken = std::move(*it);
    siblings.erase(it);
    DetachTree(taken.get());
    taken->FParent = nullptr;
    // The second notice goes to the old parent, after the row has left it.
    Notify(parent, TRowChange::rcChildren);
    return taken;
}

bool TPropGridModel::RemoveRow(TPropGridTextRow *row)
{
    return TakeRow(row) != nullptr;
}

bool TPropGridModel::MoveRow(TPropGridTextRow *row, TPropGridTextRow *newParent, int index)
{
    if (!Contains(row) || (newParent && !Contains(newParent)))
        return false;
    // Walks up from newParent; reaching row means row would go under its own descendant, which
    // would cut the subtree off from the grid.
    for (const TPropGridTextRow *p = newParent; p; p = p->FParent)
        if (p == row)
            return false;
    TPropGridTextRow *oldParent = row->FParent;
    auto &from = SiblingsOf(oldParent);
    auto it = std::find_if(from.begin(), from.end(), [&](const auto &p) { return p.get() == row; });
    if (it == from.end())
        return false;
    std::unique_ptr<TPropGridTextRow> moving = std::move(*it);
    from.erase(it);
    auto &to = SiblingsOf(newParent);
    // Counted after removal: moving the first of three siblings to index 2 under the same parent
    // makes it last. Names stay registered because the grid does not change.
    index = std::clamp(index, 0, static_cast<int>(to.size()));
    moving->FParent = newParent;
    to.insert(to.begin() + index, std::move(moving));
    Notify(oldParent, TRowChange::rcChildren);
    if (newParent != oldParent)
        Notify(newParent, TRowChange::rcChildren);
    return true;
}

void TPropGridModel::Clear()
{
    for (auto &row : FRows)
        DetachTree(row.get());
    FRows.clear();
    // One rcReset replaces a notice per row.
    Notify(nullptr, TRowChange::rcReset);
}

bool TPropGridModel::AppendChild(TPropGridTextRow &parent, std::unique_ptr<TPropGridTextRow> &&child)
{
    // No registry check and no notice here; the names are checked when the finished tree goes in
    // through AddRow.
    if (parent.FGrid || !child || child->FGrid || child->FParent)
        return false;
    child->FParent = &parent;
    parent.FChildren.push_back(std::move(child));
    return true;
}

int TPropGridModel::AddObserver(TRowObserver observer)
{
    // Ids start at 1 and are never reused, so a stale id passed to RemoveObserver cannot remove a
    // later observer.
    const int id = FNextObserverId++;
    FObservers.emplace(id, std::move(observer));
    return id;
}

void TPropGridModel::RemoveObserver(int id)
{
    FObservers.erase(id);
}

void TPropGridModel::BeginUpdate()
{
    ++FUpdateCount;
}

void TPropGridModel::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored; nested pairs report only when the
    // outermost one ends.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0 && FChangedDuringUpdate) {
        FChangedDuringUpdate = false;
        Notify(nullptr, TRowChange::rcReset);
    }
}

void TPropGridModel::Notify(TPropGridTextRow *row, TRowChange change)
{
    if (FUpdateCount > 0) {
        FChangedDuringUpdate = true;
        return;
    }
    // A copy, so that an observer may add or remove observers while being told.
    const auto observers = FObservers;
    // The count check skips an observer that an earlier observer removed during this round.
    for (const auto &[id, observer] : observers)
        if (observer && FObservers.count(id))
            observer(row, change);
}

bool TPropGridModel::SetNameRegistry(TNameRegistry *registry)
{
    if (registry == FRegistry)
        return true;
    // Dry run first: the grid's own name may already belong to this grid, but each row name must
    // be free in the new registry and unique among the grid's names ignoring case. Nothing changes
    // unless all pass.
    if (registry) {
        if (registry->IsTaken(FName) && registry->Find(FName) != this)
            return false;
        TNameRegistry *old = FRegistry;
        FRegistry = registry;
        bool ok = true;
        QSet<QString> seen;
        seen.insert(FName.toLower());
        for (const auto &top : FRows)
            ForEachInTree(static_cast<const TPropGridTextRow *>(top.get()), [&](const TPropGridTextRow *r) {
                if (r->Name().isEmpty())
                    return;
                const QString key = r->Name().toLower();
                if (seen.contains(key) || registry->IsTaken(r->Name()))
                    ok = false;
                seen.insert(key);
            });
        FRegistry = old;
        if (!ok)
            return false;
    }
    // Only after the checks do the rows move: they are unregistered from the old registry, the
    // grid's name moves, and the rows are registered in the new one. A nullptr registry only
    // unregisters.
    for (auto &row : FRows)
        DetachTree(row.get());
    if (FRegistry)
        FRegistry->Unregister(FName, this);
    FRegistry = registry;
    if (FRegistry)
        FRegistry->Register(FName, this);
    for (auto &row : FRows)
        AttachTree(row.get());
    return true;
}

bool TPropGridModel::RenameRow(TPropGridTextRow *row, const QString &newName)
{
    // Reached from TPropGridTextRow::SetName while the row sits in this grid; on failure the row
    // keeps its old name and nothing is reported.
    if (FRegistry && !FRegistry->Rename(row->FName, newName, row))
        return false;
    if (FRegistry) // Rename keeps the row pointer only when the old name was registered
        FRegistry->RegisterRow(newName, row);
    row->FName = newName;
    Notify(row, TRowChange::rcProperties);
    return true;
}
