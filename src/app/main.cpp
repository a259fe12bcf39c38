#include "app/App.h"

#ifdef __EMSCRIPTEN__
#include <string>
#include <vector>

#include "platform/web/browser.h"

// In a page the command line is the address's parameters (?quality=low&window=844x390).
int main(int argc, char** argv) {
  if (!engine::web::Browser::present()) return siren::run_app(argc, argv);
  std::vector<std::string> args{argc > 0 ? argv[0] : "siren"};
  for (auto& a : engine::web::Browser::url_arguments()) args.push_back(std::move(a));
  std::vector<char*> ptrs;
  for (auto& a : args) ptrs.push_back(a.data());
  ptrs.push_back(nullptr);
  return siren::run_app(int(args.size()), ptrs.data());
}
#else
int main(int argc, char** argv) { return siren::run_app(argc, argv); }
#endif
