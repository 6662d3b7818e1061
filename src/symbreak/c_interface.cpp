// symbreak.h over symbreak.hpp: each C handle holds the C++ value, each
// call catches what the C++ call may throw (std::bad_alloc alone) and hands
// errors over as malloc'd strings.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "symbreak/symbreak.h"
#include "symbreak/symbreak.hpp"

// Gives C callers the C++ library through opaque handles, each owned by the caller until the
// matching free function deletes it. The calls that read, build or break a formula run inside
// guarded, so a failure comes back as a null handle plus a message in the caller's error slot. The
// option setters have no such slot and answer 0 for success, 1 for a refused value. A formula
// handle and, optionally, an options handle go into symbreak_break, whose result handle answers
// the later queries from what it stored.
struct symbreak_cnf {
  symbreak::Cnf cnf;
};

struct symbreak_options {
  symbreak::Options options;
};

// The clauses lie in one flat array, each ended by a 0, and starts has one entry more than there
// are clauses. For the literals 1 -2 0 3 0 it is 0, 3, 5: clause 0 begins at 0 with 3-1-0 = 2
// literals, clause 1 at 3 with 5-1-3 = 1.
struct symbreak_breaking {
  symbreak::SymmetryBreaking result;
  std::vector<size_t> starts;  // clause i is result.literals[starts[i] .. starts[i+1]-1)
};

namespace {

// Uses malloc because symbreak_free_error releases the text with free. If malloc fails the slot
// stays null, so a caller has to tell failure by the returned handle, not by the message.
void setError(char** error, const std::string& text) {
  if (error == nullptr) return;
  *error = static_cast<char*>(std::malloc(text.size() + 1));
  if (*error != nullptr) std::memcpy(*error, text.c_str(), text.size() + 1);
}

// Runs `make`, a call returning a new handle or nullptr, and turns running
// out of memory into an error like any other.
template <class Make>
auto guarded(char** error, Make make) -> decltype(make()) {
  // Cleared before the call, so that success leaves null instead of a stale pointer. An earlier
  // message in the slot is not freed here; the caller does that before reusing it.
  if (error != nullptr) *error = nullptr;
  try {
    return make();
  } catch (const std::bad_alloc&) {
    setError(error, "out of memory");
    return nullptr;
  }
}

// Takes the result by value so that the formula can be moved into the handle. The new may throw,
// which is why the callers run this inside guarded.
symbreak_cnf* wrap(symbreak::Result<symbreak::Cnf> cnf, char** error) {
  if (!cnf) {
    setError(error, cnf.error().text());
    return nullptr;
  }
  return new symbreak_cnf{std::move(cnf.value())};
}

}  // namespace

extern "C" {

const char* symbreak_version(void) {
  return symbreak::version();
}

symbreak_cnf* symbreak_read(const char* path, char** error) {
  return guarded(error, [&] { return wrap(symbreak::Cnf::read(path), error); });
}

symbreak_cnf* symbreak_from_literals(int32_t variables, const int32_t* literals, size_t count,
                                     char** error) {
  return guarded(error, [&] {
    return wrap(symbreak::Cnf::fromLiterals(variables, {literals, count}), error);
  });
}

int32_t symbreak_cnf_variables(const symbreak_cnf* cnf) {
  return cnf->cnf.variables();
}

size_t symbreak_cnf_clause_count(const symbreak_cnf* cnf) {
  return cnf->cnf.clauseCount();
}

// Here size must not be null, and i is handed on without a check in this function.
const int32_t* symbreak_cnf_clause(const symbreak_cnf* cnf, size_t i, size_t* size) {
  const std::span<const int32_t> clause = cnf->cnf.clause(i);
  *size = clause.size();
  return clause.data();
}

void symbreak_free_cnf(symbreak_cnf* cnf) {
  delete cnf;
}

symbreak_options* symbreak_options_new(void) {
  // With no error slot to fill, a failed allocation of the handle shows only as a null return.
  return new (std::nothrow) symbreak_options{};
}

int symbreak_set_engine(symbreak_options* options, const char* engine) {
  const std::optional<symbreak::Engine> e = symbreak::parseEngine(engine);
  if (!e) return 1;
  options->options.engine = *e;
  return 0;
}

int symbreak_set_time_limit(symbreak_options* options, double seconds) {
  if (!(seconds >= 0)) return 1;  // also NaN
  options->options.timeLimitSeconds = seconds;
  return 0;
}

int symbreak_set_max_positions(symbreak_options* options, uint64_t positions) {
  options->options.maxPositions = positions;
  return 0;
}

int symbreak_set_order(symbreak_options* options, const char* order) {
  // Building the view measures the string up to its terminating zero, so order must not be null.
  const std::string_view name(order);
  if (name == "chosen") {
    options->options.order = symbreak::Order::Chosen;
  } else if (name == "natural") {
    options->options.order = symbreak::Order::Natural;
  } else {
    return 1;
  }
  return 0;
}

int symbreak_set_trust_numbering(symbreak_options* options, int trust) {
  options->options.trustNumbering = trust != 0;
  return 0;
}

int symbreak_set_stabiliser(symbreak_options* options, int clauses) {
  options->options.stabiliserClauses = clauses != 0;
  return 0;
}

int symbreak_set_threads(symbreak_options* options, int threads) {
  // 0 is accepted and leaves the number of threads to the library's default.
  if (threads < 0) return 1;
  options->options.threads = threads;
  return 0;
}

int symbreak_set_gap_program(symbreak_options* options, const char* program) {
  // Has its own try because guarded serves calls that return a handle, while this one reports
  // running out of memory as 1.
  try {
    options->options.gapProgram = program;
  } catch (const std::bad_alloc&) {
    return 1;
  }
  return 0;
}

void symbreak_free_options(symbreak_options* options) {
  delete options;
}

symbreak_breaking* symbreak_break(const symbreak_cnf* cnf, const symbreak_options* options,
                                  char** error) {
  return guarded(error, [&]() -> symbreak_breaking* {
    // A null options pointer means default options, so a caller need not create a handle for them.
    symbreak::Result<symbreak::SymmetryBreaking> b = symbreak::breakSymmetries(
        cnf->cnf, options != nullptr ? options->options : symbreak::Options{});
    if (!b) {
      setError(error, b.error().text());
      return nullptr;
    }
    // The unique_ptr holds the handle while starts is filled: if a push_back throws, the handle is
    // freed before guarded turns the exception into a message.
    auto out = std::make_unique<symbreak_breaking>();
    out->result = std::move(b.value());
    const std::vector<int32_t>& lits = out->result.literals;
    out->starts.reserve(out->result.clauseCount + 1);
    out->starts.push_back(0);
    for (size_t i = 0; i < lits.size(); ++i) {
      // The clause after a 0 begins one past it. The last 0 thus adds an entry equal to the
      // array's size, which gives the last clause its end.
      if (lits[i] == 0) out->starts.push_back(i + 1);
    }
    return out.release();
  });
}

size_t symbreak_clause_count(const symbreak_breaking* breaking) {
  // The leading 0 that symbreak_break stores keeps this from wrapping: with no clauses, starts has
  // one entry and the count is 0.
  return breaking->starts.size() - 1;
}

// Needs i below symbreak_clause_count, since starts[i + 1] is read unchecked. The pointer leads
// into the handle's own array and dies with it; the closing 0 is not counted in size.
const int32_t* symbreak_clause(const symbreak_breaking* breaking, size_t i, size_t* size) {
  const size_t begin = breaking->starts[i];
  *size = breaking->starts[i + 1] - 1 - begin;
  return breaking->result.literals.data() + begin;
}

int32_t symbreak_variables(const symbreak_breaking* breaking) {
  return breaking->result.variables;
}

size_t symbreak_generator_count(const symbreak_breaking* breaking) {
  return breaking->result.generators.size();
}

const char* symbreak_group_size(const symbreak_breaking* breaking) {
  // The text belongs to the handle: it must not be freed and is gone after symbreak_free_breaking.
  return breaking->result.groupSize.c_str();
}

int symbreak_complete(const symbreak_breaking* breaking) {
  return breaking->result.complete ? 1 : 0;
}

void symbreak_free_breaking(symbreak_breaking* breaking) {
  delete breaking;
}

void symbreak_free_error(char* error) {
  std::free(error);
}

}  // extern "C"
