#include "app/App.h"
#include "app/ExitSignals.h"

#ifdef __EMSCRIPTEN__
#include <string>
#include <vector>

#include "platform/web/browser.h"
#endif

namespace {

int run(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  // In a page the command line is the address's parameters (?quality=low&window=844x390).
  if (engine::web::Browser::present()) {
    std::vector<std::string> args{argc > 0 ? argv[0] : "siren"};
    for (auto& a : engine::web::Browser::url_arguments()) args.push_back(std::move(a));
    std::vector<char*> ptrs;
    for (auto& a : args) ptrs.push_back(a.data());
    ptrs.push_back(nullptr);
    return siren::run_app(int(args.size()), ptrs.data());
  }
#endif
  return siren::run_app(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  const int rc = run(argc, argv);
  // A signal after the last frame: the game has written its data on the way out.
  if (siren::ExitSignals::caught()) siren::ExitSignals::end();
  return rc;
}
