/*
 * Keeps a folder of the in-memory file system in step with the browser's IndexedDB through
 * Emscripten's IDBFS. Mounting starts an asynchronous read-back, and a copy asked for before it
 * ends is only remembered. Later copies run one at a time, started by a watched store's writes or
 * by the page being hidden. The C++ side forwards to JavaScript functions that share one object on
 * the module, and itself keeps just the callback that runs before the page is hidden.
 */
#include "platform/web/save_folder.h"

#include <emscripten.h>

#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"

namespace {

// The state lives on the page's module (Module.sirenSaves), where the browser's callbacks
// reach it.
// clang-format off
EM_JS(void, siren_saves_mount, (const char* dir), {
  const saves = Module.sirenSaves = { path: UTF8ToString(dir), loaded: false, busy: false, again: false, problem: "" };
  // The words a player reads; a full store says what a full disk says.
  const why = (err) => {
    if (err && err.name === 'QuotaExceededError') return 'No space left on device';
    const name = err && (err.name || err.message || err.code || err.errno);
    return "the browser's storage failed" + (name ? ' (' + name + ')' : "");
  };
  const err_log = (line) => { if (typeof console !== 'undefined') console.error(line); };
  saves.sync = () => {
    // Copying before the read-back is done would wipe the saves it has not brought in yet.
    if (!saves.loaded || saves.busy) { saves.again = true; return; }
    if (saves.unmounted) return;
    saves.busy = true;
    FS.syncfs(false, (err) => {
      saves.busy = false;
      saves.problem = err ? why(err) : "";
      if (err) err_log('web: cannot copy the saved data to the browser storage: ' + saves.problem);
      if (saves.again) { saves.again = false; saves.sync(); }
    });
  };
  try {
    // The mount point has to exist before IDBFS can be mounted on it.
    FS.mkdirTree(saves.path);
    FS.mount(IDBFS, {}, saves.path);
  } catch (err) {
    // Loaded is set although nothing was read, so a game waiting for the read-back still starts.
    // Later syncs return early and leave the problem text as it is.
    saves.unmounted = true;
    saves.loaded = true;
    saves.problem = why(err);
    err_log('web: no browser storage for the saved data: ' + saves.problem);
    return;
  }
  FS.syncfs(true, (err) => {
    saves.loaded = true;
    if (err) {
      // A failed read-back counts as loaded too; the text stays until a later copy ends and
      // replaces or clears it.
      saves.problem = why(err);
      err_log('web: cannot read the saved data back: ' + saves.problem);
    }
    if (saves.again) { saves.again = false; saves.sync(); }
  });
  const leave = () => {
    if (Module._siren_saves_before_hide) {
      // An exception from the game's write is caught so that the copy below still runs.
      try {
        Module._siren_saves_before_hide();
      } catch (err) {
        err_log('web: the unsaved data could not be written before the page was hidden: ' + err);
      }
    }
    saves.sync();
  };
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') leave(); });
  window.addEventListener('pagehide', leave);
});

// Before any mount the answer is 1, as there is no read-back to wait for.
EM_JS(int, siren_saves_loaded, (), {
  return (!Module.sirenSaves || Module.sirenSaves.loaded) ? 1 : 0;
});

// The added slash keeps siblings out: with "/saves" mounted, "/saves/a" is covered and "/saves2/a"
// is not. The comparison is plain text, so callers normalize both paths first.
EM_JS(int, siren_saves_covers, (const char* file), {
  const saves = Module.sirenSaves;
  if (!saves) return 0;
  const f = UTF8ToString(file);
  return (f === saves.path || f.startsWith(saves.path + '/')) ? 1 : 0;
});

EM_JS(void, siren_saves_sync, (), {
  if (Module.sirenSaves) Module.sirenSaves.sync();
});

// Writes the problem to `out` when it fits; returns the bytes it needs with the zero.
EM_JS(int, siren_saves_problem, (char* out, int size), {
  const text = Module.sirenSaves ? Module.sirenSaves.problem : "";
  const need = lengthBytesUTF8(text) + 1;
  if (need <= size) stringToUTF8(text, out, size);
  return need;
});
// clang-format on

std::function<void()>& before_hide() {
  // Empty until set_before_hide() fills it, which the exported function below checks before
  // calling.
  static std::function<void()> write;
  return write;
}

}  // namespace

// C linkage gives the plain name the page's script looks up with a leading underscore, and the
// keep-alive mark stops the linker dropping a function no C++ code calls.
extern "C" EMSCRIPTEN_KEEPALIVE void siren_saves_before_hide() {
  if (before_hide()) before_hide()();
}

namespace engine::web {

void SaveFolder::set_before_hide(std::function<void()> write) { before_hide() = std::move(write); }

void SaveFolder::mount(const std::filesystem::path& dir) { siren_saves_mount(dir.lexically_normal().string().c_str()); }

bool SaveFolder::loaded() { return siren_saves_loaded() != 0; }

bool SaveFolder::covers(const std::filesystem::path& file) {
  return siren_saves_covers(file.lexically_normal().string().c_str()) != 0;
}

void SaveFolder::sync() { siren_saves_sync(); }

// The folder is tested once, here, so call this after mount(): before it covers() is false and the
// store stays unwatched.
void SaveFolder::watch(PrefStore& store) {
  if (store.file().empty() || !covers(store.file())) return;
  store.set_after_write([] { SaveFolder::sync(); });
}

// The first call passes size 0, so nothing is written and the needed size comes back. "No space
// left on device" needs 24 bytes, 23 letters and the zero that pop_back() removes.
std::string SaveFolder::problem() {
  std::string text(std::size_t(siren_saves_problem(nullptr, 0)), '\0');
  siren_saves_problem(text.data(), int(text.size()));
  text.pop_back();
  return text;
}

}  // namespace engine::web
