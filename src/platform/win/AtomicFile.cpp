#include "platform/win/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<JxAtomicFileStepHook> g_stepHook{nullptr};
std::atomic<JxAtomicFileCommitObserver> g_commitObserver{nullptr};
std::atomic<bool> g_skipSync{false};

// fsync, unless a fuzz target has switched it off.
int AtomicSync(int fd) { return g_skipSync.load(std::memory_order_relaxed) ? 0 : fsync(fd); }

// False (errno set) when a test makes the step fail.
bool AtomicStep(const char* step) {
  JxAtomicFileStepHook hook = g_stepHook.load(std::memory_order_relaxed);
  int error = hook ? hook(step) : 0;
  if (error == 0) return true;
  errno = error;
  return false;
}

std::string AtomicFolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string AtomicNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part of a target's name its new files start with: cut so that the
// longest new name still fits the 255 bytes a name may have.
std::string AtomicTempPrefix(const std::string& name) { return name.substr(0, 200) + ".new"; }

bool AtomicAllDigits(const std::string& text, size_t from, size_t to) {
  if (from >= to) return false;
  for (size_t i = from; i < to; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// A new file of a save of the target with this name: "<name>.new<pid>.<6>",
// and the forms earlier versions left ("<name>.new<pid>", "<name>.tmp-<pid>").
bool AtomicIsTempOf(const std::string& entry, const std::string& name) {
  const std::string prefix = AtomicTempPrefix(name);
  if (entry.compare(0, prefix.size(), prefix) == 0) {
    size_t dot = entry.find('.', prefix.size());
    if (dot == std::string::npos) return AtomicAllDigits(entry, prefix.size(), entry.size());
    return AtomicAllDigits(entry, prefix.size(), dot) && entry.size() - dot == 7;
  }
  const std::string older = name + ".tmp-";
  return entry.compare(0, older.size(), older) == 0 && AtomicAllDigits(entry, older.size(), entry.size());
}

// Removes the new files of earlier saves that died: regular files nobody
// holds the lock of. Links and other kinds are left alone.
void AtomicRemoveStaleTemps(const std::string& folder, const std::string& name) {
  int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  DIR* dir = fdopendir(dup(dirFd));
  if (!dir) {
    close(dirFd);
    return;
  }
  while (dirent* entry = readdir(dir)) {
    std::string entryName = entry->d_name;
    if (!AtomicIsTempOf(entryName, name)) continue;
    int fd = openat(dirFd, entryName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held, there;
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dirFd, entryName.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == held.st_dev &&
        there.st_ino == held.st_ino)
      unlinkat(dirFd, entryName.c_str(), 0);
    close(fd);
  }
  closedir(dir);
  close(dirFd);
}

std::string AtomicRandomSuffix() {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6];
  size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno != EINTR) break;
    if (n > 0) got += static_cast<size_t>(n);
  }
  if (got < sizeof bytes) {  // no random source: time and address still differ between tries
    unsigned long long mix = static_cast<unsigned long long>(clock()) ^ reinterpret_cast<uintptr_t>(&got);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(mix >>= 5);
  }
  std::string suffix;
  for (unsigned char b : bytes) suffix += letters[b % (sizeof letters - 1)];
  return suffix;
}

void AtomicSyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    AtomicSync(fd);
    close(fd);
  }
}

bool AtomicCopyInto(JxAtomicFile& out, int from) {
  char chunk[65536];
  for (;;) {
    ssize_t n = read(from, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!out.Write(chunk, static_cast<size_t>(n))) return false;
  }
}

// Keeps the current target under the backup name: a second link to the same
// file, or a copy where the file system has no links. No target, no backup.
bool AtomicKeepBackup(const std::string& target, const std::string& backup) {
  if (unlink(backup.c_str()) != 0 && errno != ENOENT) return false;
  if (link(target.c_str(), backup.c_str()) == 0) return true;
  if (errno == ENOENT) return true;
  if (errno != EPERM && errno != EXDEV && errno != EMLINK && errno != EOPNOTSUPP && errno != ENOSYS) return false;
  int from = open(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return errno == ENOENT;
  struct stat st;
  JxAtomicFile copy;
  bool ok = fstat(from, &st) == 0 && copy.Begin(backup, static_cast<int>(st.st_mode & 07777)) &&
            AtomicCopyInto(copy, from) && copy.Commit();
  int saved = errno;
  close(from);
  errno = saved;
  return ok;
}

}  // namespace

void JxSetAtomicFileStepHook(JxAtomicFileStepHook hook) { g_stepHook.store(hook); }
void JxSetAtomicFileCommitObserver(JxAtomicFileCommitObserver observer) { g_commitObserver.store(observer); }

void JxSkipAtomicFileSyncForFuzzing() { g_skipSync.store(true); }

bool JxAtomicFile::Begin(const std::string& target, int newMode) {
  Abandon();
  if (target.empty()) {
    errno = ENOENT;
    return false;
  }
  const std::string folder = AtomicFolderOf(target);
  const std::string name = AtomicNameOf(target);
  AtomicRemoveStaleTemps(folder, name);
  mode_t mode = static_cast<mode_t>(newMode);
  struct stat st;
  const bool existed = stat(target.c_str(), &st) == 0;
  if (existed) mode = st.st_mode & 07777;
  const std::string stem = (target.find('/') == std::string::npos ? std::string() : folder + "/") +
                           AtomicTempPrefix(name) + std::to_string(static_cast<long>(getpid())) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temp = stem + AtomicRandomSuffix();
    int fd = AtomicStep("create") ? open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode) : -1;
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // Another save's clean-up may have taken the fresh file before the lock:
    // then it is gone or going, and a new name is tried.
    struct stat held, there;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &held) != 0 ||
        lstat(temp.c_str(), &there) != 0 || held.st_ino != there.st_ino || held.st_dev != there.st_dev) {
      close(fd);
      continue;
    }
    // An existing target's mode is kept exactly, whatever the umask says.
    if (existed && fchmod(fd, mode) != 0) {
      int saved = errno;
      close(fd);
      unlink(temp.c_str());
      errno = saved;
      return false;
    }
    fd_ = fd;
    target_ = target;
    temp_ = temp;
    return true;
  }
  errno = EEXIST;
  return false;
}

bool JxAtomicFile::Write(const void* data, size_t size) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  if (!AtomicStep("write")) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool JxAtomicFile::Commit(const std::string& backupPath) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  auto fail = [this] {
    int saved = errno;
    Abandon();
    errno = saved;
    return false;
  };
  if (!AtomicStep("fsync") || AtomicSync(fd_) != 0) return fail();
  if (!backupPath.empty() && (!AtomicStep("backup") || !AtomicKeepBackup(target_, backupPath))) return fail();
  if (!AtomicStep("rename") || rename(temp_.c_str(), target_.c_str()) != 0) return fail();
  // The lock goes only now, so that no clean-up takes the file before it is in place.
  close(fd_);
  fd_ = -1;
  temp_.clear();
  // The file is in place: a folder that cannot be synced does not undo that.
  AtomicStep("sync-folder");
  const std::string folder = AtomicFolderOf(target_);
  AtomicSyncFolder(folder);
  if (!backupPath.empty() && AtomicFolderOf(backupPath) != folder) AtomicSyncFolder(AtomicFolderOf(backupPath));
  if (JxAtomicFileCommitObserver observer = g_commitObserver.load(std::memory_order_relaxed))
    observer(target_.c_str());
  return true;
}

void JxAtomicFile::Abandon() {
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    temp_.clear();
  }
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
}

bool JxReplaceFile(const std::string& path, const std::string& content, int newMode, const std::string& backupPath) {
  JxAtomicFile file;
  return file.Begin(path, newMode) && file.Write(content.data(), content.size()) && file.Commit(backupPath);
}
