#include "platform/core/config.h"

#include <fstream>

#include "platform/core/log.h"

namespace engine {
namespace {
nlohmann::json& doc() {
  static nlohmann::json d = nlohmann::json::object();
  return d;
}
std::filesystem::path& file_path() {
  static std::filesystem::path p;
  return p;
}
}  // namespace

bool Config::load(const std::filesystem::path& file) {
  file_path() = file;
  std::ifstream in(file);
  if (!in) {
    log_error("config " + file.string() + " not found: using built-in defaults");
    doc() = nlohmann::json::object();
    return false;
  }
  auto parsed = nlohmann::json::parse(in, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    log_error("config " + file.string() + " is not a JSON object: using built-in defaults");
    doc() = nlohmann::json::object();
    return false;
  }
  doc() = std::move(parsed);
  return true;
}

void Config::set(nlohmann::json d) { doc() = d.is_object() ? std::move(d) : nlohmann::json::object(); }
const nlohmann::json& Config::get() { return doc(); }
const std::filesystem::path& Config::path() { return file_path(); }

}  // namespace engine
