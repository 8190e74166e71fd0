// The cases of one deck shared between runs on several threads.
//
// Every run of the deck (the main run, worker 0, and its helpers) reads the
// whole deck and walks every case: the cards, the records and the checks of
// the geometry, which fix all the state a case hands to the next.  Only the
// spectral passes are shared: at a case that will be computed, a run claims
// it; the first run to claim a case computes it.  A helper computes into
// memory and hands the outputs of the case (from the claim to the end of the
// case) to the board; the main run, walking the cases in deck order, writes
// the outputs of the cases it computed itself and, for the others, the
// outputs their helper handed, so the files are those of one run.  The
// first computed case of the run (which sets up what the later ones share)
// is computed by every run and kept by the main run only.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "telvan/telvan.hpp"

namespace telvan {

// What a helper hands for one case.
struct CaseOutputs {
    bool abandoned = false;  // the helper stopped: the main run computes the case
    std::int32_t computed = 0;  // spectral passes
    std::string report, spreadsheet, scan;
    std::vector<CaseResult> cases;
    std::vector<Daily> days;
};

class CaseBoard {
public:
    // `records`: an upper bound of the number of card-17a records; `window`:
    // how many cases a helper may be ahead of the main run.
    CaseBoard(std::size_t records, std::int32_t window) : claims_(records + 2), window_(window) {
        for (auto& c : claims_) c.store(false, std::memory_order_relaxed);
    }

    // True for the first run that asks for case `index` (1-based).
    bool claim(std::int32_t index) {
        const auto i = static_cast<std::size_t>(index);
        if (i >= claims_.size()) return false;
        return !claims_[i].exchange(true, std::memory_order_acq_rel);
    }

    // A helper: waits until the case is near enough the main run's; false
    // when the board is stopped.
    bool waitForWindow(std::int32_t index) {
        std::unique_lock<std::mutex> lock(mutex_);
        helperMoved_.wait(lock, [&] { return stopped_ || index <= mainAt_ + window_; });
        return !stopped_;
    }

    void hand(std::int32_t index, CaseOutputs outputs) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            handed_[index] = std::move(outputs);
        }
        handedCase_.notify_all();
    }
    void abandon(std::int32_t index) {
        CaseOutputs outputs;
        outputs.abandoned = true;
        hand(index, std::move(outputs));
    }

    // The main run: the outputs of a case a helper claimed.
    CaseOutputs take(std::int32_t index) {
        std::unique_lock<std::mutex> lock(mutex_);
        handedCase_.wait(lock, [&] { return handed_.count(index) != 0; });
        CaseOutputs outputs = std::move(handed_[index]);
        handed_.erase(index);
        return outputs;
    }

    // The main run has walked case `index`.
    void mainAt(std::int32_t index) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            mainAt_ = index;
        }
        helperMoved_.notify_all();
    }

    // The main run ended (or failed): the helpers stop at their next case.
    void stop() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        helperMoved_.notify_all();
        stoppedFlag_.store(true, std::memory_order_release);
    }
    bool stopped() const { return stoppedFlag_.load(std::memory_order_acquire); }

private:
    std::vector<std::atomic<bool>> claims_;
    std::int32_t window_;
    std::mutex mutex_;
    std::condition_variable helperMoved_;
    std::condition_variable handedCase_;
    std::map<std::int32_t, CaseOutputs> handed_;
    std::int32_t mainAt_ = 0;
    bool stopped_ = false;
    std::atomic<bool> stoppedFlag_{false};
};

}  // namespace telvan
