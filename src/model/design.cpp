/*
 * TDesign owns an ordered list of pages, each owning one grid, plus a single name registry shared
 * by all of those grids. A grid joins the design by being attached to the registry in InsertPage
 * and leaves by being detached in RemovePage. Every addition goes through InsertPage and every
 * removal through RemovePage, Clear included, so attaching and detaching always come in pairs.
 */
#include "model/design.h"

#include "model/base_page.h"

#include <algorithm>

TDesignPage::TDesignPage(const QString &caption, std::unique_ptr<TPropGridModel> grid)
    : FCaption(caption), FGrid(std::move(grid))
{
}

TDesign::TDesign(bool withBasePage)
{
    // Without the base page the design starts with no pages.
    if (!withBasePage)
        return;
    auto grid = std::make_unique<TPropGridModel>(QString::fromLatin1(BaseGridName));
    // The rows are built before the grid is registered, so their names are checked only when
    // AddPage attaches the registry. If the grid is refused, it is freed when the constructor ends
    // and the design stays empty.
    BuildBaseInspector(*grid);
    AddPage(QStringLiteral("Button"), std::move(grid));
}

TDesign::~TDesign()
{
    // Detaches every grid from FRegistry while the registry still exists.
    Clear();
}

TDesignPage *TDesign::Page(int index) const
{
    if (index < 0 || index >= PageCount())
        return nullptr;
    return FPages[static_cast<size_t>(index)].get();
}

TPropGridModel *TDesign::Grid(int index) const
{
    TDesignPage *page = Page(index);
    return page ? page->Grid() : nullptr;
}

int TDesign::IndexOfGrid(const TPropGridModel *grid) const
{
    for (size_t i = 0; i < FPages.size(); ++i)
        if (FPages[i]->Grid() == grid)
            return static_cast<int>(i);
    return -1;
}

TDesignPage *TDesign::AddPage(const QString &caption, std::unique_ptr<TPropGridModel> &&grid)
{
    return InsertPage(PageCount(), caption, std::move(grid));
}

TDesignPage *TDesign::InsertPage(int index, const QString &caption, std::unique_ptr<TPropGridModel> &&grid)
{
    // Refused when the grid is null, is already attached to any registry, or cannot be attached.
    // The grid has not been moved at that point, so the caller still owns it.
    if (!grid || grid->NameRegistry() || !grid->SetNameRegistry(&FRegistry))
        return nullptr;
    // With 3 pages, an index of -5 inserts at 0 and an index of 99 appends at 3.
    index = std::clamp(index, 0, PageCount());
    auto page = std::make_unique<TDesignPage>(caption, std::move(grid));
    TDesignPage *raw = page.get();
    FPages.insert(FPages.begin() + index, std::move(page));
    return raw;
}

TDesignPage *TDesign::AddFramePage(int index)
{
    const QString name = FRegistry.FirstFreeName(QString::fromLatin1(FrameGridPrefix));
    auto grid = std::make_unique<TPropGridModel>(name);
    grid->SetDividerPosition(60);
    grid->SetOnEdited(QStringLiteral("GeneralInspectorEdited"));
    grid->SetOnDblClick(QStringLiteral("ButtonBaseInspectorDblClick"));
    grid->SetOnMouseUp(QStringLiteral("InspectorMouseUp"));
    // Any index from 0 to PageCount is kept, 0 included.
    if (index < 0 || index > PageCount())
        index = PageCount();
    return InsertPage(index, QStringLiteral("Frame"), std::move(grid));
}

bool TDesign::RemovePage(int index)
{
    if (index < 0 || index >= PageCount())
        return false;
    auto it = FPages.begin() + index;
    std::unique_ptr<TDesignPage> page = std::move(*it);
    FPages.erase(it);
    // The page is destroyed when this function returns, so its names are dropped from the registry
    // first.
    page->Grid()->SetNameRegistry(nullptr);
    return true;
}

bool TDesign::MovePage(int from, int to)
{
    // to is taken after removal. With 4 pages, moving from 1 to 3 erases first and then inserts at
    // the end.
    if (from < 0 || from >= PageCount() || to < 0 || to >= PageCount())
        return false;
    std::unique_ptr<TDesignPage> page = std::move(FPages[static_cast<size_t>(from)]);
    FPages.erase(FPages.begin() + from);
    FPages.insert(FPages.begin() + to, std::move(page));
    return true;
}

void TDesign::Clear()
{
    // Removing from the end means no later pages have to shift.
    while (!FPages.empty())
        RemovePage(PageCount() - 1);
}
