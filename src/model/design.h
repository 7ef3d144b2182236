#pragma once

#include "model/name_registry.h"
#include "model/prop_grid_model.h"

#include <QString>

#include <memory>
#include <vector>

// One tab of the design: page 0 is the base page, pages 1..N the frames. Each holds one grid.
class TDesignPage
{
public:
    TDesignPage(const QString &caption, std::unique_ptr<TPropGridModel> grid);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &v) { FCaption = v; }
    TPropGridModel *Grid() const { return FGrid.get(); }

private:
    QString FCaption;
    std::unique_ptr<TPropGridModel> FGrid;
};

// The whole design: its pages and the registry of component names over all of them.
class TDesign
{
public:
    static constexpr const char *BaseGridName = "ButtonBaseInspector";
    static constexpr const char *FrameGridPrefix = "InspectorControl_";

    // With withBasePage, page 0 ("Button") holds the base grid with its rows as designed.
    explicit TDesign(bool withBasePage = true);
    ~TDesign();
    TDesign(const TDesign &) = delete;
    TDesign &operator=(const TDesign &) = delete;

    int PageCount() const { return static_cast<int>(FPages.size()); }
    TDesignPage *Page(int index) const;    // nullptr out of range
    TPropGridModel *Grid(int index) const; // the page's grid; nullptr out of range
    TPropGridModel *BaseGrid() const { return Grid(0); }
    int IndexOfGrid(const TPropGridModel *grid) const;

    // Appends a page whose grid is grid; nullptr (grid handed back untouched) when a name clashes.
    TDesignPage *AddPage(const QString &caption, std::unique_ptr<TPropGridModel> &&grid);
    TDesignPage *InsertPage(int index, const QString &caption, std::unique_ptr<TPropGridModel> &&grid);
    // A frame page ("Frame") with an empty grid named InspectorControl_ and the first free number,
    // inserted at index (appended when index is -1 or past the end).
    TDesignPage *AddFramePage(int index = -1);
    bool RemovePage(int index);
    bool MovePage(int from, int to);
    // Frees every page, the base page included, and every registered name.
    void Clear();

    // A row anywhere in the design, by name ignoring case.
    TPropGridTextRow *FindRow(const QString &name) const { return FRegistry.FindRow(name); }
    TNameRegistry &Registry() { return FRegistry; }
    const TNameRegistry &Registry() const { return FRegistry; }

private:
    TNameRegistry FRegistry; // declared first: pages unregister their names as they go
    std::vector<std::unique_ptr<TDesignPage>> FPages;
};
