// The generator list reader: one pass over the characters with a small state
// machine that crosses line ends. "[" and a "," after a closed cycle announce
// a generator, which the next "(" starts; "(" and ")" open and close a
// cycle, "]" ends the reading of its line, "#" is a comment to the line's
// end; everything else between those characters and blanks is a number.
#include "generators/generator_list.hpp"

#include <cstdint>

#include "reading/input_buffer.hpp"

namespace symbreak {
namespace {

// A list must begin within this many bytes, so that binary data or an
// endless stream is refused instead of read forever.
constexpr uint64_t kListSearchBytes = uint64_t{1} << 20;

bool isSeparator(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '(' || c == ')' || c == '[' || c == ']' ||
         c == ',' || c == '\n' || c == '#' || c == InputBuffer::kEnd;
}

class GeneratorListReader {
 public:
  GeneratorListReader(ByteSource& source, int32_t varsNum, const ReportSink& report)
      : in_(source), n_(varsNum), report_(report) {}

  const Status& failure() const { return in_.failure(); }
  bool sawList() const { return sawList_; }

  GeneratorList run() {
    while (true) {
      if (searchedTooLong()) return std::move(list_);
      int c = in_.peek();
      if (afterBracket_ && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
        sawList_ = sawList_ || c == '(' || c == ']' || c == ',';
        afterBracket_ = false;
      }
      switch (c) {
        case InputBuffer::kEnd:
          flushOpenChain();
          return std::move(list_);
        case ' ':
        case '\t':
        case '\r':  // CRLF files read like LF files
        case '\n':
          in_.advance();
          break;
        case '[':
          announced_ = afterBracket_ = true;
          in_.advance();
          break;
        case ',':
          if (cycleClosed_) announced_ = true;
          in_.advance();
          break;
        case ']':
          flushOpenChain();
          announced_ = false;
          skipRestOfLine();
          break;
        case '#':
          readComment();
          break;
        case '(':
          flushOpenChain();
          if (announced_) {
            list_.generators.emplace_back();
            list_.malformed.emplace_back();
            announced_ = false;
          }
          cycle_.clear();
          literalPoints_ = otherPoints_ = false;
          badPoint_.clear();
          cycleClosed_ = false;
          in_.advance();
          break;
        case ')':
          closeCycle();
          cycleClosed_ = true;
          in_.advance();
          break;
        default:
          readNumber();
      }
    }
  }

 private:
  bool searchedTooLong() const { return !sawList_ && in_.consumed() > kListSearchBytes; }

  void skipRestOfLine() {
    for (int c = in_.get(); c != InputBuffer::kEnd && c != '\n' && !searchedTooLong();
         c = in_.get()) {
    }
  }

  // "# phase shifts of unused variables: 3..9, 12" is read back; any other
  // comment is skipped.
  void readComment() {
    std::string line;
    for (int c = in_.get(); c != InputBuffer::kEnd && c != '\n' && !searchedTooLong();
         c = in_.get()) {
      if (line.size() < 4096 || line.starts_with(kUnusedPhaseShifts)) line += static_cast<char>(c);
    }
    const std::string_view prefix = kUnusedPhaseShifts;
    if (!line.starts_with(prefix)) return;
    size_t pos = prefix.size();
    auto number = [&](int64_t& out) {
      while (pos < line.size() && line[pos] == ' ') ++pos;
      const size_t from = pos;
      out = 0;
      while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9' && out <= INT32_MAX) {
        out = out * 10 + (line[pos++] - '0');
      }
      return pos > from && out >= 1 && out <= INT32_MAX;
    };
    while (pos < line.size()) {
      int64_t first = 0, last = 0;
      if (!number(first)) return;
      last = first;
      if (line.compare(pos, 2, "..") == 0) {
        pos += 2;
        if (!number(last) || last < first) return;
      }
      list_.unusedPhaseShifts.push_back({static_cast<int32_t>(first), static_cast<int32_t>(last)});
      while (pos < line.size() && (line[pos] == ' ' || line[pos] == ',')) ++pos;
    }
  }

  // A number token, read as strtol reads it (leading white space, a sign,
  // digits up to the first other character; no digits gives 0), in 64 bits
  // (clamped far above any vertex).
  void readNumber() {
    int c = in_.peek();
    while (c == '\v' || c == '\f') {
      in_.advance();
      c = in_.peek();
    }
    std::string token;
    bool negative = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      token += static_cast<char>(c);
      in_.advance();
      c = in_.peek();
    }
    int64_t value = 0;
    bool digits = false;
    while (c >= '0' && c <= '9' && !searchedTooLong()) {
      if (value <= (int64_t{1} << 40)) value = value * 10 + (c - '0');
      if (token.size() < 24) token += static_cast<char>(c);
      digits = true;
      in_.advance();
      c = in_.peek();
    }
    bool word = !digits;
    while (!isSeparator(c) && !searchedTooLong()) {
      if (token.size() < 24) token += c >= ' ' && c < 127 ? static_cast<char>(c) : '?';
      word = true;
      in_.advance();
      c = in_.peek();
    }
    if (negative) value = -value;
    if (word || value <= 0) {
      if (badPoint_.empty()) badPoint_ = token.empty() ? "an empty point" : token;
      return;
    }
    if (value > 2 * static_cast<int64_t>(n_)) {
      otherPoints_ = true;
      if (outside_.empty()) outside_ = token;
      return;
    }
    literalPoints_ = true;
    cycle_.push_back(value);
  }

  Literal literalOf(int64_t point) const { return literalOfGapPoint(point, n_); }

  // A cycle that was never closed still gives the mappings read so far
  // (its last point maps nowhere).
  void flushOpenChain() {
    if (!cycleClosed_ && !list_.generators.empty() && badPoint_.empty() && !otherPoints_ &&
        list_.malformed.back().empty()) {
      LiteralMap& map = list_.generators.back();
      for (size_t i = 0; i + 1 < cycle_.size(); ++i) {
        map.pairs.emplace_back(literalOf(cycle_[i]), literalOf(cycle_[i + 1]));
      }
    }
    cycle_.clear();
    cycleClosed_ = true;
  }

  void closeCycle() {
    if (list_.generators.empty() || cycleClosed_) {  // no generator started, or no cycle open
      cycle_.clear();
      badPoint_.clear();
      return;
    }
    std::string& why = list_.malformed.back();
    if (why.empty() && !badPoint_.empty()) {
      why = "holds \"" + badPoint_ + "\", which is no vertex number";
    } else if (why.empty() && literalPoints_ && otherPoints_) {
      why = "a cycle holds " + outside_ + ", outside the literal vertices 1.." +
            std::to_string(2 * static_cast<int64_t>(n_)) + ", beside literal vertices";
    }
    if (why.empty() && !cycle_.empty()) {
      checkPhaseShift();
      LiteralMap& map = list_.generators.back();
      for (size_t i = 0; i < cycle_.size(); ++i) {
        map.pairs.emplace_back(literalOf(cycle_[i]), literalOf(cycle_[(i + 1) % cycle_.size()]));
      }
    }
    cycle_.clear();
    badPoint_.clear();
    outside_.clear();
  }

  void checkPhaseShift() {
    if (cycle_.size() != 2) return;
    const int64_t first = cycle_[0], last = cycle_[1], n = n_;
    int64_t variable = 0;
    if (first <= n && first == last - n) variable = first;
    if (first > n && first == last + n) variable = last;
    if (variable > 0) report_("==> Phase Shift: " + std::to_string(variable));
  }

  InputBuffer in_;
  const int32_t n_;
  const ReportSink& report_;
  GeneratorList list_;
  std::vector<int64_t> cycle_;  // the literal vertices of the open cycle
  std::string badPoint_;        // the first token of the open cycle that is no vertex
  std::string outside_;         // its first vertex above 2n
  bool literalPoints_ = false, otherPoints_ = false;
  bool announced_ = false;     // "[" or "," seen: the next "(" starts a generator
  bool afterBracket_ = false;  // just after "[": a list when "(" or "]" follows
  bool sawList_ = false;
  bool cycleClosed_ = true;  // no cycle open
};

}  // namespace

Result<GeneratorList> readGeneratorList(ByteSource& source, const std::string& name,
                                        int32_t varsNum, const ReportSink& report) {
  GeneratorListReader reader(source, varsNum, report);
  GeneratorList list = reader.run();
  if (reader.failure()) return Error{name, 0, reader.failure()->message};
  if (!reader.sawList()) return Error{name, 0, kNotAGeneratorList};
  return list;
}

}  // namespace symbreak
