#pragma once

namespace siren {

// Parses the command line and runs the chosen mode; returns the process exit code.
int run_app(int argc, char** argv);

}  // namespace siren
