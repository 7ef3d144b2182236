#pragma once

#include "platform/color.h"
#include "render/many_shape.h"

#include <QString>
#include <QStringList>

#include <climits>
#include <optional>
#include <vector>

// A whole-number control of the wizard: its value stays inside the range the control allows, the
// way a spin edit or track bar clamps what it is given.
class TRangedInt
{
public:
    constexpr TRangedInt(int value, int minValue, int maxValue)
        : FValue(value), FMin(minValue), FMax(maxValue)
    {
    }
    int Value() const { return FValue; }
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    void Set(int v) { FValue = v < FMin ? FMin : (v > FMax ? FMax : v); }
    // A spin edit's minimum moves without touching the value until it is next set.
    void SetMin(int v) { FMin = v; }
    operator int() const { return FValue; }

private:
    int FValue;
    int FMin;
    int FMax;
};

// Which layers the two gradient colour pickers edit.
enum class TColorSet { csCap = 0, csBase = 1, csMouseOver = 2 };

// The caption alignment buttons; none down means centred.
enum class TCaptionJustify { cjNone = 0, cjLeft = 1, cjCenter = 2, cjRight = 3 };

// The caption style list.
enum class TCaptionStyle { csNormal = 0, csRaised = 1, csRecessed = 2, csShadowed = 3 };

// The wizard's design: every value its window shows, and the four layer shapes the renderer sizes
// and paints. The window binds its controls to these fields; templates, the random design and the
// themes write them, the renderer reads them.
class TWizardDesign
{
public:
    TWizardDesign();
    TWizardDesign(const TWizardDesign &) = delete;
    TWizardDesign &operator=(const TWizardDesign &) = delete;

    static constexpr int ShapeItemCount = 10;
    static QStringList ShapeItems();
    // The shape of a shape-list item; none outside 0 .. 9.
    static std::optional<TGPShapeType> GetShapeStyle(int index);
    static constexpr int DirectionImageItem = 15;
    static QStringList DirectionItems(); // the sixteen gradient-direction items
    static QStringList BevelDirItems();
    static QStringList ShadowDirItems();
    static QStringList CaptionStyleItems();
    static QStringList FontSizeItems();

    // Layers.
    TManyShape BaseShape;
    TManyShape GrooveShape;
    TManyShape ButtonTopShape;
    TManyShape MouseOverShape;

    // "Button Details". Shape items are -1 while the list has no selection.
    int BaseShapeIndex = -1;
    int CapShapeIndex = -1;
    TRangedInt ButtonWidth{80, 0, 1000};
    TRangedInt ButtonHeight{55, 0, 250};
    TRangedInt CapInset{15, 0, 25};
    TRangedInt GlassRefraction{15, 0, 30};
    TRangedInt BevelDir{0, 0, 1};        // 0 "Top Left", 1 "Bottom Right"
    TRangedInt ButtonBevel{5, 0, 5};     // bevel height
    TRangedInt ShadowDirection{1, 0, 3}; // 0 "Lower Left" .. 3 "Upper Right"
    TRangedInt ShadowDepth{0, 0, 15};
    TRangedInt BaseCorners{5, 0, INT_MAX}; // per cent, no upper bound
    TRangedInt CapCorners{5, 0, INT_MAX};
    TColor BackgroundColor = clWhite;
    TColor ButtonShadowColor = clGray;
    TColor BaseOutlineColor = clBlack;
    bool DrawBaseOutline = false;
    TColor CapOutlineColor = clBlack;
    bool DrawCapOutline = false;
    TRangedInt BaseOutlineSize{1, 0, 10};
    TRangedInt CapOutlineSize{1, 0, 10};
    bool UseBase = true;
    bool UseInset = true;

    // "Caption Info".
    QStringList Captions;
    QString FontName = QStringLiteral("Arial");
    QString FontSizeText = QStringLiteral("8"); // an editable combo box: any text
    TColor FontColor = clWhite;
    TColor MouseOverFontColor = clWhite;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    TCaptionJustify Justify = TCaptionJustify::cjNone;
    TRangedInt MOLeftOffset{0, -5, 5};
    TRangedInt MOTopOffset{0, -5, 5};
    TCaptionStyle CaptionStyle = TCaptionStyle::csNormal;
    // The style pages: shown for every style but "Normal", on "Shadowed" or "Offset".
    bool StylePagesVisible = false;
    bool StylePageShadowed = false;
    TColor CaptionShadowColor = clGray;
    TRangedInt HShadow{2, -5, 5};
    TRangedInt VShadow{2, -5, 5};
    bool BlurShadow = false;
    TColor ULColor = clBlack;
    TColor LRColor = clWhite;

    // "Color Schemes".
    bool CreateJava = false;
    // Options menu.
    bool UseTransparency = false;
    bool UseLongestCaption = false;

    bool Modified = false;
    bool Busy = false;

    // The colour set the pickers edit (the tab strip's index).
    TColorSet ColorSet = TColorSet::csCap;
    // The layers a colour-set write reaches, and the one read back into the controls.
    std::vector<TManyShape *> SetLayers(TColorSet set);
    TManyShape &SetReadLayer(TColorSet set);
    TColor FromColor() { return SetReadLayer(ColorSet).BackColor(); }
    TColor ToColor() { return SetReadLayer(ColorSet).GradientToColor(); }
    // What the two pickers' clicks do to the current set (the caller refreshes).
    void SetFromColor(TColor color);
    void SetToColor(TColor color);
    // The tube controls of the current set (for the base set the base alone).
    void SetTubeValues(int position, int luminosity);
    // The picture-fill name of the current set (for the base set the base alone).
    void SetImageFilename(const QString &name);

    // The direction item a layer shows: FillDirection 0 .. 14, the "Image" item for a picture
    // fill; none for the two tube kinds the list does not name.
    static std::optional<int> GetGradientDirection(const TManyShape &layer);
    // Item 0 .. 14 sets that FillDirection, "Image" sets gdUp with a picture fill; sets Modified.
    void SetGradientDirection(TManyShape &layer, int item);
    static bool TubeControlsVisible(const TManyShape &layer);

    // The shape lists' handlers: an item outside 0 .. 9 leaves the layers as they are.
    void SetBaseShapeIndex(int index);
    void SetCapShapeIndex(int index);
    // The cap inset handler: a non-automatic size cannot go below twice the inset.
    void SetCapInset(int value);

    // A random shape, fill and colour scheme from the program's random source (not reseeded here).
    void RandomDesign();

    // Colours as stored may be any 32-bit value; what is neither a plain colour nor a system
    // colour counts by its low 24 bits.
    static TColor CleanColor(TColor color);
};
