// Stopping a run from outside: SIGINT, SIGTERM, SIGHUP and SIGXFSZ (or a
// caller of the engine) ask the run to stop; the run looks at the request
// at its safe points (between cases, and between the time steps of a
// monthly-average day), writes what it has buffered and the stop marker
// to every open output file, and ends with 128 + the signal number.
#pragma once

#include <atomic>
#include <csignal>
#include <string>

namespace telvan {

class StopRequest {
public:
    // 0: go on; otherwise the signal that asked the run to stop.
    int signal() const { return signal_.load(std::memory_order_relaxed); }
    // The first request is kept.  Lock-free, so a signal handler and any
    // thread may call it.
    void request(int signal) {
        int none = 0;
        signal_.compare_exchange_strong(none, signal, std::memory_order_relaxed);
    }
    // Withdraws the request (a process that runs again after a stop).
    void clear() { signal_.store(0, std::memory_order_relaxed); }

private:
    static_assert(std::atomic<int>::is_always_lock_free, "the handlers need a lock-free flag");
    std::atomic<int> signal_{0};
};

// While alive, SIGINT, SIGTERM, SIGHUP and SIGXFSZ set `request` instead of
// ending the process (the handler does nothing else); a write beyond the
// file-size limit then fails with "File too large".  Interrupted system
// calls are restarted.  The previous handlers come back on destruction.
// One at a time per process.
class StopSignalHandlers {
public:
    explicit StopSignalHandlers(StopRequest& request);
    ~StopSignalHandlers();
    StopSignalHandlers(const StopSignalHandlers&) = delete;
    StopSignalHandlers& operator=(const StopSignalHandlers&) = delete;

private:
    struct sigaction previous_[4];
};

// "SIGTERM" and so on; "signal N" for the others.
std::string signalName(int signal);

// The exit status of a run stopped by `signal`.
inline int stoppedExitStatus(int signal) { return 128 + signal; }

}  // namespace telvan
