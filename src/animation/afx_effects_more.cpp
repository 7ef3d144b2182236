// Effect procedures of the cell, bar, ring, roll and zoom transitions (aoSpiral to aoZoomIn).

#include "animation/afx_effects.h"
#include "animation/afx_scratch.h"
#include "animation/afx_state.h"
#include "platform/pascal_math.h"
#include "platform/random.h"

#include <cmath>
#include <limits>

using namespace afx;
using AM = TAnimationModifier;

namespace {

// --- aoSpiral's walk ---

struct TWalk
{
    // X, Y is the walker's cell and DX, DY its unit step. The four bounds are the lines that
    // trigger a turn, and Turn pushes the bound it hits one further out, so each side is one cell
    // longer than the side two before it.
    int64_t X, Y, MinX, MinY, MaxX, MaxY, DX, DY;
};

// The turns of one step, checked after the move.
void Turn(TWalk &w)
{
    // X tests set a vertical heading and Y tests a horizontal one, so from (c, c) heading +X the
    // walk goes +X, +Y, -X, -Y in sides of 1, 1, 2, 2, 3, 3 and so on. If an X test and a Y test
    // both hold in one call, the Y test runs last and its heading wins.
    if (w.X >= w.MaxX) {
        ++w.MaxX;
        w.DX = 0;
        w.DY = 1;
    } else if (w.X <= w.MinX) {
        --w.MinX;
        w.DX = 0;
        w.DY = -1;
    }
    if (w.Y >= w.MaxY) {
        ++w.MaxY;
        w.DX = -1;
        w.DY = 0;
    } else if (w.Y <= w.MinY) {
        --w.MinY;
        w.DX = 1;
        w.DY = 0;
    }
}

// How many straight steps until one of the turn tests holds after a move.
int64_t StepsToTurn(const TWalk &w)
{
    constexpr int64_t never = std::numeric_limits<int64_t>::max();
    // Each lambda gives the moves needed along one axis to meet one bound: 1 if the very next move
    // meets it, the distance if heading toward it, and the sentinel never when moving away or off
    // that axis. The minimum over the four bounds is the length of the straight run, so Advance
    // can take it in one jump.
    auto reachUp = [](int64_t pos, int64_t d, int64_t bound) {
        return pos + d >= bound ? 1 : d > 0 ? bound - pos : never;
    };
    auto reachDown = [](int64_t pos, int64_t d, int64_t bound) {
        return pos + d <= bound ? 1 : d < 0 ? pos - bound : never;
    };
    return std::min({reachUp(w.X, w.DX, w.MaxX), reachDown(w.X, w.DX, w.MinX), reachUp(w.Y, w.DY, w.MaxY),
                     reachDown(w.Y, w.DY, w.MinY)});
}

// Moves steps cells along the current heading without testing any bound; callers pass the count
// from StepsToTurn or a smaller one, so no turn is passed over.
void Advance(TWalk &w, int64_t steps)
{
    w.X += w.DX * steps;
    w.Y += w.DY * steps;
}

} // namespace

// The walk goes straight between turns, so it moves a whole side at a time; once the spiral is
// regular, every round of four sides is two steps longer per side than the one before, so whole
// rounds are skipped in one go. A reversed run with a large Delta starts with a walk of Delta
// squared steps, which step by step would hold the frame for minutes.
TAFXSpiralRegion AFXSpiralRegion(int64_t delta, int64_t n)
{
    // The walk starts at the tile's middle cell, with bounds one cell around it, heading +X; with
    // delta = 8 that is cell (4, 4) with bounds 3 and 5.
    const int64_t c = delta / 2;
    TWalk w{c, c, c - 1, c - 1, c + 1, c + 1, 1, 0};
    int64_t remaining = n;
    int sides = 0;
    bool skipped = false;
    // Each pass either skips whole rounds, at most once, or walks one straight side; remaining
    // counts cells still to move, so the walk ends on the n-th move.
    while (remaining > 0) {
        // The skip waits for at least eight sides and the start of a +X side. A trial round on the
        // copy t measures the round's length and the offset one round adds to the position and to
        // every bound.
        if (!skipped && sides >= 8 && w.DX == 1 && w.DY == 0) {
            skipped = true;
            TWalk t = w;
            __int128 round = 0;
            for (int i = 0; i < 4; ++i) {
                const int64_t side = StepsToTurn(t);
                Advance(t, side);
                Turn(t);
                round += side;
            }
            // k rounds cost k * round + 4k(k - 1) steps; stop short of the last one so the end of
            // the walk, turns included, is walked as it comes.
            auto cost = [&](__int128 k) { return k * round + 4 * k * (k - 1); };
            // Because cost grows like 4k², sqrt(remaining / 4) is close to the answer, and the two
            // loops settle on the largest k with cost(k) < remaining. For round = 22 and remaining
            // = 100, the guess 5 costs 190, 4 costs 136 and 3 costs 90, so three rounds are
            // skipped and 10 steps are left to walk.
            __int128 k = __int128(std::sqrt(double(remaining) / 4.0));
            while (k > 0 && cost(k) >= remaining)
                --k;
            while (cost(k + 1) < remaining)
                ++k;
            const int64_t rounds = int64_t(k);
            // Every round shifts the position and each bound by the same offset as the trial
            // round, so k rounds apply k times that offset. The heading stays +X, which is also
            // the heading at the end of a round.
            w.X += rounds * (t.X - w.X);
            w.Y += rounds * (t.Y - w.Y);
            w.MinX += rounds * (t.MinX - w.MinX);
            w.MinY += rounds * (t.MinY - w.MinY);
            w.MaxX += rounds * (t.MaxX - w.MaxX);
            w.MaxY += rounds * (t.MaxY - w.MaxY);
            remaining -= int64_t(cost(k));
            continue;
        }
        const int64_t side = StepsToTurn(w);
        // A run that reaches the last cell stops there without turning, so the final heading is
        // that of the side still being walked, which the region choice below reads.
        if (side >= remaining) {
            Advance(w, remaining);
            break;
        }
        Advance(w, side);
        remaining -= side;
        Turn(w);
        ++sides;
    }
    TAFXSpiralRegion r;
    // A is the block inside the bounds minus the side on the heading's wall (for +X the row MinY +
    // 1), and B is that side from its first cell to the current one. Both are in inclusive tile
    // coordinates.
    if (w.DX == 1) {
        r.A = {w.MinX + 1, w.MinY + 2, w.MaxX - 1, w.MaxY - 1};
        r.B = {w.MinX + 1, w.MinY + 1, w.X, w.MinY + 1};
    } else if (w.DY == 1) {
        r.A = {w.MinX + 1, w.MinY + 1, w.MaxX - 2, w.MaxY - 1};
        r.B = {w.MaxX - 1, w.MinY + 1, w.MaxX - 1, w.Y};
    } else if (w.DX == -1) {
        r.A = {w.MinX + 1, w.MinY + 1, w.MaxX - 1, w.MaxY - 2};
        r.B = {w.X, w.MaxY - 1, w.MaxX - 1, w.MaxY - 1};
    } else {
        r.A = {w.MinX + 2, w.MinY + 1, w.MaxX - 1, w.MaxY - 1};
        r.B = {w.MinX + 1, w.Y, w.MinX + 1, w.MaxY - 1};
    }
    // The area is formed in 128 bits. B counts only once the walk has gone past A, so while n is
    // at most A's area the side in progress is not drawn.
    const __int128 area = __int128(r.A.Right - r.A.Left + 1) * (r.A.Bottom - r.A.Top + 1);
    r.UseB = area < n;
    return r;
}

namespace {

// Puts each pair of edges in ascending order, because the caller turns these inclusive rectangles
// into half-open ones by adding 1 to Right and Bottom.
TAFXSpiralRect Normalised(TAFXSpiralRect r)
{
    if (r.Right < r.Left)
        std::swap(r.Left, r.Right);
    if (r.Bottom < r.Top)
        std::swap(r.Top, r.Bottom);
    return r;
}

// Lays bricks D lines high in columns 2D apart, with every second row shifted back by D so the
// rows are staggered. Each brick is F lines long along the moving axis, so neighbouring bricks
// meet when F reaches 2D. Closing copies the whole picture first and then clears the bricks with
// Fill; opening copies only the bricks.
bool CheckerBlinds(TBitmap &Source, TBitmap &Frame, const TAFXFrameParams &Params, bool closing)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H, D = DeltaOf(Params);
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAtLast(F, 2 * D);
    if (closing)
        s.Copy(Params.FrameRect);
    auto brick = [&](const TRect &r) {
        if (closing)
            s.Fill(r);
        else
            s.Copy(r);
    };
    switch (Params.Modifier) {
    case AM::amLeft:
        // The bound W + D lets the shifted rows, which start D earlier, still reach the right
        // edge.
        for (int64_t X = 0; X < W + D; X += 2 * D) {
            int k = 0;
            for (int64_t Y = 0; Y < H; Y += D, k ^= 1)
                brick(k == 0 ? R(X, Y, X + F, Y + D) : R(X - D, Y, X - D + F, Y + D));
        }
        break;
    case AM::amRight:
        // Mirror of amLeft: columns start at the right edge and bricks grow toward smaller X; the
        // bound -D keeps the rows shifted by +D in reach of the left edge.
        for (int64_t X = W; X > -D; X -= 2 * D) {
            int k = 0;
            for (int64_t Y = 0; Y < H; Y += D, k ^= 1)
                brick(k == 0 ? R(X, Y, X - F, Y + D) : R(X + D, Y, X + D - F, Y + D));
        }
        break;
    case AM::amUp:
        for (int64_t Y = H; Y > -D; Y -= 2 * D) {
            int k = 0;
            for (int64_t X = 0; X < W; X += D, k ^= 1)
                brick(k == 0 ? R(X, Y, X + D, Y - F) : R(X, Y + D, X + D, Y + D - F));
        }
        break;
    case AM::amDown:
        for (int64_t Y = 0; Y < H + D; Y += 2 * D) {
            int k = 0;
            for (int64_t X = 0; X < W; X += D, k ^= 1)
                brick(k == 0 ? R(X, Y, X + D, Y + F) : R(X, Y - D, X + D, Y - D + F));
        }
        break;
    }
    s.Finish();
    return done;
}

// Moves bars from the pool to the chosen list until Picked reaches F; every pick of one call
// draws below the same bound.
void PickBars(TAFXRandomBarsFXState &state, int64_t F)
{
    // The bound is at least 1, and the index is clamped to the last pool entry, so a pool smaller
    // than the bound still yields a valid pick. For Count = 100, Picked = 7 and F = 10, three bars
    // are picked, each with Random(90).
    const int bound = int(std::max<int64_t>(state.Count - F, 1));
    while (state.Picked < F && !state.Pool.empty()) {
        const size_t r = std::min(size_t(Random(bound)), state.Pool.size() - 1);
        state.Chosen.push_back(state.Pool[r]);
        state.Pool.erase(state.Pool.begin() + std::ptrdiff_t(r));
        ++state.Picked;
    }
}

// Shared by both random-bar operations; Draw paints (or clears) the lines of one chosen index.
template <typename DrawBar>
bool Bars(TBitmap &Source, TBitmap &Frame, const TAFXFrameParams &Params, DrawBar drawBar)
{
    TScratch s(Source, Frame, Params);
    // Without a TAFXRandomBarsFXState, count is 0 and the branch below paints the whole frame at
    // once.
    auto *state = dynamic_cast<TAFXRandomBarsFXState *>(Params.State);
    const int64_t count = state ? state->Count : 0;
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAfterLast(F, count);
    const bool reverse = Params.Reverse;
    // On the last frame, the whole picture is painted or cleared in one go rather than bar by bar.
    if (F == count || !state) {
        if (reverse)
            s.Fill(Params.FrameRect);
        else
            s.Copy(Params.FrameRect);
    } else {
        PickBars(*state, F);
        // Reverse starts from the whole picture and clears bars; forward copies only bars. Chosen
        // keeps the picks of earlier calls, so each call draws every bar picked so far, not just
        // the new ones.
        if (reverse)
            s.Copy(Params.FrameRect);
        for (const int32_t v : state->Chosen)
            drawBar(s, v, [&](const TRect &r) {
                if (reverse)
                    s.Fill(r);
                else
                    s.Copy(r);
            });
    }
    s.Finish();
    return done;
}

bool Swarm(TBitmap &Source, TBitmap &Frame, const TAFXFrameParams &Params, bool reverse)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H, D = DeltaOf(Params);
    const bool horizontal = Horizontal(Params.Modifier);
    const int64_t extent = horizontal ? W : H;
    int64_t F = Params.CurrentFrame;
    // The reverse run lasts D frames longer: at F = extent its wipe is empty but the band still
    // lies inside the frame, and it takes D more frames to move out.
    const bool done = DoneAfterLast(F, extent + (reverse ? D : 0));
    // The wipe, and where the band of D lines with random pixels starts along the moving axis.
    TRect wipe;
    int64_t band = 0;
    switch (Params.Modifier) {
    case AM::amLeft:
        wipe = reverse ? R(F, 0, W, H) : R(W - F, 0, W, H);
        // For amLeft the band is the D columns just left of the wipe, both forward and reversed;
        // the other modifiers mirror this.
        band = reverse ? F - D : W - F - D;
        break;
    case AM::amRight:
        wipe = reverse ? R(0, 0, W - F, H) : R(0, 0, F, H);
        band = reverse ? W - F : F;
        break;
    case AM::amUp:
        wipe = reverse ? R(0, F, W, H) : R(0, H - F, W, H);
        band = reverse ? F - D : H - F - D;
        break;
    case AM::amDown:
        wipe = reverse ? R(0, 0, W, H - F) : R(0, 0, W, F);
        band = reverse ? H - F : F;
        break;
    }
    s.Copy(wipe);
    // Pixels go only where the band meets the frame, at the density a whole band would have:
    // (D x length) div 2 + 1 pixels over D lines. A band that sticks out of the frame (a large
    // Delta) thus costs no more than the part that shows.
    const int64_t lo = std::max<int64_t>(band, 0), hi = std::min<int64_t>(band + D, extent);
    if (hi > lo) {
        const int64_t across = horizontal ? H : W;
        // m is computed in 128 bits. For example, D = 10 and across = 100 give m = 500, and a band
        // with 4 lines inside the frame gets 501 × 4 / 10 = 200 pixels.
        const __int128 m = __int128(D) * across / 2;
        const int64_t shown = hi - lo;
        const int64_t count = int64_t((m + 1) * shown / D);
        // skip is the number of band lines lying before the frame, so offsetting each pick by it
        // puts every pixel on a line of the shown part.
        const int64_t skip = lo - band;
        for (int64_t i = 0; i < count; ++i) {
            if (horizontal) {
                const int64_t a = skip + Random(int(shown));
                const int64_t b = Random(int(across));
                s.CopyPixel(band + a, b);
            } else {
                const int64_t a = Random(int(across));
                const int64_t b = skip + Random(int(shown));
                s.CopyPixel(a, band + b);
            }
        }
    }
    s.Finish();
    return done;
}

// Draws rings D lines wide on rectangles inset by i; r is half the shorter side, and the run ends
// after r / D frames. Each frame draws up to F + 1 rings of a first series spaced 2D apart. Once F
// passes half = r / (2D), that series spans the radius, and a second series offset by D fills the
// gaps.
bool StripedIris(TBitmap &Source, TBitmap &Frame, const TAFXFrameParams &Params, bool closing)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H, D = DeltaOf(Params);
    const int64_t r = std::min(W, H) / 2;
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAtLast(F, r / D);
    if (closing)
        s.Copy(Params.FrameRect);
    auto band = [&](const TRect &b) {
        if (closing)
            s.Fill(b);
        else
            s.Copy(b);
    };
    auto ring = [&](int64_t i) {
        const int64_t l = i, t = i, rr = W - i, b = H - i;
        band(R(l, t, rr, t + D));
        band(R(rr, t, rr - D, b));
        band(R(l, b - D, rr, b));
        band(R(l, t, l + D, b));
    };
    const bool leftOrUp = Params.Modifier == AM::amLeft || Params.Modifier == AM::amUp;
    // Closing flips the direction: an opening amLeft or amUp run and a closing amRight or amDown
    // run go from the centre out.
    const bool centreOut = leftOrUp != closing;
    const int64_t half = r / (2 * D);
    if (centreOut) {
        // With r = 100 and D = 10, frame 7 draws insets 100, 80, ..., 0 and -20, stopping after
        // the first negative one. The second series then adds F - half + 1 = 3 rings at 90, 70 and
        // 50.
        for (int64_t k = 0; k <= F; ++k) {
            const int64_t i = r - 2 * k * D;
            ring(i);
            if (i < 0)
                break;
        }
        if (half < F)
            for (int64_t j = 0; j < F - half + 1; ++j) {
                const int64_t i = r - D - 2 * j * D;
                ring(i);
                if (i < 0)
                    break;
            }
    } else {
        // Edge-in order: insets grow from 0 in steps of 2D, stopping after the first inset beyond
        // r, and the second series starts at D.
        for (int64_t k = 0; k <= F; ++k) {
            const int64_t i = 2 * k * D;
            ring(i);
            if (i > r)
                break;
        }
        if (half < F)
            for (int64_t j = 0; j < F - half + 1; ++j) {
                const int64_t i = D + 2 * j * D;
                ring(i);
                if (i > r)
                    break;
            }
    }
    s.Finish();
    return done;
}

// The edge-anchored family: S is the source rectangle and T the target for frame f.
enum class TEdgeKind { Stretch, Glide, Pull };

// f is the band width along the moving axis: F forward and L - F reversed. Stretch maps the whole
// picture onto the band at the edge, Glide moves the matching piece of the picture into that band
// through MovePiece, and Pull maps the band onto the whole frame.
bool EdgeAnchored(TBitmap &Source, TBitmap &Frame, const TAFXFrameParams &Params, TEdgeKind kind,
                  bool reverse)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H;
    const int64_t L = Horizontal(Params.Modifier) ? W : H;
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAfterLast(F, L);
    const int64_t f = reverse ? L - F : F;
    // The growing band at the operation's edge; for aoGlide the part of the picture that shows.
    TRect bandAtEdge, glideSource;
    switch (Params.Modifier) {
    case AM::amLeft:
        // For Glide, amLeft shows the picture's first f columns in the band at the right edge, so
        // the picture slides in from the right; the other modifiers mirror this.
        bandAtEdge = R(W - f, 0, W, H);
        glideSource = R(0, 0, f, H);
        break;
    case AM::amRight:
        bandAtEdge = R(0, 0, f, H);
        glideSource = R(W - f, 0, W, H);
        break;
    case AM::amUp:
        bandAtEdge = R(0, 0, W, f);
        glideSource = R(0, H - f, W, H);
        break;
    case AM::amDown:
        bandAtEdge = R(0, H - f, W, H);
        glideSource = R(0, 0, W, f);
        break;
    }
    const TRect all = R(0, 0, W, H);
    switch (kind) {
    case TEdgeKind::Stretch:
        s.Move(all, bandAtEdge);
        break;
    case TEdgeKind::Glide:
        s.MovePiece(glideSource, bandAtEdge);
        break;
    case TEdgeKind::Pull:
        s.Move(bandAtEdge, all);
        break;
    }
    s.Finish();
    return done;
}

// The centre-anchored family: the whole picture into the band around the centre line (Out) or
// into the frame inset by F (OutReverse); that centre band (In) or inset band (InReverse) over
// the whole frame.
enum class TCentreKind { Out, OutReverse, In, InReverse };

bool CentreAnchored(TBitmap &Source, TBitmap &Frame, const TAFXFrameParams &Params, TCentreKind kind)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H;
    const bool horizontal = Horizontal(Params.Modifier);
    const int64_t h = horizontal ? W / 2 : H / 2;
    int64_t F = Params.CurrentFrame;
    bool done;
    if (kind == TCentreKind::InReverse) {
        // Not clamped: past the middle the band is gone and the frame stays Bg.
        done = F > h;
    } else {
        done = DoneAfterLast(F, h);
    }
    const TRect all = R(0, 0, W, H);
    // With W = 200 (h = 100) and F = 30, centre spans columns 70 to 130 and inset spans columns 30
    // to 170.
    const TRect centre = horizontal ? R(h - F, 0, h + F, H) : R(0, h - F, W, h + F);
    const TRect inset = horizontal ? R(F, 0, W - F, H) : R(0, F, W, H - F);
    switch (kind) {
    case TCentreKind::Out:
        s.Move(all, centre);
        break;
    case TCentreKind::OutReverse:
        s.Move(all, inset);
        break;
    case TCentreKind::In:
        s.Move(centre, all);
        break;
    case TCentreKind::InReverse:
        if (!done)
            s.Move(inset, all);
        break;
    }
    s.Finish();
    return done;
}

// The rectangles of the aspect-keeping zooms: Z grows from the centre, Y shrinks toward it.
struct TZoomGeometry
{
    // Half is half the longer side, and Ratio is the longer side over the shorter, at least 1. q =
    // f / Ratio is the matching step on the shorter axis, so each rectangle keeps the frame's
    // aspect.
    int64_t W, H, Half;
    double Ratio;
    TRect Z(int64_t f) const
    {
        // Z(f) reaches f either side of the centre on the long axis and q on the short one. For W
        // = 400 and H = 200 (Half 200, Ratio 2), Z(50) has q = 25 and spans x 150 to 250, y 75 to
        // 125.
        const int64_t q = Round(double(f) / Ratio);
        return H > W ? R(W / 2 - q, Half - f, W / 2 + q, Half + f)
                     : R(Half - f, H / 2 - q, Half + f, H / 2 + q);
    }
    TRect Y(int64_t f) const
    {
        const int64_t q = Round(double(f) / Ratio);
        // Y(f) insets the frame by f on the long axis and q on the short one; in the same example
        // it spans x 50 to 350, y 25 to 175.
        return H > W ? R(q, f, W - q, H - f) : R(f, q, W - f, H - q);
    }
};

TZoomGeometry ZoomGeometry(int64_t W, int64_t H)
{
    // A square frame takes the second branch, with Ratio 1.
    if (H > W)
        return {W, H, H / 2, double(H) / double(W)};
    return {W, H, W / 2, double(W) / double(H)};
}

bool Zoom(TBitmap &Source, TBitmap &Frame, const TAFXFrameParams &Params, bool into, bool reverse)
{
    TScratch s(Source, Frame, Params);
    const TZoomGeometry g = ZoomGeometry(s.W, s.H);
    int64_t F = Params.CurrentFrame;
    // The run ends at Half, where Z spans the long axis and Y has shrunk to the centre.
    const bool done = DoneAfterLast(F, g.Half);
    const TRect r = reverse ? g.Y(F) : g.Z(F);
    const TRect all = R(0, 0, s.W, s.H);
    if (into)
        s.Move(r, all);
    else
        s.Move(all, r);
    s.Finish();
    return done;
}

} // namespace

// Every D × D tile of the frame shows the same spiral, covering the cells of a walk of n steps
// from the tile's centre, so the run lasts D² frames. Reversed, n = L - F so the spiral unwinds,
// and the finished reverse run fills the frame instead.
bool SpiralFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H, D = DeltaOf(Params);
    int64_t F = std::max<int64_t>(Params.CurrentFrame, 0);
    // D is below 2^31, so D x D fits 64 bits.
    const int64_t L = D * D;
    const bool done = DoneAtLast(F, L);
    if (Params.Reverse && done) {
        s.Fill(Params.FrameRect);
    } else {
        const int64_t n = Params.Reverse ? L - F : F;
        const TAFXSpiralRegion region = AFXSpiralRegion(D, n);
        const TAFXSpiralRect a = Normalised(region.A), b = Normalised(region.B);
        for (int64_t Y = 0; Y < H; Y += D)
            for (int64_t X = 0; X < W; X += D) {
                // The region rectangles are tile-local and inclusive, so each tile adds its origin
                // X, Y and adds one to Right and Bottom.
                s.Copy(R(a.Left + X, a.Top + Y, a.Right + X + 1, a.Bottom + Y + 1));
                if (region.UseB)
                    s.Copy(R(b.Left + X, b.Top + Y, b.Right + X + 1, b.Bottom + Y + 1));
            }
    }
    s.Finish();
    return done;
}

bool CheckerBlindsFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return CheckerBlinds(Source, Frame, Params, false);
}

bool CheckerBlindsReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return CheckerBlinds(Source, Frame, Params, true);
}

bool RandomBarsFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    const bool columns = Horizontal(Params.Modifier);
    const int W = Frame.Width(), H = Frame.Height();
    return Bars(Source, Frame, Params, [&](TScratch &, int64_t v, auto &&draw) {
        // Each chosen index is a single column for horizontal modifiers, otherwise a single row,
        // spanning the whole frame.
        draw(columns ? R(v, 0, v + 1, H) : R(0, v, W, v + 1));
    });
}

bool TwinRandomBarsFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    const int64_t W = Frame.Width(), H = Frame.Height();
    return Bars(Source, Frame, Params, [&](TScratch &, int64_t v, auto &&draw) {
        if (W > H) {
            // The paired row sits at the same fraction of the height as the column sits of the
            // width. For W = 400, H = 200 and v = 100: 200 + (-300 × 200) / 400 = 50.
            const int64_t y = Round(double(H) + double((v - W) * H) / double(W));
            draw(R(v, 0, v + 1, H));
            draw(R(0, y, W, y + 1));
        } else {
            // Mirror for frames that are not wider than tall: row v gets a column at the same
            // fraction of the width.
            const int64_t x = Round(double(W) + double((v - H) * W) / double(H));
            draw(R(0, v, W, v + 1));
            draw(R(x, 0, x + 1, H));
        }
    });
}

bool SwarmFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Swarm(Source, Frame, Params, false);
}

bool SwarmReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Swarm(Source, Frame, Params, true);
}

bool StripedIrisFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return StripedIris(Source, Frame, Params, false);
}

bool StripedIrisReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return StripedIris(Source, Frame, Params, true);
}

bool PixelateFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H;
    const int64_t L = Horizontal(Params.Modifier) ? W : H;
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAfterLast(F, L);
    const int64_t f = Params.Reverse ? L - F : F;
    // The lines not yet revealed all show the line at the edge: one stretched copy does them all.
    switch (Params.Modifier) {
    case AM::amLeft:
        // With W = 100 and f = 30, column 70 is stretched over columns 0 to 70, and columns 70 to
        // 100 are copied as they are.
        s.Move(R(W - f, 0, W - f + 1, H), R(0, 0, W - f, H));
        s.Copy(R(W - f, 0, W, H));
        break;
    case AM::amRight:
        // Right and Down take the line at f, copy f + 1 lines, and stretch that line over the
        // rest, up to one past the far edge.
        s.Move(R(f, 0, f + 1, H), R(f + 1, 0, W + 1, H));
        s.Copy(R(0, 0, f + 1, H));
        break;
    case AM::amUp:
        s.Move(R(0, H - f, W, H - f + 1), R(0, 0, W, H - f));
        s.Copy(R(0, H - f, W, H));
        break;
    case AM::amDown:
        s.Move(R(0, f, W, f + 1), R(0, f + 1, W, H + 1));
        s.Copy(R(0, 0, W, f + 1));
        break;
    }
    s.Finish();
    return done;
}

// Three strips of D source lines next to the moving position are mapped, mirrored, onto 2D lines
// further along: the outer strips are squeezed to d2 and D - d2 lines and the middle one is kept
// at D, so with D = 10 thirty lines become 5 + 10 + 5. L = E + 3D lets the curl leave the frame.
bool RollFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H, D = DeltaOf(Params);
    const bool horizontal = Horizontal(Params.Modifier);
    const int64_t E = horizontal ? W : H;
    const int64_t L = E + 3 * D;
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAfterLast(F, L);
    const int64_t t = Params.Reverse ? L - F : F;
    const int64_t d2 = D / 2;
    auto span = [&](int64_t a0, int64_t a1) { return horizontal ? R(a0, 0, a1, H) : R(0, a0, W, a1); };
    struct TStrip
    {
        int64_t SL, SR, DL, DR;
    };
    bool drawn = false;
    int64_t x0 = 0;
    if (Params.Modifier == AM::amLeft || Params.Modifier == AM::amUp) {
        const TStrip strips[3] = {{E - t - 3 * D, E - t - 2 * D, E - t + 3 * D, E - t + 3 * D - d2},
                                  {E - t - 2 * D, E - t - D, E - t + 3 * D - d2, E - t + 2 * D - d2},
                                  {E - t - D, E - t, E - t + 2 * D - d2, E - t + D}};
        for (int i = 0; i < 3; ++i) {
            TStrip st = strips[i];
            // A strip cut at 0 keeps its DR and moves DL by the kept source length at the strip's
            // own scale, full for the middle strip and half for the outer ones. With D = 10 and
            // strip one at -4 to 6, DL becomes DR + 3.
            if (st.SL < 0) {
                if (st.SR < 0)
                    continue;
                st.SL = 0;
                st.DL = st.DR + (i == 1 ? st.SR : st.SR / 2);
            }
            s.Move(span(st.SL, st.SR), span(st.DL, st.DR));
            if (!drawn) {
                drawn = true;
                // x0 is the DL of the first strip drawn, the curl's outer edge; from there to E
                // the picture is copied plainly.
                x0 = st.DL;
            }
        }
        s.Copy(span(x0, E));
    } else {
        const TStrip strips[3] = {{t + 3 * D, t + 2 * D, t - 3 * D, t - 3 * D + d2},
                                  {t + 2 * D, t + D, t - 3 * D + d2, t - 2 * D + d2},
                                  {t + D, t, t - 2 * D + d2, t - D}};
        // x0 starts at E - 1, so that if no strip is drawn the copy covers 0 to E.
        x0 = E - 1;
        for (int i = 0; i < 3; ++i) {
            TStrip st = strips[i];
            if (st.SL > E) {
                if (st.SR > E)
                    continue;
                st.SL = E;
                // A strip cut at E shifts DL so that the kept source length lands at the strip's
                // own scale, as in the branch above.
                st.DL += i == 1 ? D + st.SR - E : (D + st.SR - E) / 2;
            }
            s.Move(span(st.SL, st.SR), span(st.DL, st.DR));
            if (!drawn) {
                drawn = true;
                x0 = st.DL;
            }
        }
        s.Copy(span(0, x0 + 1));
    }
    s.Finish();
    return done;
}

// The picture wraps: the F lines pushed off one edge reappear at the other, and Travel picks the
// direction from the modifier and Reverse. With W = 100 and F = 30 moving left, columns 30 to 100
// go to 0 to 70, and columns 0 to 30 go to 70 to 100.
bool ScrollFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H;
    const AM dir = Travel(Params.Modifier, Params.Reverse);
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAfterLast(F, Horizontal(dir) ? W : H);
    switch (dir) {
    case AM::amLeft:
        s.MovePiece(R(F, 0, W, H), R(0, 0, W - F, H));
        s.MovePiece(R(0, 0, F, H), R(W - F, 0, W, H));
        break;
    case AM::amRight:
        s.MovePiece(R(0, 0, W - F, H), R(F, 0, W, H));
        s.MovePiece(R(W - F, 0, W, H), R(0, 0, F, H));
        break;
    case AM::amUp:
        s.MovePiece(R(0, F, W, H), R(0, 0, W, H - F));
        s.MovePiece(R(0, 0, W, F), R(0, H - F, W, H));
        break;
    case AM::amDown:
        s.MovePiece(R(0, 0, W, H - F), R(0, F, W, H));
        s.MovePiece(R(0, H - F, W, H), R(0, 0, W, F));
        break;
    }
    s.Finish();
    return done;
}

bool StretchFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return EdgeAnchored(Source, Frame, Params, TEdgeKind::Stretch, false);
}

bool StretchReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return EdgeAnchored(Source, Frame, Params, TEdgeKind::Stretch, true);
}

bool GlideFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return EdgeAnchored(Source, Frame, Params, TEdgeKind::Glide, false);
}

bool GlideReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return EdgeAnchored(Source, Frame, Params, TEdgeKind::Glide, true);
}

bool PullFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return EdgeAnchored(Source, Frame, Params, TEdgeKind::Pull, false);
}

bool PullReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return EdgeAnchored(Source, Frame, Params, TEdgeKind::Pull, true);
}

bool StretchOutFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return CentreAnchored(Source, Frame, Params, TCentreKind::Out);
}

bool StretchOutReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return CentreAnchored(Source, Frame, Params, TCentreKind::OutReverse);
}

bool StretchInFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return CentreAnchored(Source, Frame, Params, TCentreKind::In);
}

bool StretchInReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return CentreAnchored(Source, Frame, Params, TCentreKind::InReverse);
}

bool ZoomOutFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Zoom(Source, Frame, Params, false, false);
}

bool ZoomOutReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Zoom(Source, Frame, Params, false, true);
}

bool ZoomInFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Zoom(Source, Frame, Params, true, false);
}

bool ZoomInReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Zoom(Source, Frame, Params, true, true);
}
