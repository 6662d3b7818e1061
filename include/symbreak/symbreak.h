/* symbreak's C interface: read a formula, break its symmetries, go through
 * the clauses to add, free. For C solvers and foreign-function callers; the
 * C++ interface is symbreak.hpp, and this one is a thin layer over it.
 *
 *   char* error = NULL;
 *   symbreak_cnf* cnf = symbreak_read("php12.cnf", &error);
 *   if (!cnf) { fprintf(stderr, "%s\n", error); symbreak_free_error(error); return 1; }
 *   symbreak_breaking* b = symbreak_break(cnf, NULL, &error);
 *   if (!b) { ... }
 *   for (size_t i = 0; i < symbreak_clause_count(b); ++i) {
 *     size_t size;
 *     const int32_t* lits = symbreak_clause(b, i, &size);
 *     ... add lits[0 .. size) ...
 *   }
 *   symbreak_free_breaking(b);
 *   symbreak_free_cnf(cnf);
 *
 * Failures: a call that can fail returns NULL (or nonzero) and, when `error`
 * is not NULL, sets *error to a message the caller frees with
 * symbreak_free_error(); running out of memory is such a failure too. No
 * call prints or exits.
 *
 * Threads: the calls may run in several threads at once on different
 * objects, and on one symbreak_cnf or symbreak_breaking as long as none of
 * them frees it (they never change one). Costs are those of symbreak.hpp.
 */
#ifndef SYMBREAK_SYMBREAK_H
#define SYMBREAK_SYMBREAK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct symbreak_cnf symbreak_cnf;
typedef struct symbreak_options symbreak_options;
typedef struct symbreak_breaking symbreak_breaking;

/* "0.1.0". */
const char* symbreak_version(void);

/* A DIMACS file: plain, gzip, xz, bzip2 or zstd. */
symbreak_cnf* symbreak_read(const char* path, char** error);
/* `count` literals over variables 1..variables, each clause ended by a 0. */
symbreak_cnf* symbreak_from_literals(int32_t variables, const int32_t* literals, size_t count,
                                     char** error);
int32_t symbreak_cnf_variables(const symbreak_cnf* cnf);
size_t symbreak_cnf_clause_count(const symbreak_cnf* cnf);
/* Clause i (0-based) of the formula: *size literals, no 0; the pointer lives
 * as long as `cnf`. */
const int32_t* symbreak_cnf_clause(const symbreak_cnf* cnf, size_t i, size_t* size);
void symbreak_free_cnf(symbreak_cnf* cnf);

/* Options, with the defaults of the symbreak program until set; NULL when
 * memory runs out. The setters return 0, or nonzero for a value they do not
 * take (the options are then unchanged). */
symbreak_options* symbreak_options_new(void);
/* "auto" (the default), "bliss", "traces", "nauty" or "gap". */
int symbreak_set_engine(symbreak_options* options, const char* engine);
/* Seconds for the whole call, as Options::timeLimitSeconds in
 * symbreak.hpp; 0, the default, for no limit (so are infinity and anything
 * over 1e9). */
int symbreak_set_time_limit(symbreak_options* options, double seconds);
/* Positions compared per generator; 0, the default, for all. */
int symbreak_set_max_positions(symbreak_options* options, uint64_t positions);
/* "chosen" (the default) or "natural". */
int symbreak_set_order(symbreak_options* options, const char* order);
/* Nonzero: the chosen order's ties by the variables' numbers, as
 * Options::trustNumbering in symbreak.hpp; 0, the default: by the canonical
 * numbering the engines searched in. */
int symbreak_set_trust_numbering(symbreak_options* options, int trust);
/* Nonzero, the default: the binary clauses of a stabiliser chain along the
 * chosen order, as Options::stabiliserClauses in symbreak.hpp; 0: none. */
int symbreak_set_stabiliser(symbreak_options* options, int clauses);
/* Threads for the graph; 0, the default, for the processors up to eight. */
int symbreak_set_threads(symbreak_options* options, int threads);
/* The GAP program for the "gap" engine; "gap" by default. */
int symbreak_set_gap_program(symbreak_options* options, const char* program);
void symbreak_free_options(symbreak_options* options);

/* The whole chain; `options` NULL for the defaults. */
symbreak_breaking* symbreak_break(const symbreak_cnf* cnf, const symbreak_options* options,
                                  char** error);
/* The clauses to add: clause i (0-based) has *size literals, no 0; the
 * pointer lives as long as `breaking`. */
size_t symbreak_clause_count(const symbreak_breaking* breaking);
const int32_t* symbreak_clause(const symbreak_breaking* breaking, size_t i, size_t* size);
/* The variable count with the auxiliary variables of the clauses. */
int32_t symbreak_variables(const symbreak_breaking* breaking);
/* The certified generators used, and the group's order as the engine
 * reports it (a decimal string, lives as long as `breaking`). */
size_t symbreak_generator_count(const symbreak_breaking* breaking);
const char* symbreak_group_size(const symbreak_breaking* breaking);
/* 1 when the search and the breaking ran to their end, 0 when the time
 * limit stopped either. */
int symbreak_complete(const symbreak_breaking* breaking);
void symbreak_free_breaking(symbreak_breaking* breaking);

void symbreak_free_error(char* error);

#ifdef __cplusplus
}
#endif

#endif
