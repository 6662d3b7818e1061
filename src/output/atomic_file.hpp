// An output file that appears whole or not at all: the data goes to an
// unnamed temporary file in the target's folder (O_TMPFILE; where the file
// system has none, a short hidden name created with O_EXCL | O_NOFOLLOW),
// which replaces the target by rename(2) only once everything was written.
// A failed, abandoned or killed run leaves the earlier file of that name as
// it was and, with an unnamed temporary file, nothing beside it. The
// replaced file keeps its permission bits.
//
// Names: a symbolic link to a file is followed (that file is replaced, the
// link stays), except a link that another user owns in a sticky folder
// others may write (the kernel's protected_symlinks rule), a link to
// nothing, and a loop, which are refused. A target that exists and is no
// regular file -- /dev/null, a named pipe, a terminal -- is written in
// place, as a shell redirection would, and never replaced; so are
// /dev/stdout, /dev/stderr and /dev/fd/N, which write to the program's own
// descriptor (appending where the shell opened it with >>). A name ending
// in ".gz", ".xz" or ".bz2" gets its content compressed so.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "base/error.hpp"
#include "output/output_buffer.hpp"

namespace symbreak {

class AtomicFile {
 public:
  // Creates the temporary file for `path`. The Error's message is the
  // system's reason, or says which link was refused.
  [[nodiscard]] static Result<std::unique_ptr<AtomicFile>> create(const std::string& path);
  ~AtomicFile();

  // Where the contents go, until close().
  OutputBuffer& out() { return *out_; }
  const std::string& path() const { return path_; }
  // Flushes the temporary file, frees its buffer and checks that the
  // target can be replaced (it is no directory): after success only the
  // rename of commit() is left, so several files can be completed, one
  // after another, before any of them replaces its target.
  [[nodiscard]] Status close();
  // close() if not done yet, then renames into place. On failure the
  // temporary file is removed and the target is left untouched.
  [[nodiscard]] Status commit();

  // Closes every file, then renames them all while holding a lock on each
  // of their folders (so that runs at the same time over the same names
  // leave the files of one run together) and with SIGINT, SIGTERM, SIGHUP
  // and SIGQUIT held back (so that a kill leaves no temporary name behind).
  // Stops at the first failure; the Error names its file.
  [[nodiscard]] static Status commitAll(std::span<const std::unique_ptr<AtomicFile>> files);

 private:
  AtomicFile(std::string path, int fd);
  void discard();

  std::string path_;   // as given, for messages
  int dirFd_ = -1;     // the target's folder; -1 when written in place
  std::string base_;   // the target's name in that folder
  std::string named_;  // the temporary file's name, when it has one
  int fd_;
  std::unique_ptr<OutputBuffer> out_;
  bool closed_ = false;
  bool done_ = false;
};

}  // namespace symbreak
