/*
 * Draws a shape outline on a canvas, or turns it into a region clipped to a limit, choosing the
 * canvas or region call by the outline's kind. BezierPath turns the 16 bullet or tab points into a
 * closed path.
 */
#include "render/shape_geometry.h"

// Kept apart from the pure geometry: these need the canvas and its regions.

TPath BezierPath(const std::array<TPoint, 16> &points)
{
    TPath path;
    path.MoveTo(points[0].X, points[0].Y);
    // Starting at index 1, each step takes two control points and an end point. So i runs 1, 4, 7,
    // 10, 13, giving five segments up to index 15.
    for (int i = 1; i < 16; i += 3)
        path.BezierTo(points[i], points[i + 1], points[i + 2]);
    path.Close();
    return path;
}

void TShapeOutline::Draw(TCanvas &canvas) const
{
    switch (kind) {
    case None:
        break;
    case Rect:
        canvas.Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom);
        break;
    case RoundRect:
        canvas.RoundRect(rect.Left, rect.Top, rect.Right, rect.Bottom, corner, corner);
        break;
    case Ellipse:
        canvas.Ellipse(rect.Left, rect.Top, rect.Right, rect.Bottom);
        break;
    case Polygon:
        canvas.Polygon(points);
        break;
    case Path:
        canvas.DrawPath(path);
        break;
    }
}

TRegion TShapeOutline::Area(const TRect &limit, TFillMode polygonMode) const
{
    switch (kind) {
    case None:
        break;
    case Rect:
        return TRegion::FromRect(rect, limit);
    case RoundRect:
        return TRegion::FromRoundRect(rect, corner, corner, limit);
    case Ellipse:
        return TRegion::FromEllipse(rect, limit);
    case Polygon:
        return TRegion::FromPolygon(points, polygonMode, limit);
    case Path:
        // Paths always use alternate filling, whatever polygonMode says; polygonMode affects only
        // the Polygon kind.
        return TRegion::FromPath(path, TFillMode::fmAlternate, limit);
    }
    // Reached for None, which yields an empty region.
    return TRegion();
}
