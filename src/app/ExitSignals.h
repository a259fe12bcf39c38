#pragma once
// SIGINT, SIGTERM and SIGHUP end the game as they always did, once the frame in progress has
// ended and the saved data is written (the session sees caught() at the end of the frame). A
// second one ends it at once, should the frames have stopped.
namespace siren {

class ExitSignals {
 public:
  static void install();
  static int caught();               // the signal waiting, 0 for none
  static const char* name(int sig);  // "SIGTERM"
  // Ends the process by the caught signal, with its default action, as if never caught.
  [[noreturn]] static void end();
};

}  // namespace siren
