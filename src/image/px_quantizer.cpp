/*
 * Builds a palette of at most colorCount entries for an image and maps colours to palette indices.
 * The constructor chooses the source of the palette. A non-grey 24-bit image whose distinct
 * colours all fit gets them exactly. Otherwise a Kohonen network is used for 128 colours or more
 * and a variance-splitting box cut for fewer. Palette images copy their own palette, and
 * everything else gets a grey ramp. ColorIndex answers from whichever structure was built, keeping
 * a hashed cache of network answers that it fills lazily, even though it is a const method.
 */
#include "image/px_quantizer.h"

#include "image/px_bitmap.h"

#include "platform/pascal_math.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

// Packs a colour as 0xRRGGBB. Red 0x12, green 0x34 and blue 0x56 give 0x123456.
int32_t PackColor(const TRgbRecord &c)
{
    return c.Blue | (c.Green << 8) | (c.Red << 16);
}

// Slots of the network's answer cache: 2^18 keep the distinct colours of a large photo's
// neighbourhoods without the table itself falling out of the processor's caches.
constexpr int CacheBits = 17;

} // namespace

// Explicit quality 0..100 maps linearly onto factors 30..1: 100 gives 1, 50 gives trunc(14.5) + 1
// = 15, and 0 gives 30. Without a quality, images under 2000 pixels sample every pixel. Larger
// ones grow about 13 steps per 148000 pixels, so 150000 pixels give 15, clamped to 1..30.
int NeuQuantSamplingFactor(int64_t pixels, int quality)
{
    if (quality >= 0 && quality <= 100)
        return int(Trunc((100 - quality) / 100.0 * 29)) + 1;
    if (pixels < 2000)
        return 1;
    return int(std::clamp<int64_t>(Round(double(pixels - 2000) * 13 / 148000 + 2), 1, 30));
}

// Kohonen self-organising map over the image's colours (Dekker's NeuQuant), with a network of
// N neurons. Colour components are kept scaled by 16 while learning.
class TPxNeuQuant
{
public:
    // Neurons start evenly spaced along the grey diagonal in ×16 units: with 256 neurons, neuron
    // 128 starts at 2048 = 128·16. All frequencies start equal and all biases start at 0.
    TPxNeuQuant(TPxBitmap &source, int netSize, int samplingFactor)
        : FSource(source), FNetSize(netSize), FSamplingFactor(samplingFactor), FNetwork(size_t(netSize)),
          FBias(size_t(netSize), 0), FFreq(size_t(netSize)), FRadPower(size_t(std::max(netSize / 8, 1)), 0)
    {
        for (int i = 0; i < netSize; ++i) {
            const int v = (i << 12) / netSize;
            FNetwork[size_t(i)] = {v, v, v, 0};
            FFreq[size_t(i)] = 65536 / netSize;
        }
    }

    // About pixels ÷ samplingFactor samples are taken. The learning rate alpha starts at 1024
    // (full strength), and the neighbourhood radius starts at N/8 neurons in 1/64 units: for N =
    // 256 that is radius 2048 and rad 32.
    void Learn()
    {
        const int64_t pixels = int64_t(FSource.Width()) * FSource.Height();
        if (pixels <= 0)
            return;
        const int64_t byteCount = pixels * 3;
        const int alphaDec = 30 + (FSamplingFactor - 1) / 3;
        const int64_t samples = byteCount / (3 * int64_t(FSamplingFactor));
        const int64_t delta = std::max<int64_t>(samples / 100, 1);
        int alpha = 1024;
        int radius = (FNetSize / 8) * 64;
        int rad = radius / 64;
        if (rad <= 1)
            rad = 0;
        SetRadPower(rad, alpha);
        int64_t step;
        // The walk steps through pixel indices modulo the pixel count and visits every pixel
        // before repeating when step and count share no factor. A prime that does not divide 3 ×
        // pixels cannot divide pixels, so the first three primes are tested that way.
        if (byteCount % 499 != 0)
            step = 499;
        else if (byteCount % 491 != 0)
            step = 491;
        else if (byteCount % 487 != 0)
            step = 487;
        else
            step = 503;
        const int width = FSource.Width();
        int64_t p = 0;
        for (int64_t i = 0; i < samples;) {
            // Pixel index p lies in row p / width, at byte 3·(p mod width). Its bytes are taken as
            // blue, green and red and scaled by 16.
            const uint8_t *row = FSource.ScanLine(int(p / width));
            const uint8_t *px = row + 3 * (p % width);
            const int b = px[0] << 4, g = px[1] << 4, r = px[2] << 4;
            const int j = Contest(b, g, r);
            AlterSingle(alpha, j, b, g, r);
            if (rad)
                AlterNeighbours(rad, j, b, g, r);
            // Modulo rather than one subtraction: an image smaller than the step would otherwise
            // send the position past its end.
            p = (p + step) % pixels;
            ++i;
            // Roughly every 1% of the samples both rates decay. With factor 1, alpha 1024 falls to
            // 990, and the radius loses 1/30. Once rad drops to 1 or below, neighbours stop being
            // updated.
            if (i % delta == 0) {
                alpha -= alpha / alphaDec;
                radius -= radius / 30;
                rad = radius / 64;
                if (rad <= 1)
                    rad = 0;
                SetRadPower(rad, alpha);
            }
        }
    }

    // Unbias and hand out the colours in neuron order, then build the green index for look-ups.
    void WritePalette(TRgbRecord *colorMap)
    {
        // Shifting by 4 undoes the ×16 scale. Slot 3 records each neuron's palette position before
        // BuildIndex reorders the neurons by green, so Lookup still returns palette indices.
        for (int i = 0; i < FNetSize; ++i) {
            auto &n = FNetwork[size_t(i)];
            for (int c = 0; c < 3; ++c)
                n[size_t(c)] = std::clamp(n[size_t(c)] >> 4, 0, 255);
            n[3] = i;
            colorMap[i] = TRgbRecord{uint8_t(n[0]), uint8_t(n[1]), uint8_t(n[2])};
        }
        BuildIndex();
    }

    // Searches outward both ways from the green index's starting neuron, using the city-block
    // distance over blue, green and red. The start of 1000 exceeds the largest possible distance
    // (765), so any non-empty network yields a match.
    int Lookup(int b, int g, int r) const
    {
        int bestd = 1000;
        int best = -1;
        int i = FNetIndex[size_t(g)];
        int j = i - 1;
        while (i < FNetSize || j >= 0) {
            if (i < FNetSize) {
                const auto &p = FNetwork[size_t(i)];
                int dist = p[1] - g;
                // Neurons are sorted by green, so moving further up only widens the green gap.
                // Once that gap alone reaches the best distance, this direction can stop.
                if (dist >= bestd) {
                    i = FNetSize;
                } else {
                    ++i;
                    dist = std::abs(dist) + std::abs(p[0] - b);
                    if (dist < bestd) {
                        dist += std::abs(p[2] - r);
                        if (dist < bestd) {
                            bestd = dist;
                            best = p[3];
                        }
                    }
                }
            }
            if (j >= 0) {
                const auto &p = FNetwork[size_t(j)];
                int dist = g - p[1];
                if (dist >= bestd) {
                    j = -1;
                } else {
                    --j;
                    dist = std::abs(dist) + std::abs(p[0] - b);
                    if (dist < bestd) {
                        dist += std::abs(p[2] - r);
                        if (dist < bestd) {
                            bestd = dist;
                            best = p[3];
                        }
                    }
                }
            }
        }
        // Returns 0 when no neuron was found.
        return std::max(best, 0);
    }

private:
    // The neighbour weight falls off as alpha·256·(1 − j²/rad²). With rad 32, alpha 1024 and j =
    // 16 it is 1024·192 = 196608, which AlterNeighbours divides by 262144 to get a 0.75 pull.
    void SetRadPower(int rad, int alpha)
    {
        for (int j = 0; j < rad && j < int(FRadPower.size()); ++j)
            FRadPower[size_t(j)] = alpha * (((rad * rad - j * j) * 256) / (rad * rad));
    }

    // Tracks both the plain nearest neuron and the bias-adjusted one, and returns the latter.
    // Every neuron's frequency decays by 1/1024 and that amount, shifted up, is added to its bias.
    // The plain winner gains 64 in frequency and loses 65536 in bias, so neurons that often win
    // lose ground to rarely used ones.
    int Contest(int b, int g, int r)
    {
        int bestd = INT32_MAX, bestBiasd = INT32_MAX;
        int bestPos = 0, bestBiasPos = 0;
        for (int i = 0; i < FNetSize; ++i) {
            const auto &n = FNetwork[size_t(i)];
            const int dist = std::abs(n[0] - b) + std::abs(n[1] - g) + std::abs(n[2] - r);
            if (dist < bestd) {
                bestd = dist;
                bestPos = i;
            }
            const int biasDist = dist - FBias[size_t(i)] / 4096;
            if (biasDist < bestBiasd) {
                bestBiasd = biasDist;
                bestBiasPos = i;
            }
            const int betaFreq = FFreq[size_t(i)] >> 10;
            FFreq[size_t(i)] -= betaFreq;
            FBias[size_t(i)] += betaFreq << 10;
        }
        FFreq[size_t(bestPos)] += 64;
        FBias[size_t(bestPos)] -= 65536;
        return bestBiasPos;
    }

    // Moves the winner toward the sample by alpha/1024. Alpha 1024 lands it on the sample and 512
    // moves it halfway, with integer division truncating toward zero.
    void AlterSingle(int alpha, int i, int b, int g, int r)
    {
        auto &n = FNetwork[size_t(i)];
        n[0] -= (alpha * (n[0] - b)) / 1024;
        n[1] -= (alpha * (n[1] - g)) / 1024;
        n[2] -= (alpha * (n[2] - r)) / 1024;
    }

    // lo and hi are exclusive bounds clipped to -1..N. j walks up and k walks down, both weighted
    // by FRadPower[m] for distance m; index 0 of FRadPower is never read.
    void AlterNeighbours(int rad, int i, int b, int g, int r)
    {
        const int lo = std::max(i - rad, -1);
        const int hi = std::min(i + rad, FNetSize);
        int j = i + 1, k = i - 1, m = 1;
        while (j < hi || k > lo) {
            const int64_t a = FRadPower[size_t(std::min(m++, int(FRadPower.size()) - 1))];
            if (j < hi) {
                auto &p = FNetwork[size_t(j++)];
                p[0] -= int((a * (p[0] - b)) / 262144);
                p[1] -= int((a * (p[1] - g)) / 262144);
                p[2] -= int((a * (p[2] - r)) / 262144);
            }
            if (k > lo) {
                auto &p = FNetwork[size_t(k--)];
                p[0] -= int((a * (p[0] - b)) / 262144);
                p[1] -= int((a * (p[1] - g)) / 262144);
                p[2] -= int((a * (p[2] - r)) / 262144);
            }
        }
    }

    // Selection sort on green (the first minimum wins) and the index of the first neuron of each
    // green value, as the look-up's starting point.
    void BuildIndex()
    {
        int previous = 0, start = 0;
        const int maxPos = FNetSize - 1;
        for (int i = 0; i < FNetSize; ++i) {
            int smallPos = i;
            int smallVal = FNetwork[size_t(i)][1];
            for (int j = i + 1; j < FNetSize; ++j)
                if (FNetwork[size_t(j)][1] < smallVal) {
                    smallPos = j;
                    smallVal = FNetwork[size_t(j)][1];
                }
            if (i != smallPos)
                std::swap(FNetwork[size_t(i)], FNetwork[size_t(smallPos)]);
            // When green changes, the finished run's index is set to its middle neuron. Green
            // values with no neuron point at the new run's first neuron. Greens 10, 10, 10, 20
            // give index[10] = (0+3) >> 1 = 1, index[11..19] = 3, and finally index[20..255] = 3.
            if (smallVal != previous) {
                FNetIndex[size_t(previous)] = (start + i) >> 1;
                for (int j = previous + 1; j < smallVal; ++j)
                    FNetIndex[size_t(j)] = i;
                previous = smallVal;
                start = i;
            }
        }
        FNetIndex[size_t(previous)] = (start + maxPos) >> 1;
        for (int j = previous + 1; j < 256; ++j)
            FNetIndex[size_t(j)] = maxPos;
    }

    TPxBitmap &FSource;
    int FNetSize;
    int FSamplingFactor;
    std::vector<std::array<int, 4>> FNetwork; // blue, green, red, palette index
    std::array<int, 256> FNetIndex{};
    std::vector<int> FBias;
    std::vector<int> FFreq;
    std::vector<int> FRadPower;
};

// Splits the colour cube (5 bits per channel) into boxes, each time cutting the box of largest
// variance where the two parts' variances add up least.
class TPxBoxSplitter
{
public:
    // The histogram has 32768 cells, one per 5-bit colour (r << 10 | g << 5 | b). FMap maps each
    // cell to a palette index, which fits a byte since the count is clamped to 1..256.
    TPxBoxSplitter(TPxBitmap &source, int colorCount)
        : FHistogram(32768, 0), FMap(32768, 0), FColorCount(std::clamp(colorCount, 1, 256))
    {
        const int w = source.Width(), h = source.Height();
        FPixels = int64_t(w) * h;
        TBox box;
        for (int y = 0; y < h; ++y) {
            const uint8_t *row = source.ScanLine(y);
            for (int x = 0; x < w; ++x, row += 3) {
                // Bytes are taken as blue, green and red, reduced to 5 bits. The first box also
                // gets per-channel marginal counts.
                const int r = row[2] >> 3, g = row[1] >> 3, b = row[0] >> 3;
                ++FHistogram[size_t((r << 10) | (g << 5) | b)];
                ++box.Hist[0][size_t(r)];
                ++box.Hist[1][size_t(g)];
                ++box.Hist[2][size_t(b)];
            }
        }
        box.Count = FPixels;
        for (int c = 0; c < 3; ++c) {
            box.Lower[c] = 0;
            box.Upper[c] = 32;
        }
        Statistics(box);
        FBoxes.push_back(box);
    }

    void Split()
    {
        // Each round splits the box with the largest positive variance. The loop ends at the
        // requested count or when no box can be split, and a box that cannot be cut has its
        // variance zeroed so it is not picked again.
        while (int(FBoxes.size()) < FColorCount) {
            int pick = -1;
            for (int i = 0; i < int(FBoxes.size()); ++i)
                if (FBoxes[size_t(i)].Variance > 0 &&
                    (pick < 0 || FBoxes[size_t(i)].Variance > FBoxes[size_t(pick)].Variance))
                    pick = i;
            if (pick < 0)
                break;
            TBox lower, upper;
            if (SplitBox(FBoxes[size_t(pick)], lower, upper)) {
                FBoxes[size_t(pick)] = lower;
                FBoxes.push_back(upper);
            } else {
                FBoxes[size_t(pick)].Variance = 0;
            }
        }
    }

    // Each palette colour is the box's mean times 8: a mean of 15.6 rounds to 16 and gives 128.
    // Cells that no box covers after trimming keep index 0.
    int WritePalette(TRgbRecord *colorMap)
    {
        for (size_t i = 0; i < FBoxes.size(); ++i) {
            const TBox &b = FBoxes[i];
            colorMap[i] = TRgbRecord{uint8_t(std::clamp<int64_t>(Round(b.Mean[2]) * 8, 0, 255)),
                                     uint8_t(std::clamp<int64_t>(Round(b.Mean[1]) * 8, 0, 255)),
                                     uint8_t(std::clamp<int64_t>(Round(b.Mean[0]) * 8, 0, 255))};
            for (int r = b.Lower[0]; r < b.Upper[0]; ++r)
                for (int g = b.Lower[1]; g < b.Upper[1]; ++g)
                    for (int bl = b.Lower[2]; bl < b.Upper[2]; ++bl)
                        FMap[size_t((r << 10) | (g << 5) | bl)] = uint8_t(i);
        }
        return int(FBoxes.size());
    }

    int Lookup(const TRgbRecord &c) const
    {
        return FMap[size_t(((c.Red >> 3) << 10) | ((c.Green >> 3) << 5) | (c.Blue >> 3))];
    }

private:
    // Hist holds the box's per-channel marginal counts over all 32 bins. Lower and Upper give the
    // box's range in each channel.
    struct TBox
    {
        double Variance = 0;
        double Mean[3] = {0, 0, 0}; // red, green, blue in 5-bit units
        int64_t Count = 0;
        int64_t Hist[3][32] = {};
        int Lower[3] = {0, 0, 0}; // inclusive
        int Upper[3] = {0, 0, 0}; // exclusive
    };

    // For each channel the squared deviations are summed as s2 − n·mean², then the total is
    // divided by the whole image's pixel count, so larger boxes weigh more. Two pixels with red 0
    // and 2 give 4 − 2·1 = 2, which is 0.02 in a 100-pixel image.
    void Statistics(TBox &box) const
    {
        box.Variance = 0;
        for (int c = 0; c < 3; ++c) {
            double s1 = 0, s2 = 0;
            for (int i = box.Lower[c]; i < box.Upper[c]; ++i) {
                s1 += double(i) * double(box.Hist[c][i]);
                s2 += double(i) * i * double(box.Hist[c][i]);
            }
            box.Mean[c] = box.Count ? s1 / double(box.Count) : 0;
            box.Variance += s2 - double(box.Count) * box.Mean[c] * box.Mean[c];
        }
        box.Variance = FPixels ? box.Variance / double(FPixels) : 0;
    }

    // Candidate cuts run from halfway between the lower bound and the mean to halfway between the
    // mean and the upper bound. For red 0..32 with mean 16 that is bins 8..24. The lower part
    // takes bins up to and including the cut with the highest score acc/(Count−acc)·d².
    bool Cut(const TBox &box, int c, TBox &lower, TBox &upper) const
    {
        if (box.Upper[c] - box.Lower[c] <= 1)
            return false;
        const double count = double(box.Count);
        const int start = int(Round((box.Lower[c] + box.Mean[c]) * 0.5));
        // The upper bound is exclusive; no cut position can lie at or beyond it.
        const int end = std::min(int(Round((box.Upper[c] + box.Mean[c]) * 0.5)), box.Upper[c] - 1);
        int64_t acc = 0;
        for (int i = box.Lower[c]; i < start; ++i)
            acc += box.Hist[c][i];
        double s = 0, best = -1;
        int cut = start;
        int64_t countA = box.Count;
        for (int i = start; i <= end; ++i) {
            acc += box.Hist[c][i];
            // Stops before a cut that would leave the upper part empty.
            if (acc == box.Count)
                break;
            s += double(i) * double(box.Hist[c][i]) / count;
            const double d = box.Mean[c] - s;
            const double score = double(acc) / double(box.Count - acc) * d * d;
            if (score > best) {
                best = score;
                cut = i;
                countA = acc;
            }
        }
        // Fails when no candidate leaves pixels on both sides.
        if (countA <= 0 || countA >= box.Count)
            return false;
        lower = TBox{};
        upper = box;
        for (int k = 0; k < 3; ++k) {
            lower.Lower[k] = box.Lower[k];
            lower.Upper[k] = box.Upper[k];
        }
        lower.Upper[c] = cut + 1;
        upper.Lower[c] = cut + 1;
        lower.Count = countA;
        upper.Count = box.Count - countA;
        // The lower part's marginals are rebuilt from the 3-D histogram over its range. The upper
        // part's come by subtraction, since the parent's marginals cover exactly the union of both
        // parts.
        for (int r = lower.Lower[0]; r < lower.Upper[0]; ++r)
            for (int g = lower.Lower[1]; g < lower.Upper[1]; ++g)
                for (int b = lower.Lower[2]; b < lower.Upper[2]; ++b) {
                    const int64_t n = FHistogram[size_t((r << 10) | (g << 5) | b)];
                    lower.Hist[0][r] += n;
                    lower.Hist[1][g] += n;
                    lower.Hist[2][b] += n;
                }
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 32; ++i)
                upper.Hist[k][i] = box.Hist[k][i] - lower.Hist[k][i];
        // Empty bins are trimmed from both ends of each channel, always keeping at least one bin,
        // before the statistics are recomputed.
        for (TBox *part : {&lower, &upper}) {
            for (int k = 0; k < 3; ++k) {
                int lo = part->Lower[k], hi = part->Upper[k] - 1;
                while (lo < hi && part->Hist[k][lo] == 0)
                    ++lo;
                while (hi > lo && part->Hist[k][hi] == 0)
                    --hi;
                part->Lower[k] = lo;
                part->Upper[k] = hi + 1;
            }
            Statistics(*part);
        }
        return true;
    }

    // Tries a cut in each channel and keeps the one whose two parts have the smallest variance
    // sum.
    bool SplitBox(const TBox &box, TBox &lower, TBox &upper) const
    {
        if (box.Variance == 0 || box.Count == 0)
            return false;
        double bestScore = 0;
        bool found = false;
        for (int c = 0; c < 3; ++c) {
            TBox a, b;
            if (!Cut(box, c, a, b))
                continue;
            const double score = a.Variance + b.Variance;
            if (!found || score < bestScore) {
                found = true;
                bestScore = score;
                lower = a;
                upper = b;
            }
        }
        return found;
    }

    std::vector<int64_t> FHistogram;
    std::vector<uint8_t> FMap;
    std::vector<TBox> FBoxes;
    int64_t FPixels = 0;
    int FColorCount;
};

// The method argument is ignored.
TPxQuantizer::TPxQuantizer(TPxBitmap *source, TRgbRecord *colorMap, int high, int colorCount, int quality,
                           int /*method*/)
    : FSource(source)
{
    // Never more colours than the caller's map can take, and at least one so the grey rules can divide.
    FColorCount = std::clamp(colorCount, 1, std::clamp(high + 1, 1, 256));
    // With either pointer missing nothing is built, so ColorIndex gets no exact, network or box
    // answer.
    if (!source || !colorMap)
        return;
    // Every pass over the source, the grey test's included, only reads its rows.
    const TPxAccessScope readOnly(*source, paRead);
    FGrayScale = source->IsGrayScale();
    const TPxPixelFormat format = source->PixelFormat();
    const int w = source->Width(), h = source->Height();
    // Collects distinct colours in scan order until one too many appears. The inner break ends the
    // row and exact ends the outer loop. With 200 distinct colours and 256 allowed, the map
    // receives those 200 in first-seen order and its remaining entries are left unchanged.
    if (!FGrayScale && format == TPxPixelFormat::px24RGB) {
        bool exact = true;
        for (int y = 0; y < h && exact; ++y) {
            const uint8_t *row = source->ScanLine(y);
            for (int x = 0; x < w; ++x, row += 3) {
                const TRgbRecord c{row[0], row[1], row[2]};
                const int32_t key = PackColor(c);
                if (FExactIndex.count(key))
                    continue;
                if (int(FExactColors.size()) >= FColorCount) {
                    exact = false;
                    break;
                }
                FExactIndex.emplace(key, int(FExactColors.size()));
                FExactColors.push_back(c);
            }
        }
        if (exact) {
            FHasExactColors = true;
            std::copy(FExactColors.begin(), FExactColors.end(), colorMap);
        } else {
            FExactColors.clear();
            FExactIndex.clear();
            // From 128 colours up the network builds the palette, and below that the box splitter
            // does.
            if (FColorCount >= 128) {
                FMethod = 0;
                FNeuQuant = std::make_unique<TPxNeuQuant>(*source, FColorCount,
                                                          NeuQuantSamplingFactor(int64_t(w) * h, quality));
                FNeuQuant->Learn();
                FNeuQuant->WritePalette(colorMap);
            } else {
                FMethod = 1;
                FBoxSplitter = std::make_unique<TPxBoxSplitter>(*source, FColorCount);
                FBoxSplitter->Split();
                FBoxSplitter->WritePalette(colorMap);
            }
        }
    } else if (format == TPxPixelFormat::px8p) {
        TRgbRecord last{};
        for (int i = 0; i < FColorCount; ++i) {
            source->GetPaletteColor(i, last); // past the palette's end the last entry read repeats
            colorMap[i] = last;
        }
    } else {
        // The grey ramp steps by 256/count: 4 colours give 0, 64, 128 and 192.
        for (int i = 0; i < FColorCount; ++i) {
            const uint8_t v = uint8_t(std::min<int64_t>(Trunc(256.0 / FColorCount * i), 255));
            colorMap[i] = TRgbRecord{v, v, v};
        }
    }
}

TPxQuantizer::~TPxQuantizer() = default;

int TPxQuantizer::ColorIndex(int32_t color) const
{
    // The packed value's low byte is blue and its third byte is red, as PackColor builds it.
    return ColorIndex(TRgbRecord{uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16)});
}

int TPxQuantizer::ColorIndex(const TRgbRecord &color) const
{
    if (FHasExactColors) {
        const auto it = FExactIndex.find(PackColor(color));
        // In exact mode a colour absent from the image gives -1.
        return it == FExactIndex.end() ? -1 : it->second;
    }
    if (FNeuQuant) {
        // Mapping an image asks for the same colours again and again, and each network search
        // walks many neurons: remembering the answers cuts the mapping of a photo by half or more.
        if (FCacheKeys.empty()) {
            // Both tables are allocated on the first network look-up, 2^17 entries each.
            FCacheKeys.assign(size_t(1) << CacheBits, 0);
            FCacheIndices.assign(size_t(1) << CacheBits, 0);
        }
        // Bit 24 keeps every key non-zero, unlike an empty slot. Black packs to 0 but keys as
        // 0x1000000.
        const uint32_t key = uint32_t(PackColor(color)) | 0x1000000u;
        // Multiplicative hashing: the product wraps at 32 bits and its top CacheBits bits pick the
        // slot. Colours that collide just replace each other and cost a repeated search.
        const size_t slot = (key * 2654435761u) >> (32 - CacheBits);
        if (FCacheKeys[slot] == key)
            return FCacheIndices[slot];
        const int index = FNeuQuant->Lookup(color.Blue, color.Green, color.Red);
        FCacheKeys[slot] = key;
        // Network indices stay below FColorCount ≤ 256, so a byte holds them.
        FCacheIndices[slot] = uint8_t(index);
        return index;
    }
    if (FBoxSplitter)
        return FBoxSplitter->Lookup(color);
    // A palette image answers from its own palette, even when that palette is all grey, since
    // that is the palette the colour map was given.
    if (FSource && FSource->PixelFormat() == TPxPixelFormat::px8p) {
        const int count = FSource->PaletteCount();
        for (int i = 0; i < count; ++i) {
            TRgbRecord entry;
            FSource->GetPaletteColor(i, entry);
            if (entry == color)
                return i;
        }
        // A colour missing from the palette gives PaletteCount, one past the last entry.
        return count;
    }
    if (FGrayScale)
        return color.Red * FColorCount / 256;
    return 0;
}
