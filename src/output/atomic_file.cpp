// Temporary file beside the target, then rename(2) into place.
#include "output/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace symbreak {

AtomicFile::AtomicFile(std::string path, std::string target, std::string tempPath, int fd)
    : path_(std::move(path)),
      target_(std::move(target)),
      tempPath_(std::move(tempPath)),
      fd_(fd),
      out_(std::make_unique<OutputBuffer>(fd)) {
  out_->compressWith(compressionForName(path_));
}

Result<std::unique_ptr<AtomicFile>> AtomicFile::create(const std::string& path) {
  // A directory of that name would refuse the rename only at commit, when a
  // run with several results may already have replaced the others.
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return Error{path, 0, std::strerror(EISDIR)};
  if (exists && !S_ISREG(st.st_mode)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return Error{path, 0, std::strerror(errno)};
    return std::unique_ptr<AtomicFile>(new AtomicFile(path, path, "", fd));
  }
  std::string target = path;
  struct stat link;
  if (exists && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return Error{path, 0, std::strerror(errno)};
    target = resolved;
  }
  std::string base = target + ".tmp." + std::to_string(::getpid()) + ".";
  for (int attempt = 0;; ++attempt) {
    std::string temp = base + std::to_string(attempt);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return std::unique_ptr<AtomicFile>(new AtomicFile(path, target, temp, fd));
    if (errno != EEXIST || attempt >= 100) return Error{path, 0, std::strerror(errno)};
  }
}

AtomicFile::~AtomicFile() {
  discard();
}

void AtomicFile::discard() {
  if (done_) return;
  done_ = true;
  out_->discard();
  if (!closed_) ::close(fd_);
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
}

Status AtomicFile::close() {
  if (closed_) return std::nullopt;
  closed_ = true;
  int err = out_->finish() ? 0 : out_->error();
  if (::close(fd_) != 0 && err == 0) err = errno;
  struct stat st;
  if (err == 0 && !tempPath_.empty() && ::stat(target_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    err = EISDIR;
  }
  if (err != 0) {
    discard();
    return Error{path_, 0, std::strerror(err)};
  }
  return std::nullopt;
}

Status AtomicFile::commit() {
  if (done_) return Error{path_, 0, "already discarded"};
  if (Status err = close()) return err;
  done_ = true;
  if (tempPath_.empty()) return std::nullopt;  // written in place
  if (::rename(tempPath_.c_str(), target_.c_str()) != 0) {
    int err = errno;
    ::unlink(tempPath_.c_str());
    return Error{path_, 0, std::strerror(err)};
  }
  return std::nullopt;
}

}  // namespace symbreak
