/*
 * Builds the design a first start opens with: a base grid given its pick lists and start values,
 * then one frame page holding a caption object and an animation group.
 */
#include "model/new_design.h"

#include "model/base_page.h"

std::unique_ptr<TDesign> FirstStartDesign(const TObjectContext &context)
{
    auto design = std::make_unique<TDesign>(true);
    TPropGridModel &base = *design->BaseGrid();
    FillBasePickLists(base);
    SetBaseStartValues(base);
    TDesignPage *page = design->AddFramePage();
    page->SetCaption(QStringLiteral("Frame 1"));
    // Object rows start from the base's current values; only the font names and the animation
    // defaults come from the caller's context.
    TObjectContext objects = ObjectContextFromBase(base);
    objects.FontNames = context.FontNames;
    objects.AnimationSpeed = context.AnimationSpeed;
    objects.ReplaceMode = context.ReplaceMode;
    QString name;
    AddCaptionParametersToInspector(*page->Grid(), objects, QStringLiteral("Banner Text"), name);
    AddAnimationParametersToInspector(*page->Grid(), objects);
    return design;
}
