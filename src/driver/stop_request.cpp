/*
 * Routes the stop signals to one StopRequest through a process-wide atomic pointer. The
 * constructor claims the pointer before it installs the handlers, and the destructor restores the
 * previous handlers before it releases the pointer.
 */
#include "driver/stop_request.hpp"

#include <stdexcept>

namespace telvan {

namespace {

constexpr int kStopSignals[4] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

// A handler reaches no object but through this: signals come to the
// process, not to a run.
std::atomic<StopRequest*> gHandledRequest{nullptr};

extern "C" void onStopSignal(int signal) {
    if (StopRequest* request = gHandledRequest.load(std::memory_order_relaxed)) request->request(signal);
}

}  // namespace

StopSignalHandlers::StopSignalHandlers(StopRequest& request) {
    StopRequest* none = nullptr;
    // The exchange succeeds only from null. A second instance throws before it touches any
    // handler, and since its destructor then does not run, the first one stays installed.
    if (!gHandledRequest.compare_exchange_strong(none, &request)) {
        throw std::logic_error("stop signal handlers are already installed");
    }
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 4; ++i) sigaction(kStopSignals[i], &action, &previous_[i]);
}

StopSignalHandlers::~StopSignalHandlers() {
    for (int i = 0; i < 4; ++i) sigaction(kStopSignals[i], &previous_[i], nullptr);
    gHandledRequest.store(nullptr);
}

std::string signalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        case SIGXFSZ: return "SIGXFSZ";
        default: return "signal " + std::to_string(signal);
    }
}

}  // namespace telvan
