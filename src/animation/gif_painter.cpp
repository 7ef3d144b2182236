/*
 * Plays animated GIF images on the GUI thread. TGIFImage::Draw either draws a still frame,
 * recopies the composite bitmap, or creates a TGIFPainter and calls Start. Start either plays
 * every frame inside the call or hands the frames to a single-shot QTimer. Each Step skips to a
 * frame that has content, reads that frame's looping and graphic-control blocks, and draws it
 * either directly or through the frame and previous buffers, according to its disposal. Finish
 * reports the end once through OnFinished, which queues the painter's deletion.
 */
#include "animation/gif_painter.h"

#include "platform/pascal_math.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// The timer starts on the first call, so values count from then; callers only use differences
// between two readings.
int64_t MonotonicMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

} // namespace

int GIFFrameWait(int delay, int speed, bool async, int64_t now, int64_t lastTime, int lastWait)
{
    if (speed <= 0)
        return async ? -1 : 12000;
    // Example: with lastTime 1000, lastWait 120 and now 1140, the overrun is 20 ms, so drift is
    // 10.
    const int64_t drift = (now - lastTime - lastWait) / 2;
    // Twelve ms per hundredth at speed 100, less the drift; delay 10 gives 120 - 10 = 110. The
    // clamp keeps units times 100 inside int32 range.
    const int64_t units = std::clamp<int64_t>(int64_t(delay) * 12 - drift, INT32_MIN / 100, INT32_MAX / 100);
    // Scales by 100/speed: 110 at speed 200 gives 55 ms, and at speed 50 gives 220 ms.
    return MulDiv(int32_t(units), 100, speed);
}

int GIFFrameDelay(const TGIFSubImage &frame, bool async)
{
    const TGIFGraphicControlExtension *gce = frame.GraphicControlExtension();
    if (!gce || gce->Delay() <= 0)
        return 10;
    // A delay of 2 becomes 3; outside async mode 5000 becomes 1000.
    int delay = std::max(gce->Delay(), 3);
    if (!async)
        delay = std::min(delay, 1000);
    return delay;
}

TGIFPainter::TGIFPainter(TGIFImage *image, TCanvas *canvas, const TRect &rect, uint16_t options)
    : FImage(image), FCanvas(canvas), FRect(rect), FDrawOptions(options),
      FAnimationSpeed(image->AnimationSpeed)
{
    // A painter frees itself once control is back in the event loop; one whose turn never comes
    // (the program ends first) goes with the application object.
    setParent(QCoreApplication::instance());
    Clock = MonotonicMs;
    // The background colour comes from the image's draw colour unless it holds the tested value,
    // else from the global map's background entry, else from the window colour.
    if (image->DrawBackgroundColor != 0x1FFFFFFF)
        FBackgroundColor = ColorToRGB(TColor(image->DrawBackgroundColor));
    else if (image->GlobalColorMap().Count() > 0)
        FBackgroundColor = TColor(image->BackgroundColor());
    else
        FBackgroundColor = ColorToRGB(clWindow);

    // A buffer is needed only if some frame is cleared (disposal 2, or clear-on-loop) or restored
    // (disposal 3). Without one, DrawFrame draws straight onto the canvas.
    bool clears = options & goClearOnLoop;
    bool restores = false;
    for (int i = 0; i < image->Count(); ++i)
        if (const TGIFGraphicControlExtension *gce = image->Images(i).GraphicControlExtension()) {
            clears = clears || gce->Disposal() == 2;
            restores = restores || gce->Disposal() == 3;
        }
    const int w = rect.Width();
    const int h = rect.Height();
    auto copyOfCanvas = [&]() {
        auto bitmap = std::make_unique<TBitmap>(w, h, TPixelFormat::pf24bit);
        bitmap->Canvas().CopyRect(Rect(0, 0, w, h), *canvas, rect);
        return bitmap;
    };
    // ClearFrameArea copies from this snapshot of the untouched canvas instead of painting the
    // background colour, so a transparent animation clears to what lay beneath it.
    if (clears && (options & goTransparent))
        FBackgroundBuffer = copyOfCanvas();
    if (clears || restores) {
        FFrameBuffer = copyOfCanvas();
        // Allocated together with the frame buffer, because DrawBuffered's disposal 3 path assumes
        // it exists whenever the frame buffer does.
        FPreviousBuffer = std::make_unique<TBitmap>(w, h, TPixelFormat::pf24bit);
    }
}

TGIFPainter::~TGIFPainter()
{
    if (FImage)
        FImage->RemovePainter(this);
}

void TGIFPainter::Start()
{
    // A second Start would reset the loop state and create a second timer.
    if (FStarted)
        return;
    FStarted = true;
    FActiveImage = 0;
    FDrawn = false;
    FLoopCount = 1;
    FLoopStart = 0;
    FLoopFound = false;
    const bool async = FDrawOptions & goAsync;
    FDelay = async ? 0 : 1;
    FOldDisposal = 1;
    FLastTime = Clock();
    FLastWait = 0;
    if (async) {
        FTimer = new QTimer(this);
        FTimer->setSingleShot(true);
        FTimer->setTimerType(Qt::PreciseTimer);
        // Each timeout draws one frame and, while playing continues, schedules the next one.
        QObject::connect(FTimer, &QTimer::timeout, this, [this] {
            if (Step())
                Schedule();
        });
        if (Step())
            Schedule();
        return;
    }
    // Played inside the call: each wait is slept in slices, letting other events through.
    if (!Step())
        return;
    while (!FStopped) {
        if (FActiveImage < FImage->Count())
            FImage->Images(FActiveImage).GetBitmap();
        const int64_t now = Clock();
        int wait = GIFFrameWait(FDelay, FAnimationSpeed, false, now, FLastTime, FLastWait);
        FLastWait = wait;
        FLastTime = now;
        // At least 1 ms, so even a zero or negative wait still sleeps and passes events once.
        wait = std::max(wait, 1);
        while (wait > 0 && !FStopped) {
            const int64_t before = Clock();
            QThread::msleep(ulong(std::min(wait, 100)));
            // The wait drops by the time actually slept, so late wake-ups shorten the remaining
            // slices.
            wait -= int(Clock() - before);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (!Step())
            break;
    }
    Finish();
}

void TGIFPainter::Schedule()
{
    if (FStopped || !FImage)
        return;
    // The next frame is rendered before the clock is read, so its rendering falls inside the wait.
    if (FActiveImage >= 0 && FActiveImage < FImage->Count())
        FImage->Images(FActiveImage).GetBitmap();
    const int64_t now = Clock();
    const int wait = GIFFrameWait(FDelay, FAnimationSpeed, true, now, FLastTime, FLastWait);
    FLastWait = wait;
    FLastTime = now;
    FScheduledWait = wait;
    // A wait of -1 (speed 0 or below) starts no timer. The current frame then stays until Stop.
    if (wait >= 0)
        FTimer->start(wait);
}

void TGIFPainter::Stop()
{
    FStopped = true;
    if (FTimer)
        FTimer->stop();
    // A painter that never started only gets marked finished, so OnFinished is not called for it.
    if (FStarted)
        Finish();
    else
        FFinished = true;
}

void TGIFPainter::Finish()
{
    // This guard makes Finish run once, since Step, Stop and the sync loop can all reach it.
    if (FFinished && FActiveImage == -1)
        return;
    FFinished = true;
    FActiveImage = -1;
    if (FTimer)
        FTimer->stop();
    if (OnFinished)
        OnFinished(this);
}

bool TGIFPainter::NextFrame()
{
    // At the end of a pass: another one when looping asks for it.
    if (FLoopCount > 0)
        --FLoopCount;
    const bool again = (FDrawOptions & goAnimate) && (FDrawOptions & goLoop) &&
                       (FLoopCount != 0 || (FDrawOptions & goLoopInfinitely)) && !FStopped;
    if (!again)
        return false;
    FActiveImage = FLoopStart;
    return true;
}

bool TGIFPainter::Step()
{
    if (FStopped || !FImage || FFinished) {
        Finish();
        return false;
    }
    // A pass ends at the last frame or at an empty one; a pass that would start on an empty frame
    // ends playing rather than looping on nothing.
    for (int tries = 0;; ++tries) {
        if (FActiveImage >= 0 && FActiveImage < FImage->Count() && !FImage->Images(FActiveImage).Empty())
            break;
        // NextFrame is tried at most once, so a loop start that is empty ends playback instead of
        // spinning.
        if (tries > 0 || !NextFrame()) {
            Finish();
            return false;
        }
    }
    TGIFSubImage &frame = FImage->Images(FActiveImage);
    const bool async = FDrawOptions & goAsync;
    FDisposal = 1;
    for (const auto &e : frame.Extensions()) {
        // Only the first looping block seen counts, so later passes over the same frame leave
        // FLoopCount alone. Its frame becomes where each further pass begins.
        if (auto *loop = dynamic_cast<const TGIFAppExtNSLoop *>(e.get()); loop && !FLoopFound) {
            FLoopFound = true;
            FLoopCount = loop->Loops();
            // A loop count of 0 becomes endless (-1) only in async mode. In sync mode it stays 0,
            // and NextFrame then loops only with goLoopInfinitely.
            if ((loop->Loops() == 0 || (FDrawOptions & goLoopInfinitely)) && async)
                FLoopCount = -1;
            FLoopStart = FActiveImage;
        } else if (auto *gce = dynamic_cast<const TGIFGraphicControlExtension *>(e.get())) {
            // Without a control block the disposal stays 1.
            FDisposal = gce->Disposal();
        }
    }
    DrawFrame();
    // DrawBuffered for the next frame decides its disposal 3 path from this value.
    FOldDisposal = FDisposal;
    // The frame's own delay times the wait after it, which Schedule or the sync loop reads.
    FDelay = GIFFrameDelay(frame, async);
    ++FActiveImage;
    if (!(FDrawOptions & goAnimate))
        FActiveImage = FImage->Count(); // the pass ends after this frame
    if (FActiveImage >= FImage->Count() && !NextFrame()) {
        // Played out: the last frame stays on the screen.
        Finish();
        return false;
    }
    return true;
}

void TGIFPainter::DrawFrame()
{
    if (FFrameBuffer)
        DrawBuffered();
    else
        DrawDirect();
    if (FImage && !(FDrawOptions & goDirectDraw))
        FImage->Changed();
}

void TGIFPainter::DrawDirect()
{
    FImage->Images(FActiveImage)
        .Draw(*FCanvas, FRect, FDrawOptions & goTransparent, FDrawOptions & TGIFImage::goTile);
    FDrawn = true;
}

void TGIFPainter::ClearFrameArea(TGIFSubImage &frame)
{
    const TRect own = Rect(0, 0, FRect.Width(), FRect.Height());
    TCanvas &canvas = FFrameBuffer->Canvas();
    std::vector<TRect> areas;
    const int iw = FImage->Width();
    const int ih = FImage->Height();
    const bool tile = FDrawOptions & TGIFImage::goTile;
    // Tiling with a frame smaller than the image: the frame's rectangle is cleared in every tile
    // cell. A 100x60 area with a 40x30 image gives cells at x 0, 40, 80 and y 0, 30, six
    // rectangles.
    if (tile && iw > 0 && ih > 0 && (frame.Width() != iw || frame.Height() != ih)) {
        for (int y = own.Top; y < own.Bottom; y += ih)
            for (int x = own.Left; x < own.Right; x += iw)
                areas.push_back(Bounds(x + frame.Left(), y + frame.Top(), frame.Width(), frame.Height()));
    } else {
        areas.push_back(frame.ScaleRect(own));
    }
    for (const TRect &r : areas) {
        if ((FDrawOptions & goTransparent) && FBackgroundBuffer) {
            canvas.CopyRect(r, FBackgroundBuffer->Canvas(), r);
        } else {
            canvas.Brush().SetColor(FBackgroundColor);
            canvas.Brush().SetStyle(TBrushStyle::bsSolid);
            canvas.FillRect(r);
        }
    }
}

void TGIFPainter::DrawBuffered()
{
    TGIFSubImage &frame = FImage->Images(FActiveImage);
    const TRect own = Rect(0, 0, FRect.Width(), FRect.Height());
    const bool clearFirst = (FDrawOptions & goClearOnLoop) && FActiveImage == 0;
    TCanvas *target = nullptr;
    TRect targetRect = own;
    bool copyOut = false;
    // Disposals 0 to 2 accumulate in the frame buffer and are copied to the canvas. Disposal 3
    // keeps the frame buffer untouched, so the next frame starts from the restored picture. Other
    // disposal values draw nothing.
    switch (FDisposal) {
    case 0:
    case 1:
    case 2:
        target = &FFrameBuffer->Canvas();
        copyOut = true;
        break;
    case 3:
        if (FOldDisposal <= 1) {
            // What the canvas shows equals the frame buffer: the frame goes on the canvas only, and
            // the buffer keeps the picture to restore.
            target = FCanvas;
            targetRect = FRect;
        } else if (FOldDisposal <= 3) {
            FPreviousBuffer->Canvas().CopyRect(own, FFrameBuffer->Canvas(), own);
            target = &FPreviousBuffer->Canvas();
            copyOut = true;
        } else {
            return;
        }
        break;
    default:
        return;
    }
    if (clearFirst)
        ClearFrameArea(frame);
    frame.Draw(*target, targetRect, FDrawOptions & goTransparent, FDrawOptions & TGIFImage::goTile);
    if (copyOut)
        FCanvas->CopyRect(FRect, *target, own);
    // Cleared after copying out, so the canvas still shows this frame while the buffer is ready
    // for the next one.
    if (FDisposal == 2)
        ClearFrameArea(frame);
    FDrawn = true;
}

// ---- drawing an image -----------------------------------------------------------------------

void TGIFImage::Draw(TCanvas &canvas, const TRect &rect)
{
    if (FDrawing || Empty())
        return;
    FDrawing = true;
    // The flag is reset by the destructor on every return path, blocking re-entrant draws only
    // while this call runs.
    struct TReset
    {
        bool &Flag;
        ~TReset() { Flag = false; }
    } reset{FDrawing};

    const bool transparent = DrawOptions & goTransparent;
    const bool tile = DrawOptions & goTile;
    if (Count() == 1 || !(DrawOptions & goAnimate)) {
        Images(0).Draw(canvas, rect, transparent, tile);
        return;
    }
    const bool direct = DrawOptions & goDirectDraw;
    // An existing composite bitmap means a painter already draws into it, so a repaint only copies
    // it.
    if (FBitmap && !direct) {
        DrawTiled(canvas, rect, *FBitmap);
        return;
    }
    if (auto *painter = dynamic_cast<TGIFPainter *>(FForegroundPainter);
        painter && !painter->Finished() && direct && painter->Canvas() == &canvas &&
        painter->DrawRect() == rect)
        return;
    WaitForPainter();
    // With an empty rectangle no painter is started and the foreground painter is cleared.
    if (rect.IsEmpty()) {
        FForegroundPainter = nullptr;
        return;
    }
    TCanvas *target = &canvas;
    TRect targetRect = rect;
    if (!direct) {
        FBitmap = NewBitmap();
        // The captured background: what the canvas showed where the animation goes.
        FBitmap->Canvas().CopyRect(Rect(0, 0, Width(), Height()), canvas, rect);
        target = &FBitmap->Canvas();
        targetRect = Rect(0, 0, Width(), Height());
    }
    auto *painter = new TGIFPainter(this, target, targetRect, DrawOptions);
    // Deletion is queued because Finish can run inside the painter's own Step or Start.
    painter->OnFinished = [](TGIFPainter *p) {
        // Freed once control is back in the event loop: the painter may be inside its own call.
        QMetaObject::invokeMethod(
            p,
            [p] {
                if (TGIFImage *image = p->Image())
                    image->RemovePainter(p);
                p->DetachImage();
                delete p;
            },
            Qt::QueuedConnection);
    };
    AddPainter(painter);
    if (DrawOptions & goAsync)
        FForegroundPainter = painter;
    painter->Start();
    // Without async the whole animation has already played inside Start, so no painter is left in
    // the foreground.
    if (!(DrawOptions & goAsync))
        FForegroundPainter = nullptr;
    if (!direct && FBitmap)
        DrawTiled(canvas, rect, *FBitmap);
}
