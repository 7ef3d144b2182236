#pragma once

#include <functional>

class TPictorIO;

// Percentages 0..100 while a reader or writer works, and 100 at the end.
using TIOProgressEvent = std::function<void(TPictorIO *Sender, int Percent)>;

// What every reader and writer is handed besides the stream, the image and the parameters: whom to
// report progress to, and the flag that stops it. A codec sets Abort() on failure or cancellation
// and returns; it never reports a failure as success.
struct TIOProgressRecord
{
    TIOProgressEvent OnProgress;
    TPictorIO *Sender = nullptr;
    double Per1 = 0; // percentage per row (or per unit of work), set by the codec
    bool *Aborting = nullptr;

    bool IsAborting() const { return Aborting && *Aborting; }
    void Abort() const
    {
        if (Aborting)
            *Aborting = true;
    }
    void Report(int percent) const
    {
        if (OnProgress)
            OnProgress(Sender, percent);
    }
    // Per1 = 100 / units; ReportUnits(n) then reports Trunc(n * Per1).
    void SetUnits(double units) { Per1 = units > 0 ? 100.0 / units : 0; }
    void ReportUnits(double done) const { Report(static_cast<int>(done * Per1)); }
};
