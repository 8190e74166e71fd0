// The cases of one deck shared between runs on several threads.
//
// Every run of the deck (the main run, worker 0, and its helpers 1 to N-1)
// reads the whole deck and walks every case: the cards, the records and the
// checks of the geometry, which fix all the state a case hands to the next.
// Only the spectral passes are shared, by blocks of kBlock records dealt in
// turns: the main run's turns are its own; a helper's turn goes to the first
// run whose walk finds it free (a helper done early takes the turn of one
// that lags, the main run takes a block no helper has started), so a slow or
// descheduled thread holds up only the block it has started.  A helper
// computes into memory and hands the outputs of the case (from the point
// where the walk decides to compute it to the end of the case) to the board;
// the main run, walking the cases in deck order, computes the blocks it
// finds free and writes, for the others, what their helper handed, so the
// files are those of one run.  The first computed case of the run (which
// sets up what the later ones share) is computed by every run and kept by
// the main run only.  A helper that stops (a failure) hands nothing more;
// the main run computes its cases itself.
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
    // `workers`: the main run and its helpers; `window`: how many records a
    // helper may be ahead of the main run.
    CaseBoard(int workers, std::int32_t window) : workers_(workers), window_(window), retired_(static_cast<std::size_t>(workers), false) {}

    int workers() const { return workers_; }
    static constexpr std::int32_t kBlock = 8;
    // The worker whose turn the block of record `index` is.
    int turn(std::int32_t index) const { return static_cast<int>((index / kBlock) % workers_); }

    // The main run at a record (1-based) that it will compute: true when the
    // main run computes it (its block was free, or is the main run's).
    bool mainComputes(std::int32_t index) {
        const std::lock_guard<std::mutex> lock(mutex_);
        int& c = claimant(index);
        if (c < 0) c = 0;
        return c == 0;
    }

    // A helper at a record it could compute: true when it computes it.  A
    // free block of a helper's turn is claimed once the main run is near
    // enough (the window bounds what helpers hold in memory); false for the
    // main run's turns, when another run holds the block or the board is
    // stopped.  (Helpers that also took the main run's turns ran ahead of it
    // and left it waiting: two threads were slower than one.)
    bool helperComputes(std::int32_t index, int worker) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (claimant(index) >= 0) return claimant(index) == worker;
        if (turn(index) == 0) return false;  // the main run's turn: it is never late for it
        if (!stopped_ && index > mainAt_ + window_) {
            ++waitingHelpers_;
            helperMoved_.wait(lock, [&] { return stopped_ || index <= mainAt_ + window_; });
            --waitingHelpers_;
        }
        if (stopped_) return false;
        int& c = claimant(index);
        if (c < 0) c = worker;
        return c == worker;
    }

    void hand(std::int32_t index, CaseOutputs outputs) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            handed_[index] = std::move(outputs);
        }
        handedCase_.notify_all();
    }

    // A helper that ends (at the end of the deck, or on a failure) hands nothing more.
    void retire(int worker) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            retired_[static_cast<std::size_t>(worker)] = true;
        }
        handedCase_.notify_all();
    }

    // The main run: the outputs of a record another worker computes; marked
    // abandoned when that worker ended without handing them.
    CaseOutputs take(std::int32_t index) {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto worker = static_cast<std::size_t>(claimant(index));
        handedCase_.wait(lock, [&] { return handed_.count(index) != 0 || retired_[worker]; });
        const auto found = handed_.find(index);
        if (found == handed_.end()) {
            CaseOutputs none;
            none.abandoned = true;
            return none;
        }
        CaseOutputs outputs = std::move(found->second);
        handed_.erase(found);
        return outputs;
    }

    // The main run has walked record `index`.
    // Waiting helpers are woken once a block, not at every record: waking
    // every helper at every record of the main run cost more than the
    // cases the helpers computed.  A helper waits only before it claims a
    // block beyond the window, holding nothing the main run waits for.
    void mainAt(std::int32_t index) {
        bool wake = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            mainAt_ = index;
            wake = waitingHelpers_ > 0 && index % kBlock == 0;
        }
        if (wake) helperMoved_.notify_all();
    }

    // The main run ended (or failed): the helpers stop at their next record.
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
    // The run that computes the block of record `index`; -1 while free.
    // Called with the mutex held.
    int& claimant(std::int32_t index) {
        const auto block = static_cast<std::size_t>(index / kBlock);
        if (block >= claimants_.size()) claimants_.resize(block + 1 + claimants_.size() / 2, -1);
        return claimants_[block];
    }

    int workers_;
    std::int32_t window_;
    std::mutex mutex_;
    std::condition_variable helperMoved_;
    std::condition_variable handedCase_;
    std::map<std::int32_t, CaseOutputs> handed_;
    std::vector<int> claimants_;
    std::vector<bool> retired_;
    std::int32_t mainAt_ = 0;
    int waitingHelpers_ = 0;
    bool stopped_ = false;
    std::atomic<bool> stoppedFlag_{false};
};

}  // namespace telvan
