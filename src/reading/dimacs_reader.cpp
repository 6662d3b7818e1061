// The DIMACS CNF reader: one pass over the bytes, line-aware only where the
// format is (comment, problem and "%" lines are recognised by their first
// character), token by token everywhere else. With several workers, a large
// buffered window of whole lines is cut into pieces at line ends, each
// scanned on a thread of its own by the plain-literal loop (comment lines
// skipped); whatever that loop does not take (a malformed or unusual token,
// a problem or "%" line) stops its piece, and the one-thread reader goes on
// from there, so messages and results are those of reading alone.
#include "reading/dimacs_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "base/parallel.hpp"
#include "reading/input_buffer.hpp"

namespace symbreak {
namespace {

bool isBlank(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}
bool isDigit(int c) {
  return c >= '0' && c <= '9';
}

// A byte of a token for a message: control bytes (a NUL would cut the
// message where it is printed) and bytes above ASCII as \xNN.
std::string printable(int c) {
  if (c >= 0x20 && c < 0x7f) return std::string(1, static_cast<char>(c));
  static constexpr char kHex[] = "0123456789abcdef";
  return std::string("\\x") + kHex[(c >> 4) & 15] + kHex[c & 15];
}

// The plain literal at p, before `end`: an optional "-", at most ten digits
// of a variable in 1..vars (or 0) and a blank or line end after them. Sets
// `lit` and returns the byte after the digits; nullptr for any other token
// (the careful path reads it).
inline const char* plainLiteral(const char* p, const char* end, uint32_t vars, Literal& lit) {
  const bool negative = *p == '-';
  const char* const q = p + negative;
  const char* const digitsEnd = std::min(end, q + 10);
  uint64_t var = 0;
  const char* d = q;
  while (d < digitsEnd && isDigit(*d)) var = var * 10 + static_cast<uint64_t>(*d++ - '0');
  if (d == q || d == end || !(*d == ' ' || *d == '\n' || *d == '\t' || *d == '\r')) return nullptr;
  if (var > vars) return nullptr;
  const auto v = static_cast<int32_t>(var);
  lit = negative ? -v : v;
  return d;
}

// What one piece of a window holds: its literals, the literal count at
// each closing 0, the line ends passed and where its scan stopped.
struct Piece {
  std::vector<Literal> literals;
  std::vector<uint32_t> ends;
  uint64_t lines = 0;
  const char* stop = nullptr;  // the first byte not taken
  bool atLineStart = true;     // whether `stop` begins a line
};

// Scans whole lines [p, end) (end follows a line end) as the one-thread
// reader would, as long as they hold only blanks, plain literals of the
// range 1..vars with either sign, and comment lines.
void scanPiece(const char* p, const char* const end, uint32_t vars, Piece& piece) {
  piece.literals.clear();
  piece.ends.clear();
  piece.lines = 0;
  bool lineStart = true;
  while (p < end) {
    const char c = *p;
    if (lineStart) {
      if (c == 'c') {
        p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))) + 1;
        ++piece.lines;
        continue;
      }
      if (c == '%' || c == 'p') break;
      lineStart = false;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      ++p;
      continue;
    }
    if (c == '\n') {
      ++p;
      ++piece.lines;
      lineStart = true;
      continue;
    }
    Literal lit = 0;
    const char* const next = plainLiteral(p, end, vars, lit);
    if (next == nullptr) break;
    if (lit == 0) {
      piece.ends.push_back(static_cast<uint32_t>(piece.literals.size()));
    } else {
      piece.literals.push_back(lit);
    }
    p = next;
  }
  piece.stop = p;
  piece.atLineStart = lineStart;
}

// The window's pieces: about equal stretches, each ending after a line end.
constexpr size_t kPieceBytes = size_t{1} << 18;  // the least worth a thread

// The variables of the clauses, found once they are all read: on `workers`
// threads, each with a set of its own stretch of the literals.
OccurrenceSet occurrencesOf(const ClauseList& clauses, int workers) {
  const std::span<const Literal> literals = clauses.literals();
  workers = workersFor(literals.size(), workers, size_t{1} << 20);
  std::vector<OccurrenceSet> found(static_cast<size_t>(workers));
  forEachStretch(0, literals.size(), workers, [&](size_t first, size_t last, int w) {
    OccurrenceSet& set = found[static_cast<size_t>(w)];
    for (size_t i = first; i < last; ++i) set.add(variableOf(literals[i]));
  });
  for (size_t w = 1; w < found.size(); ++w) found[0].merge(found[w]);
  return std::move(found[0]);
}

class DimacsReader {
 public:
  // Several workers read a formula of unknown size or of at least
  // kParallelInput bytes; a smaller one takes a few milliseconds alone, and
  // the pieces' buffers would add to its footprint.
  DimacsReader(ByteSource& source, const std::string& name, int workers)
      : workers_(
            source.sizeHint() > 0 && source.sizeHint() < kParallelInput ? 1 : std::max(1, workers)),
        in_(source, workers_ > 1 ? kParallelWindow : kWindow,
            workers_ > 1 ? kParallelWindow / 2 : 1) {
    formula_.name = name;
    setSizeHint(source.sizeHint());
  }

  Result<Formula> run() {
    skipByteOrderMark();
    while (true) {
      int c = in_.peek();
      if (c == InputBuffer::kEnd) break;
      if (c == 'c') {
        skipLine();
        continue;
      }
      if (c == '%') break;  // the SATLIB end marker: nothing after it counts
      if (c == 'p') {
        if (Status err = readProblemLine()) return sourceFailureOr(*err);
        continue;
      }
      if (Status err = readClauseTokens()) return sourceFailureOr(*err);
    }
    if (in_.failure()) return Error{formula_.name, 0, in_.failure()->message};
    if (!haveHeader_) return Error{formula_.name, 0, kNoProblemLine};
    if (formula_.clauses.literalCount() > ClauseList::kMaxLiterals) {
      return Error{formula_.name, 0, "more than 4294967295 literals, too many to hold"};
    }
    if (openClause_) {
      formula_.clauses.closeClause();
      formula_.lastClauseUnterminated = true;
    }
    formula_.occurrences = occurrencesOf(formula_.clauses, workers_);
    return std::move(formula_);
  }

  void setSizeHint(size_t bytes) {
    // Room for what a typical formula of that size holds (a literal of a few
    // digits and a blank, three or more literals a clause); a denser one
    // grows the lists. Reserving for the densest possible formula (two
    // bytes a literal) would take four times the file in address space.
    if (bytes > 0) formula_.clauses.reserve(bytes / 4 + 1, bytes / 16 + 1);
  }

 private:
  Error fail(std::string message) { return Error{formula_.name, line_, std::move(message)}; }

  // A source that failed (a truncated or corrupt compressed file, a read
  // error) ends the bytes in the middle of a token: its reason is the one
  // to give, not the malformed token it left.
  Error sourceFailureOr(Error parseError) {
    if (in_.failure()) return Error{formula_.name, 0, in_.failure()->message};
    return parseError;
  }

  void skipLine() {
    while (true) {
      int c = in_.get();
      if (c == InputBuffer::kEnd) return;
      if (c == '\n') {
        ++line_;
        return;
      }
    }
  }

  // A UTF-8 byte order mark, as some editors write, before the first line.
  void skipByteOrderMark() {
    if (in_.peek() == 0xef && in_.window().starts_with("\xef\xbb\xbf")) in_.skip(3);
  }

  void skipBlanks() {
    while (isBlank(in_.peek())) in_.advance();
  }

  // The characters of a token from the current position, for a message.
  std::string tokenText() {
    std::string text;
    while (true) {
      int c = in_.peek();
      if (c == InputBuffer::kEnd || c == '\n' || isBlank(c)) break;
      if (text.size() < 40) text += printable(c);
      in_.advance();
    }
    return text;
  }

  // Reads an optionally signed decimal integer that must end at white space
  // or at the end of the input. `what` ("a literal") and `noun` ("literal")
  // name it in messages.
  Result<int64_t> readInteger(const char* what, const char* noun) {
    std::string seen;
    bool negative = false;
    int c = in_.peek();
    if (c == '-' || c == '+') {
      negative = c == '-';
      seen += static_cast<char>(c);
      in_.advance();
      c = in_.peek();
    }
    if (!isDigit(c)) return fail("\"" + seen + tokenText() + "\" is not " + what);
    uint64_t value = 0;
    bool tooLarge = false;
    do {
      if (value > (uint64_t{1} << 40)) {
        tooLarge = true;
      } else {
        value = value * 10 + static_cast<uint64_t>(c - '0');
      }
      in_.advance();
      c = in_.peek();
    } while (isDigit(c));
    if (c != InputBuffer::kEnd && c != '\n' && !isBlank(c)) {
      std::string digits = std::to_string(value);
      return fail("\"" + seen + digits + tokenText() + "\" is not " + what);
    }
    if (tooLarge || value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      if (tooLarge) return fail(std::string(noun) + " beyond 32 bits");
      return fail(std::string(noun) + " " + seen + std::to_string(value) + " is out of range");
    }
    int64_t signedValue = static_cast<int64_t>(value);
    return negative ? -signedValue : signedValue;
  }

  // "p cnf VARIABLES [CLAUSES]": the one reading of the problem line for
  // every program. Another format word ("wcnf", "cnf5") is refused.
  Status readProblemLine() {
    if (haveHeader_) return fail("second problem line");
    in_.advance();
    skipBlanks();
    std::string word;
    while (true) {
      int c = in_.peek();
      if (c == InputBuffer::kEnd || c == '\n' || isBlank(c)) break;
      if (word.size() < 40) word += printable(c);
      in_.advance();
    }
    skipBlanks();
    const char* malformed = "malformed problem line (expected \"p cnf VARIABLES CLAUSES\")";
    if (word == "wcnf" || word == "knf" || word == "sat" || word == "dnf") {
      return fail("the problem line is \"p " + word + "\": only \"p cnf\" formulas are read");
    }
    if (word != "cnf" || in_.peek() == '\n' || in_.peek() == InputBuffer::kEnd) {
      return fail(malformed);
    }
    Result<int64_t> vars = readInteger("a variable count", "variable count");
    if (!vars) return vars.error();
    if (vars.value() < 0)
      return fail(std::string(kNegativeVariableCount) + " " + std::to_string(vars.value()));
    formula_.varsNum = static_cast<int32_t>(vars.value());
    skipBlanks();
    int c = in_.peek();
    if (c != InputBuffer::kEnd && c != '\n') {
      Result<int64_t> clauses = readInteger("a clause count", "clause count");
      if (!clauses) return clauses.error();
      if (clauses.value() < 0) {
        return fail("negative clause count " + std::to_string(clauses.value()));
      }
      formula_.clausesNum = static_cast<int32_t>(clauses.value());
      skipBlanks();
      c = in_.peek();
      if (c != InputBuffer::kEnd && c != '\n') {
        return fail("malformed problem line (expected \"p cnf VARIABLES CLAUSES\")");
      }
    }
    if (c == '\n') {
      in_.advance();
      ++line_;
    }
    haveHeader_ = true;
    return std::nullopt;
  }

  // The fast path of readClauseTokens: consumes blanks and well-formed
  // literals that lie wholly inside the buffered window, straight from
  // memory. Returns true when it consumed a line end; false when the window
  // is used up or the next token needs the careful path (it crosses the
  // window's end, is malformed, too large or out of range).
  bool scanBufferedLiterals() {
    const std::string_view window = in_.window();
    const char* p = window.data();
    const char* const end = p + window.size();
    ClauseList& clauses = formula_.clauses;
    const uint32_t vars = static_cast<uint32_t>(formula_.varsNum);
    bool lineEnded = false;
    while (p < end) {
      const char c = *p;
      if (c == ' ' || c == '\t' || c == '\r') {
        ++p;
        continue;
      }
      if (c == '\n') {
        ++p;
        ++line_;
        lineEnded = true;
        break;
      }
      Literal lit = 0;
      const char* const next = plainLiteral(p, end, vars, lit);
      if (next == nullptr) break;
      if (lit == 0) {
        clauses.closeClause();
        openClause_ = false;
      } else {
        clauses.addLiteral(lit);
        openClause_ = true;
      }
      p = next;
    }
    in_.skip(static_cast<size_t>(p - window.data()));
    return lineEnded;
  }

  // With several workers and a large window at a line start: the window's
  // whole lines, piece by piece on the workers (scanPiece), taken up to
  // the first piece that stopped early. Returns whether the reading is
  // left at a line start (else in a line, at a token the plain loop did
  // not take).
  bool scanWindowInPieces() {
    const std::string_view window = in_.window();
    const size_t whole = window.rfind('\n') + 1;  // the window holds a line end
    const int pieces = workersFor(whole, workers_, kPieceBytes);
    std::vector<const char*> bound(static_cast<size_t>(pieces) + 1);
    bound[0] = window.data();
    bound[static_cast<size_t>(pieces)] = window.data() + whole;
    for (size_t i = 1; i < static_cast<size_t>(pieces); ++i) {
      const char* const cut =
          std::max(window.data() + whole * i / static_cast<size_t>(pieces), bound[i - 1]);
      const char* const end = bound.back();  // end[-1] is a line end
      bound[i] =
          cut >= end
              ? end
              : static_cast<const char*>(std::memchr(cut, '\n', static_cast<size_t>(end - cut))) +
                    1;
    }
    if (pieces_.size() < static_cast<size_t>(pieces)) pieces_.resize(static_cast<size_t>(pieces));
    const auto vars = static_cast<uint32_t>(formula_.varsNum);
    forEachStretch(0, static_cast<size_t>(pieces), pieces, [&](size_t first, size_t last, int) {
      for (size_t i = first; i < last; ++i) scanPiece(bound[i], bound[i + 1], vars, pieces_[i]);
    });
    size_t taken = 0;  // the pieces up to the first one that stopped early
    while (taken < static_cast<size_t>(pieces)) {
      const bool complete = pieces_[taken].stop == bound[taken + 1];
      ++taken;
      if (!complete) break;
    }
    const char* at = window.data();
    bool atLineStart = true;
    for (size_t i = 0; i < taken; ++i) {
      const Piece& piece = pieces_[i];
      formula_.clauses.append(piece.literals, piece.ends);
      if (!piece.ends.empty()) {
        openClause_ = piece.ends.back() < piece.literals.size();
      } else if (!piece.literals.empty()) {
        openClause_ = true;
      }
      line_ += piece.lines;
      at = piece.stop;
      atLineStart = piece.atLineStart;
    }
    in_.skip(static_cast<size_t>(at - window.data()));
    return atLineStart;
  }

  // The literals of one line (or what is left of it), closing a clause at
  // every 0. Returns at the line end, consumed, or at the end of the input;
  // with several workers, possibly after many lines, at a line start.
  Status readClauseTokens() {
    ClauseList& clauses = formula_.clauses;
    const int64_t vars = formula_.varsNum;
    if (haveHeader_ && workers_ > 1 && in_.window().size() >= 2 * kPieceBytes &&
        in_.window().find('\n') != std::string_view::npos && scanWindowInPieces()) {
      return std::nullopt;
    }
    while (true) {
      if (haveHeader_ && scanBufferedLiterals()) return std::nullopt;
      int c = in_.peek();
      if (c == '\n') {
        in_.advance();
        ++line_;
        return std::nullopt;
      }
      if (c == InputBuffer::kEnd) return std::nullopt;
      if (isBlank(c)) {
        in_.advance();
        continue;
      }
      if (!haveHeader_) return fail(kClauseBeforeProblemLine);
      Result<int64_t> lit = readInteger("a literal", "literal");
      if (!lit) return lit.error();
      int64_t value = lit.value();
      if (value == 0) {
        clauses.closeClause();
        openClause_ = false;
        continue;
      }
      int64_t var = value < 0 ? -value : value;
      if (var > vars) {
        return fail("literal " + std::to_string(value) + " exceeds the variable count " +
                    std::to_string(vars));
      }
      clauses.addLiteral(static_cast<Literal>(value));
      openClause_ = true;
    }
  }

  static constexpr size_t kWindow = size_t{1} << 20;
  static constexpr size_t kParallelWindow = size_t{1} << 23;
  static constexpr size_t kParallelInput = size_t{16} << 20;

  const int workers_;
  InputBuffer in_;
  std::vector<Piece> pieces_;  // reused from window to window
  Formula formula_;
  uint64_t line_ = 1;
  bool haveHeader_ = false;
  bool openClause_ = false;
};

}  // namespace

Result<Formula> readClauses(ByteSource& source, const std::string& name, int workers) {
  DimacsReader reader(source, name, workers);
  return reader.run();
}

Result<Formula> readClauses(const std::string& path) {
  Result<std::unique_ptr<ByteSource>> source = openByteSource(path);
  if (!source) return source.error();
  return readClauses(*source.value(), path);
}

}  // namespace symbreak
