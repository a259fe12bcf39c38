#pragma once
// The saved data as one file, dir/"prefs.json", replaced whole (a unique temp file beside it,
// fsync, rename, fsync of the folder), so a crash never tears it.
//
// One copy of the game at a time: the first holds an advisory lock on dir/"prefs.lock" (flock),
// which the kernel drops when that process ends however it ends, so a killed game never blocks
// the next. A copy that finds the lock taken may read but never writes. The stores of one
// process share its lock.
//
// A prefs.json that is a symbolic link stays one: the file it leads to is the one read and
// replaced (the temp file goes beside it), and what is set aside is set aside there.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/prefs/pref_medium.h"

namespace engine {

class PrefFile : public PrefMedium {
 public:
  // Creates dir when missing, takes the lock and, holding it, removes the temp files a write cut
  // short left behind.
  explicit PrefFile(std::filesystem::path dir);
  ~PrefFile() override;
  PrefFile(const PrefFile&) = delete;
  PrefFile& operator=(const PrefFile&) = delete;

  const std::filesystem::path& name() const override { return file_; }
  bool owned() const override { return owned_; }
  std::optional<std::string> read(std::string& reason) override;
  std::optional<std::string> keep_aside(bool copy, std::string& error) override;
  bool write(const std::string& text, std::string& reason, int& error) override;

  const std::filesystem::path& lock_file() const { return lock_file_; }

  struct Lock;

 private:
  void sweep_temps(const std::filesystem::path& folder, const std::string& base);

  std::filesystem::path dir_;
  std::filesystem::path file_;    // dir/prefs.json, as the player knows it
  std::filesystem::path target_;  // what is read and written: file_, or where its link leads
  std::filesystem::path lock_file_;
  std::shared_ptr<Lock> lock_;
  bool owned_ = true;
};

}  // namespace engine
