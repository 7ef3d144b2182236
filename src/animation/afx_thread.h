#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QObject;

// Times the steps of a transition from a thread of its own: sleeps Interval milliseconds, hands
// Step to the GUI thread and waits until it ran, again and again while resumed. It never touches
// the control; Step does all drawing on the GUI thread.
//
// Every wait (suspended, sleeping, waiting for the step) also ends on a stop request, so
// destroying the thread joins at once, without running the GUI's events: a step still queued then
// finds the shared flag Stopped and does nothing.
class TAnimationFXThread
{
public:
    // Context lives on the GUI thread; Step runs there. Created suspended.
    TAnimationFXThread(QObject *context, std::function<void()> step, uint32_t interval);
    ~TAnimationFXThread();
    TAnimationFXThread(const TAnimationFXThread &) = delete;
    TAnimationFXThread &operator=(const TAnimationFXThread &) = delete;

    void Resume();
    void Suspend();
    bool Suspended() const;
    uint32_t Interval() const { return FInterval.load(); }
    void SetInterval(uint32_t v);
    uint64_t Handle() { return uint64_t(FThread.native_handle()); }

private:
    struct TShared
    {
        std::mutex Lock;
        std::condition_variable_any Wake;
        bool Suspended = true;
        bool StepPending = false;
        bool Stopped = false;
    };

    void Execute(std::stop_token stop);

    std::shared_ptr<TShared> FShared;
    QObject *FContext; // outlives the thread
    std::function<void()> FStep;
    std::atomic<uint32_t> FInterval;
    std::jthread FThread; // last: starts after everything above is set up
};
