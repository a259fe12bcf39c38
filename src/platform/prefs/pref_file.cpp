#include "platform/prefs/pref_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.json";
constexpr const char* kLockName = "prefs.lock";

std::string errno_text(int e) { return std::strerror(e); }

void report(const std::string& line) noexcept {
  try {
    log_error(line);
  } catch (...) {}
}

std::string utc_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Where a link at `file` leads, through every link on the way; `file` itself when it is none.
// A loop, or a link that cannot be read, is taken as the file itself: reading it fails, and it is
// the link that is then set aside.
fs::path follow_links(const fs::path& file) {
  fs::path p = file;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec)) || ec) return p;
    fs::path to = fs::read_symlink(p, ec);
    if (ec) return file;
    // Not normalised: "dir/../x" must go through dir as the kernel would.
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return file;
}

// Left behind when the process died in the middle of a write: the file's name, a dot and
// mkstemp's six.
bool is_stale_temp(const std::string& name, const std::string& base) {
  const std::string prefix = base + ".";
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c)) return false;
  }
  return true;
}

// Reads the whole file; nullopt with no reason when it is simply not there.
std::optional<std::string> read_file(const fs::path& file, std::string& reason) {
  // Only a regular file is opened at all: opening a FIFO blocks until something writes to it,
  // and a device may act on being opened. O_NONBLOCK covers a swap between the two checks.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) reason = errno_text(errno);
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    return std::nullopt;
  }
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) reason = errno_text(errno);
    return std::nullopt;
  }
  std::string text;
  if (::fstat(fd, &st) != 0) {
    reason = errno_text(errno);
  } else if (!S_ISREG(st.st_mode)) {
    reason = "not a regular file";
  } else {
    char buf[1 << 16];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        text.append(buf, std::size_t(n));
      } else if (n == 0) {
        break;
      } else if (errno != EINTR) {
        reason = errno_text(errno);
        break;
      }
    }
  }
  ::close(fd);
  if (!reason.empty()) return std::nullopt;
  return text;
}

// Removes the temp file unless it was renamed into place.
struct TempFile {
  std::string path;
  int fd = -1;
  bool renamed = false;
  ~TempFile() {
    if (fd >= 0) ::close(fd);
    if (!path.empty() && !renamed) ::unlink(path.c_str());
  }
};

}  // namespace

struct PrefFile::Lock {
  int fd = -1;
  ~Lock() {
    if (fd >= 0) ::close(fd);  // which drops the lock
  }
};

namespace {

// The locks this process holds, by the lock file's identity: a second store on the same folder
// (a test, a game started again in the same process) shares the first one's instead of finding
// it taken. flock() would refuse it, being per open file.
std::mutex g_locks_mutex;
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<PrefFile::Lock>> g_locks;

// The lock of `path`, shared or newly taken; empty with `taken` set when another process holds
// it, empty with `taken` clear when no lock can be had here at all (a folder that cannot be
// written, a file system without locks): such a game saves, or fails to and says so, as before.
std::shared_ptr<PrefFile::Lock> take_lock(const fs::path& path, bool& taken) {
  taken = false;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
  std::lock_guard<std::mutex> guard(g_locks_mutex);
  if (auto it = g_locks.find(id); it != g_locks.end())
    if (auto held = it->second.lock()) {
      ::close(fd);
      return held;
    }
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    taken = errno == EWOULDBLOCK;
    ::close(fd);
    return nullptr;
  }
  auto lock = std::make_shared<PrefFile::Lock>();
  lock->fd = fd;
  g_locks[id] = lock;
  return lock;
}

}  // namespace

PrefFile::PrefFile(fs::path dir) : dir_(dir.empty() ? fs::path(".") : std::move(dir)) {
  // Absolute, so a later change of the working folder cannot move the saves.
  std::error_code ec;
  if (fs::path abs = fs::absolute(dir_, ec); !ec) dir_ = abs;
  file_ = dir_ / kFileName;
  lock_file_ = dir_ / kLockName;
  fs::create_directories(dir_, ec);
  if (ec) report("prefs: cannot create folder " + dir_.string() + ": " + ec.message());
  target_ = follow_links(file_);

  bool taken = false;
  lock_ = take_lock(lock_file_, taken);
  owned_ = !taken;
  // The temp files of a copy still running are its own, not leftovers.
  if (!owned_) return;
  sweep_temps(dir_, kFileName);
  if (target_ != file_) sweep_temps(target_.parent_path(), target_.filename().string());
}

PrefFile::~PrefFile() = default;

void PrefFile::sweep_temps(const fs::path& folder, const std::string& base) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (is_stale_temp(it->path().filename().string(), base)) {
      std::error_code ignored;
      fs::remove(it->path(), ignored);
    }
  }
}

std::optional<std::string> PrefFile::read(std::string& reason) { return read_file(target_, reason); }

// Beside the file it keeps, under a fresh name; by copy or by rename.
std::optional<std::string> PrefFile::keep_aside(bool copy, std::string& err) {
  const std::string base = target_.filename().string() + ".corrupt-" + utc_stamp();
  for (int n = 0; n < 1000; ++n) {
    fs::path kept = target_.parent_path() / (n == 0 ? base : base + "-" + std::to_string(n));
    std::error_code ec;
    if (fs::exists(fs::symlink_status(kept, ec))) continue;
    if (copy) fs::copy_file(target_, kept, ec);
    else fs::rename(target_, kept, ec);
    if (!ec) return kept.string();
    if (ec == std::errc::file_exists) continue;
    err = ec.message();
    // A copy cut short (a full disk) is no copy.
    if (copy) fs::remove(kept, ec);
    return std::nullopt;
  }
  err = "too many kept copies";
  return std::nullopt;
}

bool PrefFile::write(const std::string& text, std::string& reason, int& error) {
  std::string pattern = target_.string() + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  TempFile tmp;
  tmp.fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (tmp.fd < 0) {
    error = errno;
    reason = "cannot create a temp file: " + errno_text(error);
    return false;
  }
  tmp.path = name.data();

  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(tmp.fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      reason = "cannot write the temp file: " + errno_text(error);
      return false;
    }
    p += n;
    left -= std::size_t(n);
  }
  if (::fsync(tmp.fd) != 0) {
    error = errno;
    reason = "cannot sync the temp file: " + errno_text(error);
    return false;
  }
  int fd = tmp.fd;
  tmp.fd = -1;
  if (::close(fd) != 0) {
    error = errno;
    reason = "cannot close the temp file: " + errno_text(error);
    return false;
  }
  if (::rename(tmp.path.c_str(), target_.c_str()) != 0) {
    error = errno;
    reason = "cannot rename the temp file: " + errno_text(error);
    return false;
  }
  tmp.renamed = true;

  // Without this the rename itself may not survive a power cut.
  const fs::path folder = target_.parent_path();
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) {
    error = errno;
    reason = "cannot open the folder to sync it: " + errno_text(error);
    return false;
  }
  int rc = ::fsync(dfd);
  int e = errno;
  ::close(dfd);
  // Some filesystems cannot sync a folder at all (EINVAL); failing every flush there would only
  // repeat the same error each frame.
  if (rc != 0 && e != EINVAL) {
    error = e;
    reason = "cannot sync the folder: " + errno_text(e);
    return false;
  }
  return true;
}

}  // namespace engine
