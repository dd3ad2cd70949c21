#include <signal.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "cli/interrupt.hpp"

namespace tarnwick::cli {
namespace {

sigset_t InterruptSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

sigset_t previousMask;

}  // namespace

// The signals are blocked, so that one arriving during a tick stays pending
// until the wait takes it, instead of ending the program in mid-write.
InterruptWatch::InterruptWatch() {
  const sigset_t set = InterruptSignals();
  pthread_sigmask(SIG_BLOCK, &set, &previousMask);
}

InterruptWatch::~InterruptWatch() { pthread_sigmask(SIG_SETMASK, &previousMask, nullptr); }

bool InterruptWatch::WaitFor(int milliseconds) {
  const sigset_t set = InterruptSignals();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - Clock::now());
    if (left.count() <= 0) {
      // Time is up, but an interrupt that is already there still counts.
      const timespec zero{0, 0};
      return sigtimedwait(&set, nullptr, &zero) > 0;
    }
    timespec wait;
    wait.tv_sec = static_cast<time_t>(left.count() / 1000000000);
    wait.tv_nsec = static_cast<long>(left.count() % 1000000000);
    if (sigtimedwait(&set, nullptr, &wait) > 0) return true;
    if (errno == EAGAIN) return false;
    // EINTR: another signal; wait on for the time that is left.
  }
}

}  // namespace tarnwick::cli
