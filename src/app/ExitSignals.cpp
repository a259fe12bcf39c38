/*
 * The handler only stores the signal's number, which the code polls through caught(); end() then
 * restores the default action and raises the same signal again.
 */
#include "app/ExitSignals.h"

#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace siren {
namespace {

volatile sig_atomic_t g_caught = 0;

void on_signal(int sig) { g_caught = sig; }

}  // namespace

void ExitSignals::install() {
  struct sigaction sa {};
  sa.sa_handler = on_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;  // the second one is not caught
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

int ExitSignals::caught() { return g_caught; }

const char* ExitSignals::name(int sig) {
  switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

void ExitSignals::end() {
  const int sig = g_caught;
  ::signal(sig, SIG_DFL);
  // Were the signal blocked in this thread, raise() would only leave it pending, so it is
  // unblocked first.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

}  // namespace siren
