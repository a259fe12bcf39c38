#pragma once
// The window tests run their window under xvfb-run. Without it they skip, but where
// SIREN_REQUIRE_XVFB is set (CI sets it) they fail: a run without the tool cannot pass unseen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace support {

inline bool have_xvfb_run() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }
inline bool xvfb_required() {
  const char* v = std::getenv("SIREN_REQUIRE_XVFB");
  return v && *v && std::string_view(v) != "0";
}

}  // namespace support

// In a test body: goes on only with xvfb-run at hand.
#define SIREN_NEEDS_XVFB()                                                               \
  do {                                                                                   \
    if (support::have_xvfb_run()) break;                                                 \
    if (support::xvfb_required()) FAIL() << "xvfb-run is not installed (required here)"; \
    GTEST_SKIP() << "xvfb-run is not installed";                                         \
  } while (0)
