#pragma once

#include "animation/afx_types.h"
#include "platform/bitmap.h"
#include "platform/graphic_control.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class QTimer;
class TAFXState;
class TAnimationFXThread;

// How the control shows a message box (a picture that does not load, a step that failed). The
// GUI installs its own; without one the text goes to the log.
using TAFXMessageHook = std::function<void(const QString &)>;
void SetAFXMessageHook(TAFXMessageHook hook);
void AFXShowMessage(const QString &text);

// A windowless control that turns its source picture into a run of frames by a transition: a
// timer (or a timing thread) advances CurrentFrame by Steps, the operation's effect procedure
// draws that frame into FrameBitmap, and the events fire; the frame that reports itself the last
// stops the run and OnDone follows. All drawing and every event happen on the GUI thread.
class TAnimationFX : public TGraphicControl
{
public:
    TAnimationFX();
    ~TAnimationFX() override;

    bool Active() const { return FActive; }
    void SetActive(bool v);
    const QStringList &About() const { return FAbout; }
    void SetAbout(const QStringList &) {} // informational only
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    // The source picture. (TGraphicControl::Bitmap, the control's own paint surface, is hidden
    // by it here; reach it through a TGraphicControl reference.)
    TBitmap &Bitmap() { return *FSource; }
    void SetBitmap(const TBitmap &picture);
    QString ImageFile() const { return FImageFile; }
    void SetImageFile(const QString &fileName);
    TBitmap &FrameBitmap() { return *FFrameBitmap; }
    bool Center() const { return FCenter; }
    void SetCenter(bool v);
    TColor Color() const { return FParams.Color; }
    void SetColor(TColor v);
    TColor TransparentColor() const { return FParams.TransparentColor; }
    void SetTransparentColor(TColor v);
    bool Transparent() const { return FParams.Transparent; }
    void SetTransparent(bool v);
    TPositiveInteger Delta() const { return FParams.Delta; }
    void SetDelta(TPositiveInteger v) { FParams.Delta = v; }
    TAnimationModifier Modifier() const { return FParams.Modifier; }
    void SetModifier(TAnimationModifier v);
    bool Reverse() const { return FParams.Reverse; }
    void SetReverse(bool v);
    TRGBOrder RGBOrder() const { return FParams.RGBOrder; }
    void SetRGBOrder(TRGBOrder v);
    int32_t CurrentFrame() const { return FParams.CurrentFrame; }
    void SetCurrentFrame(int32_t v);
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t v);
    bool MaintainAspectRatio() const { return FMaintainAspectRatio; }
    void SetMaintainAspectRatio(bool v);
    TAnimationOperation Operation() const { return FOperation; }
    void SetOperation(TAnimationOperation v);
    TPositiveInteger Steps() const { return FSteps; }
    void SetSteps(TPositiveInteger v) { FSteps = v; }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool v);
    bool UseThread() const { return FUseThread; }
    void SetUseThread(bool v);
    uint64_t ThreadHandle() const { return FThreadHandle; }
    int32_t Effect() const;
    void SetEffect(int32_t v);
    bool NeedsInit() const { return FNeedsInit; }
    TAFXState *State() const { return FParams.State; }
    // While the owner loads from form data, ImageFile only stores the name.
    void SetLoading(bool v) { FLoading = v; }

    std::function<void(TAnimationFX &)> OnDone;
    std::function<void(TAnimationFX &)> OnBeforeFrame;
    std::function<void(TAnimationFX &)> OnAfterFrame;

    void Paint() override;
    virtual void RenderFrame();
    virtual void DoBeforeFrame();
    virtual void DoAfterFrame();
    // One step of a run: the next frame, drawn and shown.
    void Tick();

private:
    void Start();
    void Stop();
    void InitOperationState();
    void FinishRun();
    void BitmapChanged();
    // A step from the timer or the thread; a failure ends the run and is shown, never thrown
    // into the event loop.
    void GuardedTick();
    void ThreadStep();
    void MakeTimer();

    bool FActive = false;
    QStringList FAbout;
    bool FAutoSize = true;
    std::unique_ptr<TBitmap> FSource;
    QString FImageFile;
    std::unique_ptr<TBitmap> FFrameBitmap;
    bool FCenter = false;
    TAFXFrameParams FParams;
    std::unique_ptr<TAFXState> FState; // owns FParams.State
    uint32_t FInterval = 100;
    bool FMaintainAspectRatio = true;
    TAnimationOperation FOperation = TAnimationOperation::aoMarquee;
    TPositiveInteger FSteps = 1;
    bool FStretch = false;
    std::unique_ptr<QObject> FContext; // where the thread's steps are delivered
    std::unique_ptr<QTimer> FTimer;
    std::unique_ptr<TAnimationFXThread> FThread;
    bool FUseThread = false;
    uint64_t FThreadHandle = 0;
    bool FNeedsInit = true;
    bool FLoading = false;
};
