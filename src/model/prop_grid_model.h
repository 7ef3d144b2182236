#pragma once

#include "model/prop_grid_rows.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TNameRegistry;

// Called with the row that changed (the parent for rcChildren, nullptr for the top level or rcReset).
using TRowObserver = std::function<void(TPropGridTextRow *row, TRowChange change)>;

// A property grid as data: a named tree of rows that it owns. The widget shows it and follows it
// through the observers. When the grid belongs to a design, every row name is registered in the
// design's name registry and an operation that would bring in a taken name fails without change.
class TPropGridModel
{
public:
    explicit TPropGridModel(const QString &name = QString());
    ~TPropGridModel();
    TPropGridModel(const TPropGridModel &) = delete;
    TPropGridModel &operator=(const TPropGridModel &) = delete;

    QString Name() const { return FName; }
    bool SetName(const QString &name); // false when the registry holds the name for another component
    QString Hint() const { return FHint; }
    void SetHint(const QString &v) { FHint = v; }
    int DividerPosition() const { return FDividerPosition; }
    void SetDividerPosition(int v) { FDividerPosition = v; }
    // Grid handler names.
    QString OnEdited() const { return FOnEdited; }
    void SetOnEdited(const QString &v) { FOnEdited = v; }
    QString OnDblClick() const { return FOnDblClick; }
    void SetOnDblClick(const QString &v) { FOnDblClick = v; }
    QString OnMouseUp() const { return FOnMouseUp; }
    void SetOnMouseUp(const QString &v) { FOnMouseUp = v; }
    QString OnGetEditColor() const { return FOnGetEditColor; }
    void SetOnGetEditColor(const QString &v) { FOnGetEditColor = v; }

    // Top-level rows.
    int TopCount() const { return static_cast<int>(FRows.size()); }
    TPropGridTextRow *TopRow(int index) const; // nullptr out of range
    int IndexOfTop(const TPropGridTextRow *row) const;
    // All rows, every level, in pre-order (each row followed by its children).
    std::vector<TPropGridTextRow *> AllRows() const;
    int RowCount() const;
    // The first row in pre-order whose name equals name ignoring case; nullptr when none.
    TPropGridTextRow *RowByName(const QString &name) const;
    template <class T> T *RowByNameAs(const QString &name) const
    {
        return dynamic_cast<T *>(RowByName(name));
    }
    bool Contains(const TPropGridTextRow *row) const { return row && row->Grid() == this; }

    // Adds row (with its children) as the last child of parent, or at the top level when parent is
    // nullptr. On failure (a name taken, parent not in this grid, row already in a grid) row stays
    // with the caller and nullptr is returned.
    TPropGridTextRow *AddRow(std::unique_ptr<TPropGridTextRow> &&row, TPropGridTextRow *parent = nullptr);
    // Same, at position index among parent's children (clamped to 0..count).
    TPropGridTextRow *InsertRow(int index, std::unique_ptr<TPropGridTextRow> &&row,
                                TPropGridTextRow *parent = nullptr);
    template <class T> T *Add(std::unique_ptr<T> &&row, TPropGridTextRow *parent = nullptr)
    {
        T *raw = row.get();
        std::unique_ptr<TPropGridTextRow> base(std::move(row));
        if (AddRow(std::move(base), parent))
            return raw;
        row.reset(static_cast<T *>(base.release()));
        return nullptr;
    }
    // Takes row and its children out of the grid and hands them over; their names are freed.
    std::unique_ptr<TPropGridTextRow> TakeRow(TPropGridTextRow *row);
    // Takes the row out and destroys it with its children; false when row is not in this grid.
    bool RemoveRow(TPropGridTextRow *row);
    // Moves row under newParent (nullptr = top level) to position index among its new siblings
    // (counted after the row has left its old place; clamped). Fails for a row moved into itself.
    bool MoveRow(TPropGridTextRow *row, TPropGridTextRow *newParent, int index);
    // Destroys every row.
    void Clear();
    // Builds a tree outside any grid: child becomes the last child of parent. False (child left
    // with the caller) when parent already sits in a grid, where AddRow is the way in.
    static bool AppendChild(TPropGridTextRow &parent, std::unique_ptr<TPropGridTextRow> &&child);

    // Change notification. Observers are called after the change, except rcAboutToRemove.
    int AddObserver(TRowObserver observer);
    void RemoveObserver(int id);
    // Between BeginUpdate and the matching EndUpdate nothing is reported; EndUpdate reports one
    // rcReset when anything changed meanwhile.
    void BeginUpdate();
    void EndUpdate();

    // Set by the design; rows are (re)registered in it. False when a name clashes (then nothing is set).
    TNameRegistry *NameRegistry() const { return FRegistry; }
    bool SetNameRegistry(TNameRegistry *registry);

private:
    friend class TPropGridTextRow;
    void Notify(TPropGridTextRow *row, TRowChange change);
    std::vector<std::unique_ptr<TPropGridTextRow>> &SiblingsOf(TPropGridTextRow *parent);
    bool CanRegisterTree(const TPropGridTextRow *row) const;
    void AttachTree(TPropGridTextRow *row);
    void DetachTree(TPropGridTextRow *row);
    bool RenameRow(TPropGridTextRow *row, const QString &newName);

    QString FName;
    QString FHint;
    int FDividerPosition = 111;
    QString FOnEdited, FOnDblClick, FOnMouseUp, FOnGetEditColor;
    std::vector<std::unique_ptr<TPropGridTextRow>> FRows;
    TNameRegistry *FRegistry = nullptr;
    std::map<int, TRowObserver> FObservers;
    int FNextObserverId = 1;
    int FUpdateCount = 0;
    bool FChangedDuringUpdate = false;
};
