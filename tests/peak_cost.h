#pragma once

// What a piece of work costs at most: run in a child process, the growth of its resident memory
// over what the process held before, and the time taken. Outside the sanitizers the child's
// address space is also capped at what it held plus the limit, so memory reserved without being
// touched counts too: an allocation past the cap fails there. Where such a failure would pass
// unseen (a library that goes on without the room it asked for), the cap can be left off and the
// growth of the address space itself looked at.

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLORA_PEAK_COST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLORA_PEAK_COST_SANITIZED 1
#endif
#endif

struct TPeakCost
{
    bool Finished = false; // the work returned in the child
    bool Outcome = false;  // what it returned
    int64_t PeakBytes = 0; // growth of the resident memory's high-water mark
    int64_t PeakReservedBytes = 0; // growth of the address space's high-water mark
    double Seconds = 0;
};

namespace peak_cost_detail {

// A field of /proc/self/status in bytes ("VmHWM", "VmSize").
inline int64_t StatusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

} // namespace peak_cost_detail

// One measuring child; timedOut when it sent nothing within timeoutSeconds, and was then killed.
template <class F>
TPeakCost MeasurePeakCostOnce(F &work, int64_t limitBytes, int timeoutSeconds, bool &timedOut, bool capped)
{
    TPeakCost cost;
    timedOut = false;
    int channel[2];
    if (pipe(channel) != 0)
        return cost;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const int64_t before = peak_cost_detail::StatusBytes("VmHWM:");
        const int64_t reservedBefore = peak_cost_detail::StatusBytes("VmPeak:");
#ifndef QUILLORA_PEAK_COST_SANITIZED
        const rlim_t cap = rlim_t(peak_cost_detail::StatusBytes("VmSize:") + limitBytes);
        const rlimit limit{cap, cap};
        if (capped)
            setrlimit(RLIMIT_AS, &limit);
#endif
        const auto start = std::chrono::steady_clock::now();
        bool outcome = false;
        try {
            outcome = work();
        } catch (...) {
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int64_t peak = peak_cost_detail::StatusBytes("VmHWM:") - before;
        const int64_t reserved = peak_cost_detail::StatusBytes("VmPeak:") - reservedBefore;
        const bool written = write(channel[1], &peak, sizeof peak) == sizeof peak &&
                             write(channel[1], &reserved, sizeof reserved) == sizeof reserved &&
                             write(channel[1], &seconds, sizeof seconds) == sizeof seconds &&
                             write(channel[1], &outcome, sizeof outcome) == sizeof outcome;
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    if (child > 0) {
        pollfd ready{channel[0], POLLIN, 0};
        if (poll(&ready, 1, timeoutSeconds * 1000) == 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            close(channel[0]);
            timedOut = true;
            return cost;
        }
    }
    const bool read = child > 0 && ::read(channel[0], &cost.PeakBytes, sizeof cost.PeakBytes) ==
                                       sizeof cost.PeakBytes &&
                      ::read(channel[0], &cost.PeakReservedBytes, sizeof cost.PeakReservedBytes) ==
                          sizeof cost.PeakReservedBytes &&
                      ::read(channel[0], &cost.Seconds, sizeof cost.Seconds) == sizeof cost.Seconds &&
                      ::read(channel[0], &cost.Outcome, sizeof cost.Outcome) == sizeof cost.Outcome;
    close(channel[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    cost.Finished = read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return cost;
}

// work returns a bool, handed back as Outcome.
//
// A child forked from a process whose other threads (the image library's conversion pool, once a
// large picture was converted) held a lock at the fork can block on that lock for ever; under a
// loaded parallel run that hung a whole test binary until the runner's time-out. Such a child is
// killed after a minute and the work measured once more in a new one. Work that is itself slow
// still fails: it is slow both times, and even a single run over a second fails the check.
template <class F> TPeakCost MeasurePeakCost(F &&work, int64_t limitBytes, bool capped = true)
{
    constexpr int TimeoutSeconds = 60;
    bool timedOut = false;
    TPeakCost cost = MeasurePeakCostOnce(work, limitBytes, TimeoutSeconds, timedOut, capped);
    if (timedOut)
        cost = MeasurePeakCostOnce(work, limitBytes, TimeoutSeconds, timedOut, capped);
    return cost;
}

// Hostile input must cost little: the work finished and returned true, grew the memory by less
// than limitBytes and took under a second (a bound far above the milliseconds it takes, so that
// only work that scales with what a file declares fails it).
inline void ExpectCheap(const TPeakCost &cost, int64_t limitBytes)
{
    EXPECT_TRUE(cost.Finished);
    EXPECT_TRUE(cost.Outcome);
    EXPECT_LT(cost.PeakBytes, limitBytes);
    EXPECT_LT(cost.Seconds, 1.0);
}
