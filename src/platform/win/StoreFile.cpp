#include "platform/win/StoreFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

int JxOpenOwnFile(const char* path, int flags, int mode) {
  // A few rounds: another process may make its own fresh file meanwhile.
  for (int round = 0; round < 8; ++round) {
    const int fd = open(path, flags | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) {
      struct stat st;
      if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const int status = fcntl(fd, F_GETFL);
        if (status != -1) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
        return fd;
      }
      close(fd);  // a FIFO or a device
    } else if (errno != ELOOP && errno != ENXIO && errno != EOPNOTSUPP) {
      return -1;  // missing folder, no rights, a folder in the way: as it is
    }
    struct stat own;
    if (lstat(path, &own) != 0) continue;  // gone meanwhile: try again
    if (S_ISREG(own.st_mode) || S_ISDIR(own.st_mode)) continue;
    if (unlink(path) != 0 && errno != ENOENT) return -1;
  }
  errno = ELOOP;
  return -1;
}

JxFileLock::JxFileLock(const std::string& lockPath, int mode, bool directory) {
  int fd = directory ? open(lockPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                     : JxOpenOwnFile(lockPath.c_str(), O_RDWR, mode);
  if (fd < 0) return;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(fd);
      return;
    }
  }
  fd_ = fd;
}

JxFileLock::~JxFileLock() {
  if (fd_ >= 0) close(fd_);  // closing drops the flock
}

std::optional<std::string> JxReadWholeFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      close(fd);
      errno = saved;
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return content;
}

JxFileStamp JxStampOf(const std::string& path) {
  JxFileStamp stamp;
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = static_cast<unsigned long long>(st.st_size);
  stamp.mtimeSec = st.st_mtim.tv_sec;
  stamp.mtimeNsec = st.st_mtim.tv_nsec;
  return stamp;
}
