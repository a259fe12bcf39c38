#pragma once
// Where the preference store keeps its saved text: a file on disk here (PrefFile); a browser's
// storage would be another medium behind the same few calls. The store owns the format and
// decides when to write; a medium only holds one text and replaces it whole.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class PrefMedium {
 public:
  virtual ~PrefMedium() = default;

  // The saved data's name for log lines and the player ("/home/x/.local/share/siren-city/prefs.json").
  virtual const std::filesystem::path& name() const = 0;
  // False while another copy of the game holds the same saved data: this one must not write,
  // set anything aside or sweep anything up.
  virtual bool owned() const = 0;
  // The whole saved text; nullopt with `reason` empty when there is none yet (a fresh install).
  virtual std::optional<std::string> read(std::string& reason) = 0;
  // Keeps the saved text under a new name of its own, copied (the original stays until a good
  // write replaces it) or moved; that name, or nullopt with `error`.
  virtual std::optional<std::string> keep_aside(bool copy, std::string& error) = 0;
  // Replaces the saved text whole, or leaves it as it was: false with a reason in a few words
  // and the errno behind it (0 when none).
  virtual bool write(const std::string& text, std::string& reason, int& error) = 0;
};

}  // namespace engine
