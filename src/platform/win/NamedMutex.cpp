// Named mutexes across processes. Each name has one lock file in the run
// folder; open-file-description locks on it (which belong to the descriptor,
// not the process, and are dropped by the kernel when a process dies) say:
//   byte 0  read-locked by every process that holds the mutex open; a
//           process that gets it write-locked for a moment is the creator,
//           and turns that into a read lock atomically;
//   byte 1  write-locked by the process whose thread owns the mutex;
//   byte 2  '1' while owned, '0' after a proper release: an owner that died
//           leaves '1', and the next owner learns the mutex was abandoned.
// Inside one process all handles of a name share one object.
#include "platform/win/Sync.h"

#include "platform/win/SyncObjects.h"
#include "platform/win/Threads.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr off_t kNmPresenceByte = 0;
constexpr off_t kNmOwnerByte = 1;
constexpr off_t kNmStateByte = 2;
constexpr size_t kNmMaxEncodedName = 180;

bool NmLockByte(int fd, off_t byte, short type, bool wait) {
  struct flock range = {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = byte;
  range.l_len = 1;
  while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void NmWriteState(int fd, char state) {
  [[maybe_unused]] ssize_t written = pwrite(fd, &state, 1, kNmStateByte);
}

class JxNamedMutex : public JxMutex {
 public:
  explicit JxNamedMutex(int fd) : fd_(fd) {}
  ~JxNamedMutex() override { close(fd_); }  // drops every lock of this descriptor

  bool IsSignalled(DWORD threadId) override {
    if (owner_ == threadId) return true;
    if (owner_ != 0) return false;
    if (fileHeld_) return true;
    if (!NmLockByte(fd_, kNmOwnerByte, F_WRLCK, false)) return false;
    fileHeld_ = true;
    char state = '0';
    fileAbandoned_ = pread(fd_, &state, 1, kNmStateByte) == 1 && state == '1';
    return true;
  }

  bool Consume(DWORD threadId) override {
    const bool first = owner_ != threadId;
    bool abandoned = JxMutex::Consume(threadId);
    if (first) {
      abandoned = abandoned || fileAbandoned_;
      fileAbandoned_ = false;
      NmWriteState(fd_, '1');
    }
    return abandoned;
  }

  bool NeedsPolling() const override { return true; }

  void Unclaimed() override {
    if (owner_ == 0 && fileHeld_) DropOwnerLock();
  }

 protected:
  void OnFreed() override {
    NmWriteState(fd_, '0');
    DropOwnerLock();
  }
  void OnAbandoned() override { DropOwnerLock(); }  // the state byte stays '1'

 private:
  void DropOwnerLock() {
    NmLockByte(fd_, kNmOwnerByte, F_UNLCK, false);
    fileHeld_ = false;
  }

  const int fd_;
  bool fileHeld_ = false;
  bool fileAbandoned_ = false;
};

struct NmRegistry {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<JxNamedMutex>> byName;
};

NmRegistry& NmRegistryInstance() {
  static auto* registry = new NmRegistry;
  return *registry;
}

bool NmIsOwnFolder(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

bool NmMakeOwnFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return NmIsOwnFolder(path);
}

bool NmMakeFolderPath(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return NmMakeOwnFolder(path);
}

DWORD NmErrorFromErrno(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case ELOOP: return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    default: return ERROR_CANTOPEN;
  }
}

// Opens the name's lock file; -1 with the last error set on failure.
int NmOpenLockFile(const std::string& name, bool create) {
  const std::string folder = JxNamedObjectFolder();
  if (folder.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return -1;
  }
  const std::string path = folder + "/" + JxNamedObjectFileName(name);
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
  if (fd < 0) {
    SetLastError(NmErrorFromErrno(errno));
    return -1;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  return fd;
}

// The live in-process object of a name; drops names whose objects are gone.
std::shared_ptr<JxNamedMutex> NmLive(NmRegistry& registry, const std::string& name) {
  auto it = registry.byName.find(name);
  if (it == registry.byName.end()) return nullptr;
  auto live = it->second.lock();
  if (!live) registry.byName.erase(it);
  return live;
}

HANDLE NmHandleForExisting(std::shared_ptr<JxNamedMutex> mutex) {
  HANDLE handle = JxRegisterHandle(std::move(mutex));
  SetLastError(ERROR_ALREADY_EXISTS);
  return handle;
}

}  // namespace

std::string JxNamedObjectFolder() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/' && NmIsOwnFolder(runtime)) {
    const std::string folder = std::string(runtime) + "/jxstudio";
    return NmMakeOwnFolder(folder) ? folder : std::string();
  }
  std::string home;
  if (const char* set = getenv("JXSTUDIO_HOME"); set && *set) {
    home = set;
  } else if (const char* config = getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    home = std::string(config) + "/jxstudio";
  } else if (const char* user = getenv("HOME"); user && *user) {
    home = std::string(user) + "/.config/jxstudio";
  } else {
    return std::string();
  }
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  const std::string folder = home + "/run";
  return NmMakeFolderPath(folder) ? folder : std::string();
}

std::string JxNamedObjectFileName(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  if (encoded.size() > kNmMaxEncodedName) {
    // Keep a readable start and tell long names apart by a hash of the whole
    // name; '~' never comes out of the encoding, so no short name matches.
    size_t cut = kNmMaxEncodedName - 20;
    while (cut > 0 && (encoded[cut - 1] == '%' || (cut > 1 && encoded[cut - 2] == '%'))) --cut;
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : name) hash = (hash ^ c) * 0x100000001b3ull;
    std::string digits;
    for (int shift = 60; shift >= 0; shift -= 4) digits += kHex[(hash >> shift) & 15];
    encoded = encoded.substr(0, cut) + "~" + digits;
  }
  return encoded + ".mutex";
}

HANDLE JxCreateNamedMutex(bool initialOwner, const std::string& name) {
  std::shared_ptr<JxNamedMutex> mutex;  // outlives the registry guard
  NmRegistry& registry = NmRegistryInstance();
  std::lock_guard<std::mutex> guard(registry.lock);
  if ((mutex = NmLive(registry, name))) return NmHandleForExisting(mutex);

  const int fd = NmOpenLockFile(name, true);
  if (fd < 0) return nullptr;
  const bool created = NmLockByte(fd, kNmPresenceByte, F_WRLCK, false);
  // The creator turns its write lock into a read lock atomically; everyone
  // else waits out a creator's short write lock.
  if (!NmLockByte(fd, kNmPresenceByte, F_RDLCK, !created)) {
    close(fd);
    SetLastError(ERROR_CANTOPEN);
    return nullptr;
  }
  mutex = std::make_shared<JxNamedMutex>(fd);
  if (created && initialOwner) {
    const DWORD self = GetCurrentThreadId();
    std::lock_guard<std::mutex> waitGuard(JxWaitLock());
    if (mutex->IsSignalled(self)) mutex->Consume(self);
  }
  registry.byName[name] = mutex;
  if (!created) return NmHandleForExisting(mutex);
  HANDLE handle = JxRegisterHandle(mutex);
  SetLastError(ERROR_SUCCESS);
  return handle;
}

HANDLE JxOpenNamedMutex(const std::string& name) {
  std::shared_ptr<JxNamedMutex> mutex;
  NmRegistry& registry = NmRegistryInstance();
  std::lock_guard<std::mutex> guard(registry.lock);
  if (!(mutex = NmLive(registry, name))) {
    const int fd = NmOpenLockFile(name, false);
    if (fd < 0) return nullptr;
    // Nobody holds it open: the file is a leftover, not a mutex.
    if (NmLockByte(fd, kNmPresenceByte, F_WRLCK, false) || !NmLockByte(fd, kNmPresenceByte, F_RDLCK, true)) {
      close(fd);
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    mutex = std::make_shared<JxNamedMutex>(fd);
    registry.byName[name] = mutex;
  }
  HANDLE handle = JxRegisterHandle(mutex);
  SetLastError(ERROR_SUCCESS);
  return handle;
}
