/*
 * Runs the timing loop of TAnimationFXThread on a std::jthread. While resumed, the loop sleeps
 * Interval milliseconds, queues Step onto the context object's thread through
 * QMetaObject::invokeMethod, and waits until that step has finished before sleeping again. The
 * loop and the queued lambda share TShared through a shared_ptr, so the flags outlive this object
 * for a step still in the queue. Suspend, Resume and SetInterval only change shared state and
 * notify; the loop checks Suspended again after each sleep.
 */
#include "animation/afx_thread.h"

#include <QMetaObject>
#include <QObject>

#include <chrono>

// Execute starts inside the member initializers and blocks at once, because TShared begins with
// Suspended true.
TAnimationFXThread::TAnimationFXThread(QObject *context, std::function<void()> step, uint32_t interval)
    : FShared(std::make_shared<TShared>()), FContext(context), FStep(std::move(step)), FInterval(interval),
      FThread([this](std::stop_token stop) { Execute(stop); })
{
}

TAnimationFXThread::~TAnimationFXThread()
{
    {
        std::lock_guard lock(FShared->Lock);
        // Stopped is set under the lock before the stop request, so a step the GUI thread picks up
        // after this point returns without calling Step.
        FShared->Stopped = true;
    }
    FThread.request_stop(); // wakes every wait of Execute
    if (FThread.joinable())
        FThread.join();
}

void TAnimationFXThread::Resume()
{
    {
        std::lock_guard lock(FShared->Lock);
        FShared->Suspended = false;
    }
    // Notified after the lock is released; this wakes the loop waiting for !Suspended.
    FShared->Wake.notify_all();
}

void TAnimationFXThread::Suspend()
{
    std::lock_guard lock(FShared->Lock);
    // No notify is needed: a sleeping loop sees the flag once its sleep ends and skips the step. A
    // step already queued still runs.
    FShared->Suspended = true;
}

bool TAnimationFXThread::Suspended() const
{
    std::lock_guard lock(FShared->Lock);
    return FShared->Suspended;
}

void TAnimationFXThread::SetInterval(uint32_t v)
{
    FInterval.store(v);
    // This wakes only the wait on a zero interval; a sleep in progress runs to its old timeout,
    // and the new value applies from the next sleep.
    FShared->Wake.notify_all();
}

void TAnimationFXThread::Execute(std::stop_token stop)
{
    TShared &s = *FShared;
    std::unique_lock lock(s.Lock);
    while (!stop.stop_requested()) {
        // wait returns false only when a stop was requested, which ends the thread.
        if (!s.Wake.wait(lock, stop, [&] { return !s.Suspended; }))
            return;
        const uint32_t interval = FInterval.load();
        if (interval == 0) {
            // A step would do nothing; rather than spin, wait for a new interval.
            s.Wake.wait(lock, stop, [&] { return FInterval.load() != 0 || s.Suspended; });
            continue;
        }
        // The predicate is always false, so notifications cannot cut the sleep short; only the
        // timeout or a stop request ends it.
        s.Wake.wait_for(lock, stop, std::chrono::milliseconds(interval), [] { return false; });
        if (stop.stop_requested())
            return;
        if (s.Suspended)
            continue;
        // Set while still locked, so the wait at the end cannot miss a step that finishes before
        // this thread relocks.
        s.StepPending = true;
        // Copies of the shared state and the step let the queued lambda run without touching this
        // object, which may be destroyed first.
        std::shared_ptr<TShared> shared = FShared;
        std::function<void()> step = FStep;
        // The lambda takes s.Lock on the GUI thread, so the lock is released before posting.
        lock.unlock();
        const bool posted = FContext && QMetaObject::invokeMethod(
                                            FContext,
                                            [shared, step] {
                                                {
                                                    std::lock_guard guard(shared->Lock);
                                                    if (shared->Stopped)
                                                        return;
                                                }
                                                // Whatever the step does, the thread must learn it ended.
                                                struct TDone
                                                {
                                                    TShared &S;
                                                    // Clearing in a destructor covers a step that throws
                                                    // as well as one that returns.
                                                    ~TDone()
                                                    {
                                                        {
                                                            std::lock_guard guard(S.Lock);
                                                            S.StepPending = false;
                                                        }
                                                        S.Wake.notify_all();
                                                    }
                                                } done{*shared};
                                                step();
                                            },
                                            Qt::QueuedConnection);
        lock.lock();
        // With no context or a failed post nothing would clear StepPending, so the loop ends
        // instead of waiting forever.
        if (!posted)
            return;
        // Waits for the step to finish; a stop request ends this wait too.
        if (!s.Wake.wait(lock, stop, [&] { return !s.StepPending; }))
            return;
    }
}
