// An output file that appears whole or not at all: the data goes to a
// temporary file beside the target, which replaces the target by rename(2)
// only once everything was written and closed. A failed or abandoned run
// leaves the earlier file of that name as it was. A symbolic link to a
// file is followed: that file is replaced, the link stays. A target that
// exists and is no regular file -- /dev/null, a named pipe, a terminal -- is
// written in place, as a shell redirection would, and never replaced. A
// name ending in ".gz", ".xz" or ".bz2" gets its content compressed so.
#pragma once

#include <memory>
#include <string>

#include "output/output_buffer.hpp"
#include "reading/error.hpp"

namespace symbreak {

class AtomicFile {
 public:
  // Creates the temporary file for `path`. The Error's message is the
  // system's reason.
  static Result<std::unique_ptr<AtomicFile>> create(const std::string& path);
  ~AtomicFile();

  OutputBuffer& out() { return *out_; }
  const std::string& path() const { return path_; }
  // Flushes and closes the temporary file and checks that the target can be
  // replaced (it is no directory): after success only the rename of
  // commit() is left, so several files can be completed before any of them
  // replaces its target.
  Status close();
  // close() if not done yet, then renames into place. On failure the
  // temporary file is removed and the target is left untouched.
  Status commit();

 private:
  AtomicFile(std::string path, std::string target, std::string tempPath, int fd);
  void discard();

  std::string path_;      // as given, for messages
  std::string target_;    // the file replaced (path_ with symbolic links followed)
  std::string tempPath_;  // empty when written in place
  int fd_;
  std::unique_ptr<OutputBuffer> out_;
  bool closed_ = false;
  bool done_ = false;
};

}  // namespace symbreak
