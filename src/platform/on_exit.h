#pragma once

#include <utility>

// Runs a function when the scope ends, also when an exception leaves it: the way a value changed
// for a while is given back on every path.
template <class F> class TOnExit
{
public:
    explicit TOnExit(F f) : FRun(std::move(f)) {}
    ~TOnExit() { FRun(); }
    TOnExit(const TOnExit &) = delete;
    TOnExit &operator=(const TOnExit &) = delete;

private:
    F FRun;
};
