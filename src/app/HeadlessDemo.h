#pragma once
#include <string>

namespace siren {

class Session;

// Without a display: career level 1 played by the autopilot until the level ends.
// Until the play scene exists it lists the registered scenes. Returns the exit code.
int run_headless_demo(Session& session, const std::string& scene);

}  // namespace siren
