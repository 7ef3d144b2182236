#pragma once

// The build of an animated GIF from the design's pages: each page from the starting one to the last
// is composed, reduced through an 8-bit bitmap file to a palette picture, and added as a frame with
// its delay, disposal and transparency; then the colour maps are merged and, on request, the frames
// merged and cropped. The editor supplies the pages (it owns the canvas and the composition); the
// rules live here.

#include "animation/gif_image.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The items of a frame's "Replace Mode" row, in the order of their disposal table.
extern const QStringList ReplaceModeItems;

// What the build reads of one page, composed.
struct TAnimationPage
{
    TBitmap Picture;                // the composed page, 24 bits
    std::vector<TRect> ObjectRects; // the visible object controls (not the base), in child order
    QString GroupName;              // the frame's animation group; empty when it has none
    QString DelayText;              // its "Delay Speed" row
    QString ReplaceModeText;        // its "Replace Mode" row
};

// The base rows and the animation tab's controls the build reads.
struct TAnimationBuildOptions
{
    int StartingFrame = 1;
    int PageCount = 0;
    QString TransparentText = QStringLiteral("False"); // Btn_GIF_Transparent
    QString ColorOptionText;                           // Btn_GIF_ColorOption
    QString TransparencyColorText;                     // Btn_GIF_TransparencyColor
    QString BackgroundColorText;                       // Btn_BackgroundColor
    bool Merge = true;
    bool Crop = true;
};

// The editor's side of a build.
class TAnimationPageSource
{
public:
    virtual ~TAnimationPageSource() = default;
    // Lets pending events through (no user input), once a page.
    virtual void ProcessMessages() = 0;
    // Makes page i the active one and composes it.
    virtual TAnimationPage ComposePage(int i) = 0;
    // The palette bitmap page i goes into the animation as (its thumbnail).
    virtual void AddThumbnail(int i, const TBitmap &bitmap) = 0;
};

// The colour of the ground that pages after the starting one get where no object lies.
inline constexpr TColor FrameGroundColor = TColor(0xFF00FF);

// The page's picture kept only inside its object rectangles, on magenta elsewhere.
void CreateFrameBitmap(TBitmap &picture, const std::vector<TRect> &objectRects);

// The picture as the 8-bit palette bitmap that the bitmap writer makes of it (at most 256 colours
// chosen by its quantizer), read back. Throws std::runtime_error when the writer fails.
TBitmap PaletteBitmapOf(const TBitmap &picture);

// Which transparent index the starting page's frames get by the base's colour option; -1 leaves
// the frame opaque.
int FrameTransparentIndex(const TGIFSubImage &frame, const TAnimationBuildOptions &options);

// Gives every pixel of a later page's frame outside the object rectangles (its ground) one index
// that no pixel inside them uses, and returns it; -1 when the objects cover the whole frame. The
// palette may hold the ground colour twice, or an object may bring it too: the index is chosen by
// the pixels, not by the colour.
int SeeThroughGround(TGIFSubImage &frame, const std::vector<TRect> &objectRects);

// Adds one frame with a looping block on frame 0 and a control block; transparentIndex -1 leaves it
// opaque. replaceMode indexes ReplaceModeItems; -1 writes no disposal. The delay is clamped to
// 0..65535.
int AddGIFFrame(TGIFImage &gif, const TBitmap &bitmap, int delay, int transparentIndex, int replaceMode);

// Builds the animation. Conversion errors of the rows (StrToInt, StringToColor) pass through; the
// thumbnails made so far stay with the source.
std::unique_ptr<TGIFImage> BuildAnimation(const TAnimationBuildOptions &options,
                                          TAnimationPageSource &source);
