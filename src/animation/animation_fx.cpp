/*
 * Implements the transition control: setters change nothing while a run is active, and a change of
 * operation, modifier or reverse marks the operation state for re-initialisation. SetActive starts
 * a run, and Start prepares that state and starts either the Qt timer or the timing thread; only
 * one of the two exists at a time, and SetUseThread swaps them. Each step goes GuardedTick, then
 * Tick, then RenderFrame, which refills FrameBitmap and calls the operation table's forward or
 * reverse procedure. A procedure that reports the last frame stops the run, and OnDone follows.
 * Paint then shows FrameBitmap stretched, fitted, centred or at the corner.
 */
#include "animation/animation_fx.h"

#include "animation/afx_image_file.h"
#include "animation/afx_state.h"
#include "animation/afx_tables.h"
#include "animation/afx_thread.h"
#include "platform/canvas.h"
#include "platform/pascal_math.h"

#include <QObject>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <exception>

namespace {

// A function-local static, built on first use and shared by every control in the process.
TAFXMessageHook &MessageHook()
{
    static TAFXMessageHook hook;
    return hook;
}

} // namespace

void SetAFXMessageHook(TAFXMessageHook hook)
{
    MessageHook() = std::move(hook);
}

void AFXShowMessage(const QString &text)
{
    if (MessageHook())
        MessageHook()(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

// A timer is made here, so a new control steps by timer until SetUseThread asks for the thread.
TAnimationFX::TAnimationFX()
    : FSource(std::make_unique<TBitmap>()), FFrameBitmap(std::make_unique<TBitmap>()),
      FContext(std::make_unique<QObject>())
{
    FAbout << QStringLiteral("Component: TAnimationFX") << QStringLiteral("Version: 5.2")
           << QStringLiteral("Transitions for the frames of Quillora's animations,")
           << QStringLiteral("drawn from a picture over a background colour.");
    SetBounds(Left(), Top(), 65, 65);
    FSource->OnChange = [this](TBitmap &) { BitmapChanged(); };
    MakeTimer();
}

TAnimationFX::~TAnimationFX()
{
    // The timing goes first, so no step can reach the pictures while they are released.
    FThread.reset();
    FThreadHandle = 0;
    FTimer.reset();
    // The state is finalised while FParams still points at it, and the pointer is cleared before
    // release, so FParams never holds a released state.
    if (FState)
        FState->Finalize(FParams);
    FParams.State = nullptr;
    FState.reset();
    // The handler captures this, so it is taken off the source before the members go.
    FSource->OnChange = nullptr;
}

void TAnimationFX::MakeTimer()
{
    FTimer = std::make_unique<QTimer>();
    // QTimer takes an int, so an interval such as 3000000000 is held at INT_MAX instead of turning
    // negative. The timer is the connection's context, so the connection ends with it.
    FTimer->setInterval(int(std::min<uint32_t>(FInterval, INT_MAX)));
    QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { GuardedTick(); });
}

void TAnimationFX::SetActive(bool v)
{
    if (v == FActive)
        return;
    if (v)
        Start();
    else
        Stop();
}

void TAnimationFX::SetAutoSize(bool v)
{
    if (FActive)
        return;
    FAutoSize = v;
    // Turning AutoSize on resizes at once to a picture already present; an empty source leaves the
    // bounds as they are.
    if (v && !FSource->Empty()) {
        SetBounds(Left(), Top(), FSource->Width(), FSource->Height());
        Invalidate();
    }
}

void TAnimationFX::SetBitmap(const TBitmap &picture)
{
    if (FActive)
        return;
    // The picture no longer comes from a file, so the stored name is cleared.
    FSource->Assign(picture);
    FImageFile.clear();
    Invalidate();
}

void TAnimationFX::SetImageFile(const QString &fileName)
{
    if (FActive)
        return;
    if (FLoading) {
        FImageFile = fileName;
        return;
    }
    if (fileName.isEmpty()) {
        FImageFile.clear();
        FSource->Assign(TBitmap());
        Invalidate();
        return;
    }
    // A file that fails to load leaves the previous picture and name in place.
    std::unique_ptr<TBitmap> picture = LoadImageFile(fileName);
    if (!picture) {
        AFXShowMessage(QStringLiteral("Unable to read image file"));
        return;
    }
    FImageFile = fileName;
    FSource->Assign(*picture);
    Invalidate();
}

namespace {

// The plain setters: nothing while a run is active, nothing when equal, else store and repaint.
template <typename T> void StoreAndRepaint(TAnimationFX &control, bool active, T &field, const T &v)
{
    if (active || field == v)
        return;
    field = v;
    control.Invalidate();
}

} // namespace

void TAnimationFX::SetCenter(bool v)
{
    StoreAndRepaint(*this, FActive, FCenter, v);
}

// Unlike the plain setters, this repaints even when the colour is unchanged.
void TAnimationFX::SetColor(TColor v)
{
    if (FActive)
        return;
    FParams.Color = v;
    Invalidate();
}

void TAnimationFX::SetTransparentColor(TColor v)
{
    StoreAndRepaint(*this, FActive, FParams.TransparentColor, v);
}

void TAnimationFX::SetTransparent(bool v)
{
    StoreAndRepaint(*this, FActive, FParams.Transparent, v);
}

void TAnimationFX::SetRGBOrder(TRGBOrder v)
{
    StoreAndRepaint(*this, FActive, FParams.RGBOrder, v);
}

void TAnimationFX::SetMaintainAspectRatio(bool v)
{
    StoreAndRepaint(*this, FActive, FMaintainAspectRatio, v);
}

void TAnimationFX::SetStretch(bool v)
{
    StoreAndRepaint(*this, FActive, FStretch, v);
}

// No repaint; the new modifier only takes effect when Start rebuilds the state.
void TAnimationFX::SetModifier(TAnimationModifier v)
{
    if (FActive || v == FParams.Modifier)
        return;
    FParams.Modifier = v;
    FNeedsInit = true;
}

void TAnimationFX::SetReverse(bool v)
{
    if (FActive || v == FParams.Reverse)
        return;
    FParams.Reverse = v;
    FNeedsInit = true;
}

void TAnimationFX::SetOperation(TAnimationOperation v)
{
    if (FActive || v == FOperation)
        return;
    // The old operation's state is finalised and released first. The table may give no state
    // class, and then FParams.State stays null.
    if (FState) {
        FState->Finalize(FParams);
        FParams.State = nullptr;
        FState.reset();
    }
    FOperation = v;
    if (const TAFXStateClass make = AFXOperationTable[size_t(v)].StateClass) {
        FState = make();
        FParams.State = FState.get();
    }
    FNeedsInit = true;
}

void TAnimationFX::SetCurrentFrame(int32_t v)
{
    // The random bars build on the frames before; a frame of theirs cannot be drawn alone.
    if (v < 0 || FOperation == TAnimationOperation::aoRandomBars ||
        FOperation == TAnimationOperation::aoTwinRandomBars)
        return;
    // Draws the frame at once, whether or not a run is active.
    FParams.CurrentFrame = v;
    RenderFrame();
    Invalidate();
}

void TAnimationFX::SetInterval(uint32_t v)
{
    FInterval = v;
    // The thread keeps its own interval; ThreadStep skips steps while it is 0.
    if (FThread) {
        FThread->SetInterval(v);
        return;
    }
    if (!FTimer)
        return;
    FTimer->setInterval(int(std::min<uint32_t>(v, INT_MAX)));
    // A Qt timer of 0 fires whenever the event loop is idle; an interval of 0 means no steps.
    if (v == 0)
        FTimer->stop();
    else if (FActive && !FTimer->isActive())
        FTimer->start();
}

void TAnimationFX::SetUseThread(bool v)
{
    if (FActive || v == FUseThread)
        return;
    FUseThread = v;
    if (v) {
        FTimer.reset();
        FThread = std::make_unique<TAnimationFXThread>(
            FContext.get(), [this] { ThreadStep(); }, FInterval);
        FThreadHandle = FThread->Handle();
    } else {
        FThread.reset();
        FThreadHandle = 0;
        MakeTimer();
    }
}

// The first table row matching operation, modifier and reverse; 0 when none does.
int32_t TAnimationFX::Effect() const
{
    for (const TAFXEffectRow &row : AFXEffectTable)
        if (row.Operation == FOperation && row.Modifier == FParams.Modifier && row.Reverse == FParams.Reverse)
            return row.Effect;
    return 0;
}

void TAnimationFX::SetEffect(int32_t v)
{
    if (FActive)
        return;
    // Out-of-range numbers are pulled in, so 0 becomes 1; a number with no row changes nothing.
    v = std::clamp<int32_t>(v, 1, AFXMaxEffect);
    for (const TAFXEffectRow &row : AFXEffectTable)
        if (row.Effect == v) {
            SetOperation(row.Operation);
            SetModifier(row.Modifier);
            SetReverse(row.Reverse);
            return;
        }
}

void TAnimationFX::Paint()
{
    BeginOwnPaint();
    TCanvas &canvas = TargetCanvas();
    const int W = Width(), H = Height();
    if (FSource->Empty()) {
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.Brush().SetColor(FParams.Color);
        canvas.FillRect(TRect{0, 0, W, H});
        return;
    }
    TBitmap &frame = *FFrameBitmap;
    const int fw = frame.Width(), fh = frame.Height();
    if (FStretch && !FMaintainAspectRatio) {
        canvas.StretchDraw(ClientRect(), frame);
    } else if (FStretch) {
        if (W == 0 || H == 0)
            return;
        // Example: a 200x100 frame in a 100x100 control gives rx 2 and ry 1. The height-first try
        // gives w 200, which is too wide, so w becomes 100 and h 50, drawn at left 0 and top 25.
        const double rx = double(fw) / W, ry = double(fh) / H;
        int64_t w, h;
        if (rx > ry) {
            h = H;
            w = Round(fw / ry);
            if (w > W) {
                w = Round(fw / rx);
                h = Round(fh / rx);
            }
        } else if (rx == 0) {
            w = W;
            h = H;
        } else {
            w = W;
            h = Round(fh / rx);
            if (h > H) {
                w = Round(fw / ry);
                h = Round(fh / ry);
            }
        }
        const int64_t left = (W - w) / 2, top = (H - h) / 2;
        canvas.StretchDraw(TRect{int(left), int(top), int(left + w), int(top + h)}, frame);
    } else if (FCenter) {
        // The sums are taken in 64 bits so that W + fw cannot overflow an int.
        canvas.CopyRect(
            TRect{(W - fw) / 2, (H - fh) / 2, int((int64_t(W) + fw) / 2), int((int64_t(H) + fh) / 2)},
            frame.Canvas(), TRect{0, 0, fw, fh});
    } else {
        // No scaling: the frame's top-left part, at the control's size, is copied.
        canvas.CopyRect(TRect{0, 0, W, H}, frame.Canvas(), TRect{0, 0, W, H});
    }
}

void TAnimationFX::RenderFrame()
{
    if (FSource->Empty())
        return;
    TBitmap &frame = *FFrameBitmap;
    frame.SetHeight(FSource->Height());
    frame.SetWidth(FSource->Width());
    TCanvas &canvas = frame.Canvas();
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(FParams.Color);
    FParams.FrameRect = TRect{0, 0, frame.Width(), frame.Height()};
    canvas.FillRect(FParams.FrameRect);
    // OnBeforeFrame fires after the background fill, so a handler can draw under the transition.
    DoBeforeFrame();
    if (FParams.Transparent)
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
    // A -1 left by InitOperationState is drawn as frame 0 when no step has advanced it.
    if (FParams.CurrentFrame < 0)
        FParams.CurrentFrame = 0;
    const TAFXOperationRow &row = AFXOperationTable[size_t(FOperation)];
    // The procedure gets a copy with Delta at least 1; changes it makes to the copy are dropped,
    // and only State carries over.
    TAFXFrameParams params = FParams;
    params.Delta = std::max<int32_t>(params.Delta, 1);
    const bool done = (FParams.Reverse ? row.Reverse : row.Forward)(*FSource, frame, params);
    const bool wasActive = FActive;
    // The run is stopped before OnAfterFrame and the repaint, and OnDone comes last. A frame drawn
    // while inactive, as from SetCurrentFrame, never ends a run or fires OnDone.
    if (done && wasActive)
        Stop();
    DoAfterFrame();
    Invalidate();
    if (done && wasActive)
        FinishRun();
}

void TAnimationFX::DoBeforeFrame()
{
    if (OnBeforeFrame)
        OnBeforeFrame(*this);
}

void TAnimationFX::DoAfterFrame()
{
    if (OnAfterFrame)
        OnAfterFrame(*this);
}

void TAnimationFX::Tick()
{
    // Summed in 64 bits and held at INT32_MAX, so a long run stops climbing instead of wrapping.
    const int64_t next = int64_t(FParams.CurrentFrame) + std::max<int32_t>(FSteps, 1);
    FParams.CurrentFrame = int32_t(std::min<int64_t>(next, INT32_MAX));
    RenderFrame();
    Invalidate();
}

void TAnimationFX::GuardedTick()
{
    // Only std::exception is caught here.
    try {
        Tick();
    } catch (const std::exception &e) {
        Stop();
        AFXShowMessage(QString::fromUtf8(e.what()));
    }
}

void TAnimationFX::ThreadStep()
{
    if (FInterval > 0)
        GuardedTick();
}

void TAnimationFX::Start()
{
    if (FActive)
        return;
    if (FNeedsInit)
        InitOperationState();
    // With an interval of 0 the run is marked active but idle; SetInterval starts the timer once
    // it gets a positive value.
    if (FThread)
        FThread->Resume();
    else if (FTimer && FInterval > 0)
        FTimer->start();
    FActive = true;
}

void TAnimationFX::Stop()
{
    if (!FActive)
        return;
    if (FThread)
        FThread->Suspend();
    else if (FTimer)
        FTimer->stop();
    FActive = false;
    Invalidate();
}

void TAnimationFX::InitOperationState()
{
    auto *bars = dynamic_cast<TAFXRandomBarsFXState *>(FState.get());
    if (bars && (FOperation == TAnimationOperation::aoRandomBars ||
                 FOperation == TAnimationOperation::aoTwinRandomBars)) {
        bars->Finalize(FParams);
        // Bars across a left or right sweep number the control's width, otherwise its height; the
        // twin form takes the larger side.
        if (FOperation == TAnimationOperation::aoRandomBars)
            bars->Count = FParams.Modifier == TAnimationModifier::amLeft ||
                                  FParams.Modifier == TAnimationModifier::amRight
                              ? Width()
                              : Height();
        else
            bars->Count = std::max(Height(), Width());
        bars->Initialize(FParams);
    } else {
        // Other operations restart from -1, so the first step with Steps 1 draws frame 0.
        FParams.CurrentFrame = -1;
    }
}

void TAnimationFX::FinishRun()
{
    // Marked before OnDone, so a handler that starts a new run begins from the start.
    FNeedsInit = true;
    if (OnDone)
        OnDone(*this);
}

void TAnimationFX::BitmapChanged()
{
    // Emptying the picture neither resizes nor repaints.
    if (FSource->Empty())
        return;
    if (FAutoSize)
        SetBounds(Left(), Top(), FSource->Width(), FSource->Height());
    Invalidate();
}
