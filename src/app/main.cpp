#include "app/App.h"
#include "app/ExitSignals.h"

int main(int argc, char** argv) {
  const int rc = siren::run_app(argc, argv);
  // A signal after the last frame: the game has written its data on the way out.
  if (siren::ExitSignals::caught()) siren::ExitSignals::end();
  return rc;
}
