#pragma once

// Playback of an animated TGIFImage. A painter steps through the frames, waits each frame's delay
// scaled by the image's speed, honours each frame's disposal and the looping block, and draws each
// frame into a bitmap of the image whose change notice makes the view repaint itself.
//
// The painter runs on the GUI thread, stepped by a precise single-shot QTimer: drawing needs the
// GUI thread anyway, and a thread that only sleeps and then asks the GUI thread to draw adds a lock
// and a hand-shake for nothing. The timing and disposal rules are those of a thread-timed player:
// 12 ms per hundredth of a second at speed 100, half of the last overrun taken off the next wait.

#include "animation/gif_image.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;

// TGIFImage::DrawOptions bits used by playback (besides goTile, goDither and goAutoDither).
inline constexpr uint16_t goAsync = 0x0001;
inline constexpr uint16_t goTransparent = 0x0002;
inline constexpr uint16_t goAnimate = 0x0004;
inline constexpr uint16_t goLoop = 0x0008;
inline constexpr uint16_t goLoopInfinitely = 0x0010;
inline constexpr uint16_t goValidateCanvas = 0x0020;
inline constexpr uint16_t goDirectDraw = 0x0040;
inline constexpr uint16_t goClearOnLoop = 0x0080;

// The milliseconds to wait before the next frame: delay in hundredths of a second at speed percent,
// less half of the overrun of the last wait (now - lastTime - lastWait). Rounded as MulDiv does.
// A speed of 0 or below waits without end (-1) when async, 12000 ms otherwise.
int GIFFrameWait(int delay, int speed, bool async, int64_t now, int64_t lastTime, int lastWait);

// The delay a painter keeps for the frame just drawn: 10 without a control block or with a delay of
// 0, else the delay, at least 3 (and at most 1000 when not async).
int GIFFrameDelay(const TGIFSubImage &frame, bool async);

class TGIFPainter : public QObject, public TGIFPainterLink
{
public:
    TGIFPainter(TGIFImage *image, TCanvas *canvas, const TRect &rect, uint16_t options);
    ~TGIFPainter() override;

    // Starts playing: the first frame is drawn at once, the next ones from the timer. Without
    // goAsync the whole animation plays inside the call, letting non-input events through.
    void Start();
    void Stop() override;
    bool Finished() const override { return FFinished; }
    void DetachImage() override { FImage = nullptr; }

    // Draws the next frame now, as the timer would (for tests and the synchronous mode); false when
    // playing has ended.
    bool Step();

    TGIFImage *Image() const { return FImage; }
    TCanvas *Canvas() const { return FCanvas; }
    TRect DrawRect() const { return FRect; }
    int ActiveImage() const { return FActiveImage; }
    int Disposal() const { return FDisposal; }
    uint16_t DrawOptions() const { return FDrawOptions; }
    int AnimationSpeed() const { return FAnimationSpeed; }
    bool Drawn() const { return FDrawn; }
    // The wait scheduled after the last step, in ms; -1 when none.
    int LastScheduledWait() const { return FScheduledWait; }
    TBitmap *FrameBuffer() const { return FFrameBuffer.get(); }
    // The clock in ms; replaceable for tests.
    std::function<int64_t()> Clock;
    // Called when playing has ended (after the last pass or a stop); the painter is then deleted
    // later by whoever owns it.
    std::function<void(TGIFPainter *)> OnFinished;

private:
    void DrawFrame();
    void DrawDirect();
    void DrawBuffered();
    void ClearFrameArea(TGIFSubImage &frame);
    void Schedule();
    void Finish();
    bool NextFrame();

    TGIFImage *FImage;
    TCanvas *FCanvas;
    TRect FRect;
    uint16_t FDrawOptions;
    int FAnimationSpeed;
    int FActiveImage = -1;
    int FDisposal = 1;
    int FOldDisposal = 1;
    int FDelay = 0;
    int FLoopCount = 1;
    int FLoopStart = 0;
    bool FLoopFound = false;
    int64_t FLastTime = 0;
    int FLastWait = 0;
    int FScheduledWait = -1;
    bool FDrawn = false;
    bool FStopped = false;
    bool FFinished = false;
    bool FStarted = false;
    TColor FBackgroundColor = clWhite;
    std::unique_ptr<TBitmap> FFrameBuffer;
    std::unique_ptr<TBitmap> FPreviousBuffer;
    std::unique_ptr<TBitmap> FBackgroundBuffer;
    QTimer *FTimer = nullptr;
};

// Draws image into rect of canvas: a still picture at once; an animation by starting a painter (the
// image's foreground painter) that draws into the image's composite bitmap, which is then copied
// out. While that bitmap exists, a further Draw only copies it (a repaint of the view).
void DrawGIFImage(TGIFImage &image, TCanvas &canvas, const TRect &rect);
