#pragma once

#include "render/arrow_geometry.h"
#include "render/ez_label_layout.h"
#include "render/shape_geometry.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// The position of text in a pick row's own items, ignoring case; -1 when it is not there. The value
// of a row is read by this position, so a row holding an older list reads as that list says.
int PickPosition(const QStringList &items, const QString &text);

// The pick lists of the design, each item's text beside the value it stands for. The grid fills
// its lists from here and the formatting reads the rows through the same tables, so a list and
// its meaning cannot drift apart.
template <typename T> class TPickList
{
public:
    TPickList(std::initializer_list<std::pair<const char *, T>> items)
    {
        for (const auto &[text, value] : items) {
            FItems << QString::fromLatin1(text);
            FValues.push_back(value);
        }
    }

    // The texts in list order, as a pick row holds them.
    const QStringList &Items() const { return FItems; }
    int Count() const { return static_cast<int>(FValues.size()); }
    // The value at a position of the list; none outside it (a text that was not found).
    std::optional<T> ValueAt(int position) const
    {
        if (position < 0 || position >= Count())
            return std::nullopt;
        return FValues[position];
    }
    // The value of a text, matched ignoring case as the rows are.
    std::optional<T> ValueOf(const QString &text) const { return ValueAt(PickPosition(FItems, text)); }
    // The text of a value, in its own case; empty for a value the list does not offer.
    QString TextOf(T value) const
    {
        for (int i = 0; i < Count(); ++i)
            if (FValues[i] == value)
                return FItems[i];
        return {};
    }

private:
    QStringList FItems;
    std::vector<T> FValues;
};

// Base and shape-object shapes: the entry of the shape catalogue (TManyShape::SetShapeByIndex).
const TPickList<int> &BannerShapeList();
// Gradient directions of the base and of shape objects: position i is fill direction i.
const TPickList<TFillDirection> &GradientDirectionList();
const TPickList<TSurfaceType> &FillStyleList();
const TPickList<TShadowOrient> &ShadowDirectionList();
const TPickList<TShadowFill> &ShadowStyleList();
const TPickList<TBevelDir> &BevelDirectionList();
const TPickList<TGlassDirection> &GlassDirectionList();
// Text objects.
const TPickList<TAlignment> &TextAlignmentList();
const TPickList<TFitDirection> &TextDirectionList();
const TPickList<T3DEffect> &TextStyleList();
// Line objects.
const TPickList<TArrowPosition> &ArrowLocationList();
const TPickList<TArrowDirection> &LineDirectionList();
