// Effect procedures of the wipes, slides, blinds, fades and colour steps (aoMarquee to aoRGB).

#include "animation/afx_bits24.h"
#include "animation/afx_effects.h"
#include "animation/afx_scratch.h"
#include "platform/canvas.h"
#include "platform/pascal_math.h"

#include <cmath>
#include <numbers>

using namespace afx;
using AM = TAnimationModifier;

namespace {

// For example, 725 reduces to 5 degrees; a negative angle keeps its sign after %, which the sine
// handles the same way.
double SinDegrees(int64_t a)
{
    // Reduced first: angles summed over thousands of lines stay exact, where a product in
    // radians would lose the low bits.
    return std::sin(double(a % 360) * std::numbers::pi / 180.0);
}

// Every D pixels a band F wide grows from the stripe's start: opening copies it from the source,
// closing fills it over a full copy. With W 100, D 10 and F 3 going left, the bands are columns 0
// to 3, 10 to 13 and so on.
bool Blinds(TBitmap &Source, TBitmap &Frame, const TAFXFrameParams &Params, bool closing)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H, D = DeltaOf(Params);
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAtLast(F, D);
    // Closing starts from the whole source so that the filled bands cover it as they widen.
    if (closing)
        s.Copy(Params.FrameRect);
    auto part = [&](const TRect &r) {
        if (closing)
            s.Fill(r);
        else
            s.Copy(r);
    };
    switch (Params.Modifier) {
    case AM::amLeft:
        for (int64_t x = 0; x < W; x += D)
            part(R(x, 0, x + F, H));
        break;
    case AM::amRight:
        for (int64_t x = W; x > 0; x -= D)
            part(R(x, 0, x - F, H));
        break;
    case AM::amUp:
        for (int64_t y = H; y > 0; y -= D)
            part(R(0, y, W, y - F));
        break;
    case AM::amDown:
        for (int64_t y = 0; y < H; y += D)
            part(R(0, y, W, y + F));
        break;
    }
    s.Finish();
    return done;
}

// aoCrush moves the two halves; aoCrushReveal shows the same target columns in place.
bool Crush(TBitmap &Source, TBitmap &Frame, const TAFXFrameParams &Params, bool reverse, bool inPlace)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H;
    // h is half the moved side, and the two outer strips f wide are brought to meet at h. With W
    // 100 and f 10 going left, columns 0 to 10 go to 40 to 50, and columns 90 to 100 go to 50 to
    // 60.
    const int64_t h = Horizontal(Params.Modifier) ? W / 2 : H / 2;
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAtLast(F, h);
    // Reversed, f counts down from h, so the strips start at their full width and shrink.
    const int64_t f = reverse ? h - F : F;
    auto piece = [&](const TRect &src, const TRect &dest) {
        if (inPlace)
            s.CopyPiece(dest);
        else
            s.MovePiece(src, dest);
    };
    switch (Params.Modifier) {
    case AM::amLeft:
        piece(R(0, 0, f, H), R(h - f, 0, h, H));
        piece(R(2 * h - f, 0, 2 * h, H), R(h, 0, h + f, H));
        break;
    case AM::amRight:
        piece(R(h - f, 0, h, H), R(0, 0, f, H));
        piece(R(h, 0, h + f, H), R(2 * h - f, 0, 2 * h, H));
        break;
    case AM::amUp:
        piece(R(0, 0, W, f), R(0, h - f, W, h));
        piece(R(0, 2 * h - f, W, 2 * h), R(0, h, W, h + f));
        break;
    case AM::amDown:
        piece(R(0, h - f, W, h), R(0, 0, W, f));
        piece(R(0, h, W, h + f), R(0, 2 * h - f, W, 2 * h));
        break;
    }
    s.Finish();
    return done;
}

bool Iris(TBitmap &Source, TBitmap &Frame, const TAFXFrameParams &Params, bool reverse)
{
    TScratch s(Source, Frame, Params);
    // r is half the smaller side, the furthest the iris opens.
    const int64_t W = s.W, H = s.H, r = std::min(W, H) / 2;
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAtLast(F, r);
    const int64_t f = reverse ? r - F : F;
    // Left and up copy a centred rectangle that grows by f on each side: W 100, H 60, r 30 and f
    // 10 give columns 20 to 80 and rows 20 to 40. The others copy everything and fill the inside
    // inset by f, leaving a border f wide; at f equal to r nothing is filled.
    if (Params.Modifier == AM::amLeft || Params.Modifier == AM::amUp) {
        s.Copy(R(r - f, r - f, W - r + f, H - r + f));
    } else {
        s.Copy(R(0, 0, W, H));
        if (f < r)
            s.Fill(R(f, f, W - f, H - f));
    }
    s.Finish();
    return done;
}

// aoSlider moves strips in from the sides; aoStrip reveals the same strips in place.
bool Slider(TBitmap &Source, TBitmap &Frame, const TAFXFrameParams &Params, bool reverse, bool inPlace)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H, D = DeltaOf(Params);
    const bool rows = Horizontal(Params.Modifier);
    const int64_t L = rows ? W : H;
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAfterLast(F, L);
    const int64_t f = reverse ? L - F : F;
    auto piece = [&](const TRect &src, const TRect &dest) {
        if (inPlace)
            s.Copy(dest);
        else
            s.Move(src, dest);
    };
    bool even = true;
    // Strips D thick alternate: even ones take the far part and move it to the near edge, odd ones
    // the near part to the far edge, so neighbouring strips come from opposite sides.
    for (int64_t p = 0; p < (rows ? H : W); p += D, even = !even) {
        if (rows) {
            const TRect left = R(0, p, f, p + D), right = R(W - f, p, W, p + D);
            if (even)
                piece(right, left);
            else
                piece(left, right);
        } else {
            const TRect top = R(p, 0, p + D, f), bottom = R(p, H - f, p + D, H);
            if (even)
                piece(bottom, top);
            else
                piece(top, bottom);
        }
    }
    s.Finish();
    return done;
}

bool MonoSlider(TBitmap &Source, TBitmap &Frame, const TAFXFrameParams &Params, bool reverse)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H, D = DeltaOf(Params);
    const bool rows = Horizontal(Params.Modifier);
    const int64_t S = rows ? W : H;
    int64_t F = Params.CurrentFrame;
    // Runs over twice the side. While f is at most S, the even strips slide across and the odd
    // ones wait; after that, the even strips stay whole and the odd ones open from the other edge.
    const bool done = DoneAfterLast(F, 2 * S);
    const int64_t f = reverse ? 2 * S - F : F;
    bool even = true;
    for (int64_t p = 0; p < (rows ? H : W); p += D, even = !even) {
        if (f <= S) {
            if (!even)
                continue;
            switch (Params.Modifier) {
            case AM::amLeft:
                s.Move(R(0, p, f, p + D), R(W - f, p, W, p + D));
                break;
            case AM::amRight:
                s.Move(R(W - f, p, W, p + D), R(0, p, f, p + D));
                break;
            case AM::amUp:
                s.Move(R(p, 0, p + D, f), R(p, H - f, p + D, H));
                break;
            case AM::amDown:
                s.Move(R(p, H - f, p + D, H), R(p, 0, p + D, f));
                break;
            }
        } else if (even) {
            s.Copy(rows ? R(0, p, W, p + D) : R(p, 0, p + D, H));
        } else {
            switch (Params.Modifier) {
            case AM::amLeft:
                // Going left with W 100 and f 130, an odd strip shows columns 0 to 30.
                s.Copy(R(0, p, f - W, p + D));
                break;
            case AM::amRight:
                s.Copy(R(2 * W - f, p, W, p + D));
                break;
            case AM::amUp:
                s.Copy(R(p, 0, p + D, f - H));
                break;
            case AM::amDown:
                s.Copy(R(p, 2 * H - f, p + D, H));
                break;
            }
        }
    }
    s.Finish();
    return done;
}

bool MonoReveal(TBitmap &Source, TBitmap &Frame, const TAFXFrameParams &Params, bool reverse)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H;
    const int64_t L = Horizontal(Params.Modifier) ? W : H;
    int64_t F = Params.CurrentFrame;
    // Shows in place a band f wide at one edge; left uses the right edge, so at W 100 and f 25,
    // columns 75 to 100 appear.
    const bool done = DoneAtLast(F, L);
    const int64_t f = reverse ? L - F : F;
    switch (Params.Modifier) {
    case AM::amLeft:
        s.CopyPiece(R(W - f, 0, W, H));
        break;
    case AM::amRight:
        s.CopyPiece(R(0, 0, f, H));
        break;
    case AM::amUp:
        s.CopyPiece(R(0, H - f, W, H));
        break;
    case AM::amDown:
        s.CopyPiece(R(0, 0, W, f));
        break;
    }
    s.Finish();
    return done;
}

} // namespace

bool MarqueeFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H;
    // Travel joins the modifier with Reverse into the way the picture moves, which runs over twice
    // the side: in at one edge and out at the other.
    const AM dir = Travel(Params.Modifier, Params.Reverse);
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAfterLast(F, Horizontal(dir) ? 2 * W : 2 * H);
    switch (dir) {
    case AM::amLeft:
        // Going left, for up to W frames the source's first F columns enter at the right. Past
        // that, the picture leaves on the left and the area behind it is filled, so W 100 and F
        // 150 put source column 50 at column 0 and fill columns 50 to 100.
        s.Move(R(std::max<int64_t>(F - W, 0), 0, F, H), R(std::max<int64_t>(W - F, 0), 0, W, H));
        if (W < F)
            s.Fill(R(2 * W - F, 0, W, H));
        break;
    case AM::amRight: {
        // Right mirrors left: left is how far the picture has passed the left edge, and the strip
        // behind it is filled.
        const int64_t left = std::max<int64_t>(F - W, 0);
        s.Move(R(std::max<int64_t>(W - F, 0), 0, W, H), R(left, 0, F, H));
        if (left > 0)
            s.Fill(R(0, 0, left, H));
        break;
    }
    case AM::amUp:
        s.Move(R(0, std::max<int64_t>(F - H, 0), W, F), R(0, std::max<int64_t>(H - F, 0), W, H));
        if (H < F)
            s.Fill(R(0, 2 * H - F, W, H));
        break;
    case AM::amDown: {
        const int64_t top = std::max<int64_t>(F - H, 0);
        s.Move(R(0, std::max<int64_t>(H - F, 0), W, H), R(0, top, W, F));
        if (top > 0)
            s.Fill(R(0, 0, W, top));
        break;
    }
    }
    s.Finish();
    return done;
}

bool BlindsFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Blinds(Source, Frame, Params, false);
}

bool BlindsReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Blinds(Source, Frame, Params, true);
}

bool CheckerboardFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H;
    // Negative frames count as frame 0.
    int64_t F = std::max<int64_t>(Params.CurrentFrame, 0);
    const bool done = DoneAtLast(F, 4);
    // Copies 3 by 3 squares at every pitch-th pixel, starting at offset in both directions.
    auto grid = [&](int64_t pitch, int64_t offset) {
        for (int64_t y = offset; y < H; y += pitch)
            for (int64_t x = offset; x < W; x += pitch)
                s.Copy(R(x, y, x + 3, y + 3));
    };
    // Pitches of frames 0 to 3 going forward; reversed, the same read backwards. 0 stands for the
    // pitch-8 grid with its twin at (4, 4).
    static constexpr int Pitches[4] = {32, 16, 8, 0};
    // The fifth frame ends the effect: forward shows the whole source, reversed the whole fill
    // colour.
    if (F == 4) {
        if (Params.Reverse)
            s.Fill(Params.FrameRect);
        else
            s.Copy(Params.FrameRect);
    } else {
        // Forward, frame 1 uses pitch 16; reversed, frame 1 reads Pitches[2], pitch 8.
        const int pitch = Pitches[Params.Reverse ? 3 - F : F];
        if (pitch == 0) {
            grid(8, 0);
            grid(8, 4);
        } else {
            grid(pitch, 0);
        }
    }
    s.Finish();
    return done;
}

bool CrushFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Crush(Source, Frame, Params, false, false);
}

bool CrushReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Crush(Source, Frame, Params, true, false);
}

bool CrushRevealFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Crush(Source, Frame, Params, false, true);
}

bool CrushRevealReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Crush(Source, Frame, Params, true, true);
}

bool IrisFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Iris(Source, Frame, Params, false);
}

bool IrisReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Iris(Source, Frame, Params, true);
}

bool SliderFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Slider(Source, Frame, Params, false, false);
}

bool SliderReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Slider(Source, Frame, Params, true, false);
}

bool StripFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Slider(Source, Frame, Params, false, true);
}

bool StripReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return Slider(Source, Frame, Params, true, true);
}

bool ZoomFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H, r = std::min(W, H) / 2;
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAtLast(F, r);
    // Forward, the whole source goes into a centred rectangle that grows out of the centre;
    // reversed, a rectangle inset by F on each side shrinks it. With W 100, H 60 and F 10 forward,
    // r is 30 and the target is columns 20 to 80, rows 20 to 40.
    s.Move(R(0, 0, W, H), Params.Reverse ? R(F, F, W - F, H - F) : R(r - F, r - F, W - r + F, H - r + F));
    s.Finish();
    return done;
}

bool FadeFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    std::vector<uint8_t> bits;
    uint32_t size = 0;
    TBitmapInfoHeader info;
    // Throws EBitmapConvert on an empty source, before bits[0] is read below.
    GetBitmapBits24(Source, bits, size, info);
    int64_t F = Params.CurrentFrame;
    // Each channel moves between the reference value and its own. Forward, r − (r − c)·F/255 is
    // the flat reference colour at F 0 and the source at 255; reversed goes the other way. With r
    // 200, c 100 and F 51 forward, the value is 180.
    const bool done = DoneAtLast(F, 255);
    // The reference is the buffer's first pixel, which is the picture's bottom-left one.
    const uint8_t ref[3] = {bits[0], bits[1], bits[2]};
    // Each channel value maps the same way everywhere in the frame, so the mapping is worked out
    // once per value.
    uint8_t map[3][256];
    for (int ch = 0; ch < 3; ++ch)
        for (int c = 0; c < 256; ++c) {
            const int r = ref[ch];
            const double v =
                Params.Reverse ? c - double((c - r) * F) / 255.0 : r - double((r - c) * F) / 255.0;
            map[ch][c] = uint8_t(std::clamp<int64_t>(Round(v), 0, 255));
        }
    for (int row = 0; row < info.biHeight; ++row) {
        uint8_t *p = PixelAddress24(bits.data(), info, row, 0);
        for (int x = 0; x < info.biWidth; ++x, p += 3)
            for (int ch = 0; ch < 3; ++ch)
                p[ch] = map[ch][p[ch]];
    }
    // SetBitmapBits24 takes the buffer and writes it into the frame bottom row first.
    SetBitmapBits24(Frame, bits, info);
    return done;
}

bool MosaicFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    TScratch s(Source, Frame, Params, false);
    const int64_t W = s.W, H = s.H, D = DeltaOf(Params);
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAtLast(F, D);
    // k is how many times the picture is halved: forward it goes from D down to 0, so the picture
    // grows from its smallest size to full size.
    const int64_t k = Params.Reverse ? F : D - F;
    // Keeping the shift under 32 keeps it below the width of the 64-bit values it shifts.
    const int shift = int(k % 32);
    const int64_t w = W >> shift, h = H >> shift;
    // A centred target of the halved size: W 128 and k 2 give w 32, so columns 48 to 80. Finish is
    // given the same rectangle.
    const TRect c = R((W - w) / 2, (H - h) / 2, (W + w) / 2, (H + h) / 2);
    s.Move(R(0, 0, W, H), c);
    s.Finish(c);
    return done;
}

bool TwisterFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H, D = DeltaOf(Params);
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAtLast(F, 359);
    if (Horizontal(Params.Modifier)) {
        for (int64_t x = 0; x < W; ++x) {
            // Each column is squeezed to the sine of its angle times the height and centred.
            // Angles step D degrees a column and shift with F. With H 100 and 30 degrees, h is 50
            // and the column fills rows 25 to 75.
            const int64_t h = Round(SinDegrees(F + x * D) * double(H));
            const int64_t top = (H - h) / 2;
            s.Move(R(x, 0, x + 1, H - 1), R(x, top, x + 1, top + h));
        }
    } else {
        for (int64_t y = 0; y < H; ++y) {
            // The same by rows, measured on the width.
            const int64_t w = Round(SinDegrees(F + y * D) * double(W));
            const int64_t left = (W - w) / 2;
            s.Move(R(0, y, W - 1, y + 1), R(left, y, left + w, y + 1));
        }
    }
    s.Finish();
    return done;
}

bool WaveFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    TScratch s(Source, Frame, Params);
    const int64_t W = s.W, H = s.H, D = DeltaOf(Params);
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAtLast(F, 359);
    const int64_t a = Params.Reverse ? 359 - F : F;
    for (int64_t x = 0; x < W; ++x) {
        // Each column moves down by the sine of its angle times D: with D 10, a column at 90
        // degrees moves 10 pixels down, and one at 270 moves 10 up.
        const int64_t d = Round(SinDegrees(a + x) * double(D));
        s.Move(R(x, 0, x + 1, H - 1), R(x, d, x + 1, H + d - 1));
    }
    s.Finish();
    return done;
}

bool MonoSliderFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return MonoSlider(Source, Frame, Params, false);
}

bool MonoSliderReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return MonoSlider(Source, Frame, Params, true);
}

bool BandsFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    // Straight onto the frame: the lines are the source again with its key colour in the brush.
    const TColor key = Source.GetPixel(0, 0);
    TCanvas &c = Frame.Canvas();
    c.Brush().SetColor(Params.Color);
    // Only the part both pictures cover is used, since this effect draws straight onto the frame.
    const int64_t w = std::min(Frame.Width(), Source.Width()), h = std::min(Frame.Height(), Source.Height());
    const int64_t D = DeltaOf(Params);
    int64_t F = Params.CurrentFrame;
    const bool done = DoneAfterLast(F, D);
    c.CopyRect(Params.FrameRect, Source.Canvas(), Params.FrameRect);
    const int64_t extent = Horizontal(Params.Modifier) ? w : h;
    // Lines stand D apart and start at F mod D, so they move one pixel as F grows by one, and the
    // pattern repeats every D frames; left and up count from the far edge.
    for (int64_t k = F % D; k < extent; k += D) {
        TRect line;
        switch (Params.Modifier) {
        case AM::amLeft:
            line = R(w - k, 0, w - k - 1, h - 1);
            break;
        case AM::amRight:
            line = R(k, 0, k + 1, h - 1);
            break;
        case AM::amUp:
            line = R(0, h - k, w - 1, h - k - 1);
            break;
        case AM::amDown:
            line = R(0, k, w - 1, k + 1);
            break;
        }
        c.BrushCopy(line, Source, line, key);
    }
    return done;
}

bool MonoRevealFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return MonoReveal(Source, Frame, Params, false);
}

bool MonoRevealReverseFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    return MonoReveal(Source, Frame, Params, true);
}

bool RGBFX(TBitmap &Source, TBitmap &Frame, TAFXFrameParams Params)
{
    std::vector<uint8_t> bits;
    uint32_t size = 0;
    TBitmapInfoHeader info;
    GetBitmapBits24(Source, bits, size, info);
    int64_t F = std::max<int64_t>(Params.CurrentFrame, 0);
    const bool done = DoneAtLast(F, 3);
    // level is how many channels show: forward it runs from 0, all black, to 3, the full source.
    const int64_t level = Params.Reverse ? 3 - F : F;
    // Byte offsets in a pixel (blue, green, red) of the channels in the order they arrive.
    static constexpr int Orders[6][3] = {{2, 1, 0}, {2, 0, 1}, {1, 2, 0}, {1, 0, 2}, {0, 2, 1}, {0, 1, 2}};
    bool keep[3] = {false, false, false};
    // RGBOrder picks the arrival order: with order 0 and level 1, only byte 2, the red one, is
    // kept and the other two are zeroed.
    for (int64_t i = 0; i < level; ++i)
        keep[Orders[int(Params.RGBOrder) % 6][i]] = true;
    for (int row = 0; row < info.biHeight; ++row) {
        uint8_t *p = PixelAddress24(bits.data(), info, row, 0);
        for (int x = 0; x < info.biWidth; ++x, p += 3)
            for (int ch = 0; ch < 3; ++ch)
                if (!keep[ch])
                    p[ch] = 0;
    }
    SetBitmapBits24(Frame, bits, info);
    return done;
}
