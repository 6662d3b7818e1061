// Temporary file in the target's folder, then rename(2) into place.
#include "output/atomic_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace symbreak {
namespace {

Error failure(const std::string& path, int err) {
  return Error{path, 0, std::strerror(err)};
}

// The descriptor a name of the program's own streams stands for.
std::optional<int> ownDescriptor(const std::string& path) {
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
    const std::string p = prefix;
    if (path.size() > p.size() && path.compare(0, p.size(), p) == 0 &&
        path.find_first_not_of("0123456789", p.size()) == std::string::npos &&
        path.size() - p.size() <= 6) {
      return std::atoi(path.c_str() + p.size());
    }
  }
  return std::nullopt;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameIn(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// In a sticky folder that others may write, a link is followed only when
// the one following it owns it or the folder's owner does, as the kernel's
// protected_symlinks rule has it: another user's link there may point
// anywhere the victim can write.
Status mayFollow(const std::string& path, const struct stat& link) {
  struct stat folder;
  if (::stat(folderOf(path).c_str(), &folder) != 0) return failure(path, errno);
  const bool sticky = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  if (sticky && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid) {
    return Error{path, 0,
                 "a symbolic link that another user owns in a sticky folder; not followed"};
  }
  return std::nullopt;
}

// A short hidden name for the temporary file, so that a target name that
// fits in the folder always leaves room for it.
std::string temporaryName(int attempt) {
  return ".symbreak-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

}  // namespace

AtomicFile::AtomicFile(std::string path, int fd)
    : path_(std::move(path)), fd_(fd), out_(std::make_unique<OutputBuffer>(fd)) {
  out_->compressWith(compressionForName(path_));
}

Result<std::unique_ptr<AtomicFile>> AtomicFile::create(const std::string& path) {
  if (std::optional<int> own = ownDescriptor(path)) {
    const int fd = ::fcntl(*own, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return failure(path, errno);
    return std::unique_ptr<AtomicFile>(new AtomicFile(path, fd));
  }
  // A directory of that name would refuse the rename only at commit, when a
  // run with several results may already have replaced the others.
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  const int statError = exists ? 0 : errno;
  if (exists && S_ISDIR(st.st_mode)) return failure(path, EISDIR);
  struct stat link;
  const bool isLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
  if (isLink) {
    if (Status refused = mayFollow(path, link)) return *refused;
    if (!exists && statError == ENOENT) {
      return Error{path, 0, "a symbolic link to nothing; not followed"};
    }
  }
  if (!exists && statError != ENOENT) return failure(path, statError);
  if (exists && !S_ISREG(st.st_mode)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return failure(path, errno);
    return std::unique_ptr<AtomicFile>(new AtomicFile(path, fd));
  }
  std::string target = path;
  if (isLink) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return failure(path, errno);
    target = resolved;
  }
  const int dirFd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return failure(path, errno);
  std::string named;
  int fd = ::openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    for (int attempt = 0; fd < 0; ++attempt) {
      named = temporaryName(attempt);
      fd = ::openat(dirFd, named.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
      if (fd < 0 && (errno != EEXIST || attempt >= 100)) break;
    }
  }
  if (fd < 0) {
    const int err = errno;
    ::close(dirFd);
    return failure(path, err);
  }
  if (exists) (void)::fchmod(fd, st.st_mode & 07777);  // a file system without modes keeps its own
  auto file = std::unique_ptr<AtomicFile>(new AtomicFile(path, fd));
  file->dirFd_ = dirFd;
  file->base_ = nameIn(target);
  file->named_ = std::move(named);
  return file;
}

AtomicFile::~AtomicFile() {
  discard();
  if (dirFd_ >= 0) ::close(dirFd_);
}

void AtomicFile::discard() {
  if (done_) return;
  done_ = true;
  if (out_) out_->discard();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!named_.empty()) ::unlinkat(dirFd_, named_.c_str(), 0);
}

Status AtomicFile::close() {
  if (closed_) return std::nullopt;
  closed_ = true;
  int err = out_->finish() ? 0 : out_->error();
  out_.reset();  // its buffer (and a compressor's state) is not needed again
  // An unnamed file stays open until it is linked; any other is closed now,
  // so that a file system that reports write errors at close does so here.
  if (err == 0 && (dirFd_ < 0 || !named_.empty())) {
    if (::close(fd_) != 0) err = errno;
    fd_ = -1;
  }
  struct stat st;
  if (err == 0 && dirFd_ >= 0 && ::fstatat(dirFd_, base_.c_str(), &st, 0) == 0 &&
      S_ISDIR(st.st_mode)) {
    err = EISDIR;
  }
  if (err != 0) {
    discard();
    return failure(path_, err);
  }
  return std::nullopt;
}

Status AtomicFile::commit() {
  if (done_) return Error{path_, 0, "already discarded"};
  if (Status err = close()) return err;
  if (dirFd_ < 0) {  // written in place
    done_ = true;
    return std::nullopt;
  }
  if (named_.empty()) {
    // The unnamed file gets a short name first: linkat cannot replace.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0;; ++attempt) {
      const std::string name = temporaryName(attempt);
      if (::linkat(AT_FDCWD, self.c_str(), dirFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          ::linkat(fd_, "", dirFd_, name.c_str(), AT_EMPTY_PATH) == 0) {
        named_ = name;
        break;
      }
      if (errno != EEXIST || attempt >= 100) {
        const int err = errno;
        discard();
        return failure(path_, err);
      }
    }
    ::close(fd_);
    fd_ = -1;
  }
  if (::renameat(dirFd_, named_.c_str(), dirFd_, base_.c_str()) != 0) {
    const int err = errno;
    discard();
    return failure(path_, err);
  }
  named_.clear();
  done_ = true;
  return std::nullopt;
}

Status AtomicFile::commitAll(std::span<const std::unique_ptr<AtomicFile>> files) {
  for (const auto& file : files) {
    if (Status err = file->close()) return err;
  }
  sigset_t held, before;
  sigemptyset(&held);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, sig);
  pthread_sigmask(SIG_BLOCK, &held, &before);
  // Each folder once, locked in the order of (device, inode): two runs
  // that write into the same folders, whatever the order of their files,
  // take the locks in the same order and never wait for each other.
  struct Folder {
    dev_t dev;
    ino_t ino;
    int fd;
  };
  std::vector<Folder> folders;
  for (const auto& file : files) {
    struct stat st;
    if (file->dirFd_ >= 0 && ::fstat(file->dirFd_, &st) == 0) {
      folders.push_back({st.st_dev, st.st_ino, file->dirFd_});
    }
  }
  const auto key = [](const Folder& f) { return std::pair(f.dev, f.ino); };
  std::sort(folders.begin(), folders.end(),
            [&](const Folder& a, const Folder& b) { return key(a) < key(b); });
  folders.erase(std::unique(folders.begin(), folders.end(),
                            [&](const Folder& a, const Folder& b) { return key(a) == key(b); }),
                folders.end());
  std::vector<int> locked;
  for (const Folder& f : folders) {
    if (::flock(f.fd, LOCK_EX) == 0) locked.push_back(f.fd);
  }
  Status result;
  for (const auto& file : files) {
    if ((result = file->commit())) break;
  }
  for (int fd : locked) ::flock(fd, LOCK_UN);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return result;
}

}  // namespace symbreak
