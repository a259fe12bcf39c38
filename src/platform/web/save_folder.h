#pragma once
// The saved data in a browser: the data folder lives in memory, with the browser's lasting
// store (IndexedDB) mounted on it. What was saved before is read back before the game starts;
// each save the preference store writes is copied to the lasting store, and so is the folder
// whenever the page is hidden or left, so closing the tab or reloading loses nothing.
#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class PrefStore;
}

namespace engine::web {

class SaveFolder {
 public:
  // Mounts the lasting store on `dir` (made when missing) and starts reading it back. Once per
  // page; a folder that cannot be mounted stays in memory and problem() says so.
  static void mount(const std::filesystem::path& dir);
  // Whether the read-back has finished (or failed): the saved data may be read from then on.
  static bool loaded();
  // Whether `file` lies in the folder mount() was given (mounted or, failing that, in memory).
  static bool covers(const std::filesystem::path& file);
  // Copies the folder to the lasting store; one asked while another runs follows it.
  static void sync();
  // Runs when the page is hidden or left, before the folder is copied: the game writes there
  // what it has not saved yet (its saves wait a moment to be batched).
  static void set_before_hide(std::function<void()> write);
  // Makes every save of `store` reach the lasting store, when its file lies in the folder.
  static void watch(PrefStore& store);
  // Why the lasting store failed, in a few words for the player ("No space left on device",
  // as a full disk says); empty while it works.
  static std::string problem();
};

}  // namespace engine::web
