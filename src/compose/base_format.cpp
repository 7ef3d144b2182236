/*
 * Turns the base page's property-grid rows into settings on a TManyShape. FormatButtonBase walks
 * every base row through TBaseRows, which calls a handler only for rows that exist. ApplyBaseRow
 * applies one edited value, matching the row name without regard to case. Both paths share the
 * small setters at the top, so a row means the same in either, and both send widths and heights
 * through BaseSizeValue. A pick text that RowPick does not resolve leaves that property unchanged.
 */
#include "compose/base_format.h"

#include "compose/row_values.h"
#include "model/base_page.h"
#include "model/pick_lists.h"
#include "model/prop_grid_model.h"
#include "platform/picture_reader.h"
#include "render/many_shape.h"

#include <exception>

namespace {

// What one row sets, shared by the whole format and the row's own handler. Each takes the row
// whose items a pick text is looked up in.
void SetShape(TManyShape &base, const TPropGridTextRow *row, const QByteArray &text)
{
    // An unmatched text leaves the shape as it was.
    if (const auto entry = RowPick(row, QString::fromUtf8(text), BannerShapeList()))
        base.SetShapeByIndex(*entry);
}

void SetCorners(TManyShape &base, int value)
{
    // One value drives three properties: Btn_RoundedCorner 10 sets the round percentage and both
    // dog-ears to 10.
    base.SetRoundPerc(value);
    base.SetHorzDogEar(value);
    base.SetVertDogEar(value);
}

void SetBevel(TManyShape &base, const TPropGridTextRow *row, const QByteArray &text)
{
    if (const auto dir = RowPick(row, QString::fromUtf8(text), BevelDirectionList()))
        base.SetUseBevel(*dir);
}

void SetShadowOrient(TManyShape &base, const TPropGridTextRow *row, const QByteArray &text)
{
    if (const auto orient = RowPick(row, QString::fromUtf8(text), ShadowDirectionList()))
        base.SetShadowOrient(*orient);
}

void SetShadowFill(TManyShape &base, const TPropGridTextRow *row, const QByteArray &text)
{
    if (const auto fill = RowPick(row, QString::fromUtf8(text), ShadowStyleList()))
        base.SetShadowFill(*fill);
}

void SetFillImage(TManyShape &base, const QByteArray &bytes)
{
    // An EPictureError from here is caught by FormatButtonBase but passes through ApplyBaseRow to
    // its caller.
    base.SetImage(SharedPictureRow(bytes));
}

// Reads the rows of one base in turn; a missing row is passed over.
class TBaseRows
{
public:
    explicit TBaseRows(const TPropGridModel &rows) : FRows(rows) {}
    // Null when no row has that name, which makes With skip the handler.
    const TPropGridTextRow *Row(const char *name) const { return FindRow(FRows, name); }
    // Calls apply with the row and its text when the row is there.
    template <typename F> void With(const char *name, F apply) const
    {
        if (const TPropGridTextRow *row = Row(name))
            apply(row, row->Text());
    }

private:
    const TPropGridModel &FRows;
};

} // namespace

int BaseSizeValue(const QString &rowName, const QByteArray &text)
{
    // Any row name other than Btn_Width, in any case, is reported as a height. For example, text
    // 5000 for Btn_Width gives "'5000' is not a valid width: it must be MinBaseSize to MaxBaseSize
    // pixels", with the bounds' values filled in. The quoted text is cut to 64 characters.
    const int value = RowInt(text);
    // The grid sets no upper bound on the size, but a base that cannot be painted is no design.
    if (!IsBaseSize(value))
        throw EConvertError(QStringLiteral("'%1' is not a valid %2: it must be %3 to %4 pixels")
                                .arg(QString::fromUtf8(text).left(64),
                                     rowName.compare(QLatin1String("Btn_Width"), Qt::CaseInsensitive) == 0
                                         ? QStringLiteral("width")
                                         : QStringLiteral("height"))
                                .arg(MinBaseSize)
                                .arg(MaxBaseSize)
                                .toStdString());
    return value;
}

void FormatButtonBase(const TPropGridModel &rows, TManyShape &base, bool mouseOver, TColor *backgroundColor)
{
    const TBaseRows r(rows);
    using Row = const TPropGridTextRow *;
    using Text = const QByteArray &;

    r.With("Btn_Shape", [&](Row row, Text t) { SetShape(base, row, t); });
    r.With("Btn_Height", [&](Row row, Text t) { base.SetHeight(BaseSizeValue(row->Name(), t)); });
    r.With("Btn_Width", [&](Row row, Text t) { base.SetWidth(BaseSizeValue(row->Name(), t)); });
    r.With("Btn_RoundedCorner", [&](Row, Text t) { SetCorners(base, RowInt(t)); });
    r.With("Btn_BackgroundColor", [&](Row, Text t) {
        // The colour is read even when backgroundColor is null, so an unreadable colour throws
        // either way.
        const TColor color = RowColor(t);
        if (backgroundColor)
            *backgroundColor = color;
    });
    // The hint takes the row's text string; the raw bytes go unused.
    r.With("Btn_Image_Map_URL", [&](Row row, Text) { base.SetHint(row->TextString()); });
    r.With("Btn_Highlight_Position", [&](Row, Text t) { base.SetGradientHighlightPosition(RowInt(t)); });

    // The mouse-over variant takes its colours and direction from rows of its own; the direction is
    // looked up in the list of the normal gradient row either way.
    const char *start = mouseOver ? "Btn_MouseOver_StartingColor" : "Btn_Fill_StartingColor";
    const char *ending = mouseOver ? "Btn_MouseOver_EndingColor" : "Btn_Fill_EndingColor";
    const char *highlight = mouseOver ? "Btn_MouseOver_HighlightColor" : "Btn_Fill_HighlightColor";
    // If Btn_Gradient_Direction is missing, the row passed to RowPick is null even when the
    // mouse-over direction row exists.
    const char *direction = mouseOver ? "Btn_MouseOver_Gradient_Direction" : "Btn_Gradient_Direction";
    r.With(start, [&](Row, Text t) { base.SetBackColor(RowColor(t)); });
    r.With(ending, [&](Row, Text t) { base.SetGradientToColor(RowColor(t)); });
    r.With(highlight, [&](Row, Text t) { base.SetGradientHighlightColor(RowColor(t)); });
    r.With(direction, [&](Row, Text t) {
        if (const auto dir =
                RowPick(r.Row("Btn_Gradient_Direction"), QString::fromUtf8(t), GradientDirectionList()))
            base.SetFillDirection(*dir);
    });

    r.With("Btn_Fill_Style", [&](Row row, Text t) {
        if (const auto style = RowPick(row, QString::fromUtf8(t), FillStyleList()))
            base.SetSurfaceType(*style);
    });
    // A damaged picture must not leave the outline, bevel, shadow and glass of the rows after it
    // unapplied: the base is drawn without it and the caller hears of it at the end.
    std::exception_ptr pictureError;
    r.With("Btn_Fill_Image", [&](Row, Text t) {
        try {
            SetFillImage(base, t);
        } catch (const EPictureError &) {
            // The image is cleared so a previous picture is not drawn in place of the damaged one.
            base.SetImage(nullptr);
            pictureError = std::current_exception();
        }
    });
    r.With("Btn_Fill_Image_Tiled", [&](Row, Text t) { base.SetImageTiled(RowChecked(t)); });

    r.With("Btn_Outline_Color", [&](Row, Text t) { base.SetOutlineColor(RowColor(t)); });
    r.With("Btn_Outline_Draw", [&](Row, Text t) { base.SetOutlineStyle(RowPenStyle(t)); });
    r.With("Btn_Outline_Width", [&](Row, Text t) { base.SetOutlineWidth(RowInt(t)); });

    r.With("Btn_Bevel_LightingDirection", [&](Row row, Text t) { SetBevel(base, row, t); });
    r.With("Btn_Bevel_Height", [&](Row, Text t) { base.SetBevelDepth(RowInt(t)); });

    r.With("Btn_Shadow_Direction", [&](Row row, Text t) { SetShadowOrient(base, row, t); });
    r.With("Btn_Shadow_Color", [&](Row, Text t) { base.SetShadowColor(RowColor(t)); });
    r.With("Btn_Shadow_Depth", [&](Row, Text t) { base.SetShadowDepth(RowInt(t)); });

    r.With("Btn_Glass_Depth", [&](Row, Text t) { base.SetGlassDepth(RowInt(t)); });
    r.With("Btn_Glass_Direction", [&](Row row, Text t) {
        if (const auto dir = RowPick(row, QString::fromUtf8(t), GlassDirectionList()))
            base.SetGlassDirection(*dir);
    });

    r.With("Btn_Shadow_Outline", [&](Row, Text t) { base.SetShadowOutlineStyle(RowPenStyle(t)); });
    r.With("Btn_Shadow_Style", [&](Row row, Text t) { SetShadowFill(base, row, t); });
    // Any EConvertError thrown between the picture row and here leaves pictureError unthrown; only
    // a clean run to the end rethrows it.
    if (pictureError)
        std::rethrow_exception(pictureError);
}

bool ApplyBaseRow(const TPropGridModel &rows, TManyShape &base, const QString &name, const QByteArray &value)
{
    // Null when the grid has no row of that name; the pick setters then receive null.
    const TPropGridTextRow *row = rows.RowByName(name);
    const auto is = [&name](const char *n) {
        return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
    };
    if (is("Btn_Height")) {
        base.SetHeight(BaseSizeValue(name, value));
    } else if (is("Btn_Width")) {
        base.SetWidth(BaseSizeValue(name, value));
    } else if (is("Btn_Outline_Width")) {
        base.SetOutlineWidth(RowInt(value));
    } else if (is("Btn_RoundedCorner")) {
        SetCorners(base, RowInt(value));
    } else if (is("Btn_Shadow_Depth")) {
        base.SetShadowDepth(RowInt(value));
    } else if (is("Btn_Glass_Depth")) {
        base.SetGlassDepth(RowInt(value));
    } else if (is("Btn_Bevel_Height")) {
        // Only the bevel rows also call Invalidate; the other setters here do not.
        base.SetBevelDepth(RowInt(value));
        base.Invalidate();
    } else if (is("Btn_Shape")) {
        SetShape(base, row, value);
    } else if (is("Btn_Shadow_Direction")) {
        SetShadowOrient(base, row, value);
    } else if (is("Btn_Shadow_Style")) {
        SetShadowFill(base, row, value);
    } else if (is("Btn_Bevel_LightingDirection")) {
        SetBevel(base, row, value);
        base.Invalidate();
    } else if (is("Btn_Outline_Draw")) {
        base.SetOutlineStyle(RowPenStyle(value));
    } else if (is("Btn_Shadow_Outline")) {
        base.SetShadowOutlineStyle(RowPenStyle(value));
    } else if (is("Btn_Fill_Image_Tiled")) {
        base.SetImageTiled(RowChecked(value));
    } else if (is("Btn_Fill_Image")) {
        SetFillImage(base, value);
    } else {
        // Colours, the hint, fill style, gradient, glass direction and the mouse-over rows all end
        // up here.
        return false;
    }
    return true;
}
