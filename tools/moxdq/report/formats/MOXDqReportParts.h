#pragma once
// A large report's writer lays its nodes in parts, each on one of a few threads beside the caller, and
// the caller hands the parts' bytes on in order: laying bytes into memory is most of a writer's time,
// and the parts need nothing of one another but where each starts. A small report is written on the
// caller alone (a thread costs more than it saves there).
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "MOXDqReport.h"

class MOXDqReportParts {
 public:
  // Threads beside the caller, whatever the report or who asks for it.
  static constexpr std::size_t kThreads = 3;
  // Parts laid but not yet handed on, at most: what a split holds in memory beyond the output.
  static constexpr std::size_t kAhead = 2 * kThreads;
  // Below this many nodes a report is written in one part.
  static constexpr int kLeastNodes = 4096;
  // About what a part weighs: a node counts as this many checks.
  static constexpr long long kNodeWeight = 16;
  static constexpr long long kPartWeight = 16 * 1024;

  // The nodes where parts start, ascending, from 0, then the node count: {0, count} for one part.
  // A part ends once it holds kPartWeight of nodes and checks, so that its bytes stay a few MB however
  // many checks a node has.
  static std::vector<int> Cuts(const MOXDqReport& iReport) {
    const std::vector<MOXDqReport::Node>& nodes = iReport.Nodes();
    const int count = static_cast<int>(nodes.size());
    std::vector<int> cuts{0};
    if (count >= kLeastNodes) {
      long long weight = 0;
      for (int node = 0; node < count; ++node) {
        if (weight >= kPartWeight) {
          cuts.push_back(node);
          weight = 0;
        }
        weight += kNodeWeight + (nodes[node].endCheck - nodes[node].firstCheck);
      }
    }
    if (count > 0) cuts.push_back(count);
    return cuts;
  }

  // iLay(part) lays part 0 <= part < iParts (on any thread), iHand(laid) hands it on (on the caller's,
  // in order). An exception from either comes out here, once the threads are stopped. When no thread
  // can be started, everything runs on the caller.
  template <typename Lay, typename Hand>
  static void Run(std::size_t iParts, Lay&& iLay, Hand&& iHand) {
    using Laid = std::invoke_result_t<Lay&, std::size_t>;
    struct Slot {
      std::optional<Laid> laid;
      std::exception_ptr failure;
      bool done = false;
    };
    struct Shared {
      std::mutex mutex;
      std::condition_variable changed;
      std::vector<Slot> slots;
      std::size_t next = 0;    // the next part to lay
      std::size_t handed = 0;  // parts handed on
      bool stop = false;
    } shared;
    shared.slots.resize(iParts);
    const auto work = [&] {
      std::unique_lock lock(shared.mutex);
      for (;;) {
        shared.changed.wait(lock, [&] { return shared.stop || shared.next >= iParts || shared.next < shared.handed + kAhead; });
        if (shared.stop || shared.next >= iParts) return;
        const std::size_t part = shared.next++;
        lock.unlock();
        std::optional<Laid> laid;
        std::exception_ptr failure;
        try {
          laid.emplace(iLay(part));
        } catch (...) {
          failure = std::current_exception();
        }
        lock.lock();
        shared.slots[part].laid = std::move(laid);
        shared.slots[part].failure = failure;
        shared.slots[part].done = true;
        shared.changed.notify_all();
      }
    };
    struct Threads {
      Shared& shared;
      std::vector<std::thread> running;
      ~Threads() {
        {
          const std::lock_guard lock(shared.mutex);
          shared.stop = true;
        }
        shared.changed.notify_all();
        for (std::thread& thread : running) thread.join();
      }
    } threads{shared, {}};
    try {
      for (std::size_t t = 0; t < kThreads && t + 1 < iParts; ++t) threads.running.emplace_back(work);
    } catch (const std::system_error&) {
      // as many as could be started; none: the caller lays them all
    }
    for (std::size_t part = 0; part < iParts; ++part) {
      if (threads.running.empty()) {
        iHand(iLay(part));
        continue;
      }
      Slot slot;
      {
        std::unique_lock lock(shared.mutex);
        shared.changed.wait(lock, [&] { return shared.slots[part].done; });
        slot = std::move(shared.slots[part]);
        shared.handed = part + 1;
      }
      shared.changed.notify_all();
      if (slot.failure) std::rethrow_exception(slot.failure);
      iHand(std::move(*slot.laid));
    }
  }
};
