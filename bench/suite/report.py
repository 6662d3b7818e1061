#!/usr/bin/env python3
"""Turns the suite's records (scripts/bench) into results.md and the cactus
plot's data.

    report.py RECORDS.tsv RESULTS.md CACTUS_DIR

RECORDS.tsv holds one measurement a line (tab-separated, first field the
kind): meta, instance, tool (symbreak per engine, the baseline build, the
peers), limited (symbreak --time-limit 5), chain, vertiform, wc, single
(symbreak --threads 1), solve. Only the Python standard library is used.
Every ratio to a peer or to the baseline is between figures of the same
run; no figure from another run stands in a goal.
"""
import collections
import os
import re
import sys

ENGINES = ["auto", "bliss", "traces", "nauty"]
SOLVERS = ["cadical", "minisat"]

FAMILIES = [
    ("pigeonhole", "Pigeonhole (n+1 pigeons, n holes)"),
    ("clique-colouring", "Clique colouring (K_(n+1) with n colours)"),
    ("tseitin", "Tseitin parity on random 3-regular graphs (odd charge, seed 1)"),
    ("channel-routing", "Channel routing (n nets, one track fewer than the density, seed 1)"),
    ("random3sat", "Random 3-SAT, 4.25 clauses per variable (no symmetry: the overhead)"),
    ("block-b", "Block b: random 3-SAT with 3 copies of a block, whole copies swap"),
    ("block-v", "Block v: random 3-SAT with 3 copies of a block, each block variable swaps alone"),
    ("pigeonhole-renumbered", "Pigeonhole, renumbered (gencnf renumber 7)"),
    ("clique-colouring-renumbered", "Clique colouring, renumbered (gencnf renumber 7)"),
    ("channel-routing-renumbered", "Channel routing, renumbered (gencnf renumber 7)"),
    ("tseitin-large", "Highly symmetric: Tseitin parity, random 3-regular graphs (seed 3, odd and even charge)"),
    ("pigeonhole-large", "Highly symmetric: pigeonhole"),
    ("clique-colouring-large", "Highly symmetric: clique colouring"),
    ("channel-routing-large", "Highly symmetric: channel routing"),
    ("latin-squares", "Highly symmetric: mutually orthogonal Latin squares, Latin squares with givens"),
    ("ramsey", "Highly symmetric: Ramsey R(3,5) and R(4,4) below and at the threshold"),
    ("sym-renumbered", "Highly symmetric, renumbered (gencnf renumber 7)"),
    ("colouring", "Colouring of complete, Kneser and queen graphs"),
    ("chessboard", "Mutilated chessboard (domino tiling, exactly one per cell)"),
    ("latin", "MOLS and Latin squares with givens"),
    ("relativized-pigeonhole", "Relativized pigeonhole (k pigeons, n resting places, k-1 holes)"),
    ("ramsey-renumbered", "Ramsey, renumbered (gencnf renumber 7)"),
    ("colouring-renumbered", "Graph colouring, renumbered (gencnf renumber 7)"),
    ("chessboard-renumbered", "Mutilated chessboard, renumbered (gencnf renumber 7)"),
    ("latin-renumbered", "MOLS and Latin squares, renumbered (gencnf renumber 7)"),
    ("relativized-pigeonhole-renumbered", "Relativized pigeonhole, renumbered (gencnf renumber 7)"),
]
PEER_NAMES = ["satsuma", "breakid"]

# Goal 1's targets where satsuma is not at hand: (name prefix, seconds).
# A formula larger than the named ones has no target of its own; there the
# goal needs the peer.
SYM_TARGETS = [("ts-0500", 2.0), ("ts-1000", 2.0), ("ts-2000", 2.0), ("ph-020", 0.05), ("ph-040", 0.05),
               ("ph-060", 0.25), ("cc-", 0.05), ("cr-", 0.05), ("mols-", 0.05), ("latin-", 0.05),
               ("ramsey-", 0.05)]
# Goal 2: the large block formulas, symbreak at least 10x faster than satsuma.
BLOCK_GOAL = ["block-b-200k", "block-v-200k", "block-b-1m", "block-v-1m"]
# Goal 3: solver times below this count as equal (process start-up noise).
QUALITY_FLOOR = 0.1


def read_records(path):
    meta, instances, order = {}, {}, []
    tool = collections.defaultdict(list)
    chain = collections.defaultdict(list)
    vertiform = collections.defaultdict(list)
    wc = collections.defaultdict(list)
    single = collections.defaultdict(list)
    limited = {}
    same = set()
    solve = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            r = line.rstrip("\n").split("\t")
            kind = r[0]
            if kind == "meta":
                meta[r[1]] = r[2]
            elif kind == "instance":
                name, family, flags, nvars, nclauses, size = r[1:7]
                instances[name] = dict(name=name, family=family, flags=flags,
                                       vars=int(nvars), clauses=int(nclauses), bytes=int(size))
                order.append(name)
            elif kind == "tool":
                name, engine, run, secs, kb, result, log = r[1:8]
                tool[(name, engine)].append(dict(secs=float(secs), kb=int(kb), result=result, log=log))
            elif kind == "chain":
                name, run, s1, s2, kb, result = r[1:7]
                chain[name].append(dict(gap=float(s1), lexiguard=float(s2), kb=int(kb), result=result))
            elif kind == "vertiform":
                vertiform[r[1]].append(dict(secs=float(r[3]), kb=int(r[4])))
            elif kind == "wc":
                wc[r[1]].append(float(r[3]))
            elif kind == "single":
                single[r[1]].append(float(r[3]))
            elif kind == "same":
                same.add(r[1])
            elif kind == "limited":
                name, engine, secs, kb, result, log = r[1:7]
                limited[(name, engine)] = dict(secs=float(secs), kb=int(kb), result=result, log=log)
            elif kind == "solve":
                name, variant, solver, secs, result = r[1:6]
                solve[(name, variant, solver)] = (float(secs), result)
    return meta, instances, order, tool, chain, vertiform, wc, single, limited, same, solve


def stats_of(log):
    """The "c key: value" lines of one symbreak run."""
    out = {}
    if not log or log == "-" or not os.path.exists(log):
        return out
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"^c ([^:]+): (.*)$", line.rstrip("\n"))
            if m:
                out[m.group(1)] = m.group(2)
    return out


def seconds(value):
    if value is None:
        return None
    m = re.match(r"^\s*([0-9.eE+-]+)", value)
    return float(m.group(1)) if m else None


class Tool:
    """The best of an engine's runs on one formula."""

    def __init__(self, runs):
        ok = [r for r in runs if r["result"] == "ok"]
        self.runs = len(ok)
        self.result = "ok" if ok else (runs[0]["result"] if runs else "none")
        if not ok:
            self.secs = self.kb = None
            self.stats = {}
            self.phase = {}
            return
        best = min(ok, key=lambda r: r["secs"])
        self.secs = best["secs"]
        self.kb = max(r["kb"] for r in ok)
        self.stats = stats_of(best["log"])
        # Each phase: its minimum over the runs.
        self.phase = {}
        for p in ["read", "graph", "detect", "break", "write"]:
            vals = [seconds(stats_of(r["log"]).get("time " + p)) for r in ok]
            vals = [v for v in vals if v is not None]
            self.phase[p] = min(vals) if vals else None

    def stat(self, key):
        return self.stats.get(key)

    def generators(self):
        g = self.stat("generators certified")
        return int(g) if g and g.isdigit() else None

    def added(self):
        a = self.stat("clauses added")
        return int(a) if a and a.isdigit() else None


def fmt_s(x, digits=None):
    if x is None:
        return "–"
    if digits is None:
        digits = 3 if x < 1 else (2 if x < 10 else 1)
    return f"{x:.{digits}f}"


def fmt_int(n):
    return f"{n:,}"


def fmt_ratio(x):
    if x is None:
        return "–"
    return f"{x:.1f}×" if x < 100 else f"{x:,.0f}×"


def main():
    records, results_md, cactus_dir = sys.argv[1:4]
    numbering = sys.argv[4] if len(sys.argv) > 4 else ""
    meta, inst, order, tool_runs, chain_runs, vf_runs, wc_runs, single_runs, limited, same, solve = read_records(records)
    peers = meta.get("peers", "").split()
    baseline = bool(meta.get("baseline", ""))
    others = (["baseline"] if baseline else []) + peers  # further columns beside the engines
    default = meta.get("default", "bliss")
    limit = float(meta.get("limit", "60"))
    tool_limit = meta.get("tool_limit", "?")
    tools = {key: Tool(runs) for key, runs in tool_runs.items()}

    def tool(name, engine):
        return tools.get((name, engine), Tool([]))

    def solved(name, variant, solver):
        s = solve.get((name, variant, solver))
        if not s:
            return None, "none"
        return s

    def fmt_solve(name, variant, solver):
        secs, result = solved(name, variant, solver)
        if result in ("sat", "unsat"):
            text = fmt_s(secs, 2)
            orig = solved(name, "orig", solver)[1]
            if variant != "orig" and orig in ("sat", "unsat") and orig != result:
                text += f" **{result}≠{orig}**"
            return text
        return {"timeout": f"> {limit:g}", "missing": "no Sym", "error": "error", "none": "–"}[result]

    def tool_text(t):
        if t.result == "ok":
            return fmt_s(t.secs)
        if t.result == "skipped":
            return "skipped"
        if t.result == "timeout":
            return f"> {tool_limit}"
        return t.result

    def mem_text(t, b):
        if t.kb is None:
            return "–"
        mb = t.kb / 1024
        return f"{mb:.0f} ({fmt_ratio(t.kb * 1024 / b)})"

    lines = []
    w = lines.append
    w("# Benchmark results")
    w("")
    w(f"Mode `--{meta.get('mode', '?')}`, {meta.get('date', '?')}, commit {meta.get('commit', '?')}, "
      f"machine: {meta.get('machine', '?')}. Written by `scripts/bench` (see `bench/README.md`).")
    w("")
    w("The spreads of the added clauses and of cadical's time over five renumberings of every"
      " symmetric formula: goal 9 (this run). Breaking strength of several symbreak variants side by"
      " side, tidy and renumbered: `bench/strength.md` (`bench/strength.sh`).")
    w("")
    w(f"Tool times: wall clock of the whole `symbreak` run (read, graph, detect, certify, break, write),"
      f" the best of 3 runs (1 run when it took over 20 s; one run is limited to {tool_limit} s, and an"
      f" engine out of time on a family is skipped on its larger sizes); *detect* is the engine's phase"
      f" (`c time detect`, best of the runs); peak memory is `/usr/bin/time %M` (the largest of the"
      f" runs) with its ratio to the CNF file's size; *gens* the certified generators. Solver times:"
      f" one run each with a {limit:g} s limit, {meta.get('jobs', '?')} solver runs in parallel (and"
      f" never beside a tool timing); *Sym* is the formula with the engine's clauses. The default"
      f" engine of this build is **{default}**.")
    w("")

    # Goals first: the figures people look for.
    goals = []  # (number, text, met)

    def answer_of(name):
        """The formula's answer: the original's, else the one the Sym formulas agree on."""
        got = {solved(name, v, "cadical")[1] for v in ["orig"] + ENGINES + others}
        got &= {"sat", "unsat"}
        orig = solved(name, "orig", "cadical")[1]
        if orig in ("sat", "unsat"):
            return orig
        return got.pop() if len(got) == 1 else None

    # Goal 1: the highly symmetric suite against satsuma.
    sym_names = [n for n in order if "sym" in inst[n]["flags"]]
    g1_rows, g1_met = [], (True if sym_names else None)
    peer_here = "satsuma" in peers
    for n in sym_names:
        t = tool(n, default)
        target = next((secs for prefix, secs in SYM_TARGETS if n.startswith(prefix) and not n.endswith("-r")), None)
        if n.endswith("-r"):
            base = n[:-2]
            target = next((secs for prefix, secs in SYM_TARGETS if base.startswith(prefix)), None)
        if peer_here:
            p = tool(n, "satsuma")
            if t.secs is None or p.secs is None:
                ok = t.secs is not None and p.secs is None
                g1_met &= ok
                g1_rows.append(f"| {n} | {tool_text(t)} | {tool_text(p)} | – | – | {'met' if ok else 'missed'} |")
                continue
            ok = t.secs <= p.secs
            g1_met &= ok
            g1_rows.append(f"| {n} | {fmt_s(t.secs)} s | {fmt_s(p.secs)} s | {t.secs / p.secs:.2f} |"
                           f" {fmt_s(target) + ' s' if target else '–'} | {'met' if ok else 'missed'} |")
        else:
            if target is None:
                g1_rows.append(f"| {n} | {tool_text(t)}{' s' if t.secs is not None else ''} | peer not measured |"
                               f" – | none | not judged |")
                continue
            ok = t.secs is not None and t.secs <= target
            g1_met &= ok
            g1_rows.append(f"| {n} | {tool_text(t)}{' s' if t.secs is not None else ''} | peer not measured | – |"
                           f" {fmt_s(target)} s | {'met' if ok else 'missed'} |")
    goals.append((1, "detection where symmetry matters most: default settings no slower than satsuma on the"
                  " highly symmetric suite (without satsuma: the targets)", g1_met, g1_rows,
                  f"| formula | symbreak ({default}) | satsuma, same run | symbreak / satsuma | target without the peer | goal |\n"
                  "|---|---|---|---|---|---|"))

    # Goal 2: the large block formulas against satsuma, and the 1M files against wc -w.
    g2_rows, block_met, wc_met = [], None, None
    for n in BLOCK_GOAL:
        if n not in inst:
            continue
        t = tool(n, default)
        if not peer_here:
            g2_rows.append(f"| {n} | {tool_text(t)}{' s' if t.secs is not None else ''} | peer not measured | – |"
                           f" not judged |")
            continue
        p = tool(n, "satsuma")
        block_met = True if block_met is None else block_met
        if t.secs is None or p.secs is None:
            ok = t.secs is not None
            block_met &= ok
            g2_rows.append(f"| {n} | {tool_text(t)} | {tool_text(p)} | – | {'met' if ok else 'missed'} |")
            continue
        r = p.secs / t.secs
        block_met &= r >= 10
        g2_rows.append(f"| {n} | {fmt_s(t.secs)} s | {fmt_s(p.secs)} s | {r:.1f}× | {'met' if r >= 10 else 'missed'} |")
    wc_rows = []
    for n in ["r3-1m", "block-b-1m", "block-v-1m"]:
        if n not in inst:
            continue
        wc_met = True if wc_met is None else wc_met
        t = tool(n, default)
        wcs = min(wc_runs.get(n, []), default=None)
        if t.secs is None or not wcs:
            wc_met = False
            wc_rows.append(f"| {n} | {tool_text(t)} | {fmt_s(wcs)} | – | missed |")
            continue
        r = t.secs / wcs
        wc_met &= r <= 2.5
        wc_rows.append(f"| {n} | {fmt_s(t.secs)} s | {fmt_s(wcs)} s | {r:.2f}× | {'met' if r <= 2.5 else 'missed'} |")
    if wc_rows:
        g2_rows += ["", "The 1M files against `LC_ALL=C wc -w` on the same file (at most 2.5×):", "",
                    "| formula | symbreak | `wc -w` | ratio | goal |", "|---|---|---|---|---|"] + wc_rows
    if not peer_here and any(n in inst for n in BLOCK_GOAL):
        g2_met = "peer not measured" + ("" if wc_met is None else
                                        f"; `wc -w` part {'met' if wc_met else 'missed'}")
    elif block_met is None and wc_met is None:
        g2_met = None
    else:
        g2_met = all(x for x in (block_met, wc_met) if x is not None)
    goals.append((2, "at least 10× faster than satsuma side by side on block b and block v at 200k and 1M;"
                  " the 1M files at most 2.5× `wc -w`", g2_met, g2_rows,
                  f"| formula | symbreak ({default}) | satsuma, same run | satsuma / symbreak | goal |\n|---|---|---|---|---|"))

    # Goal 3: breaking quality kept against the baseline build.
    g3_rows, g3_met = [], None
    if baseline:
        ours = [n for n in order if solved(n, default, "cadical")[1] in ("sat", "unsat")]
        theirs = [n for n in order if solved(n, "baseline", "cadical")[1] in ("sat", "unsat")]
        slower = []
        for n in theirs:
            b_secs = solved(n, "baseline", "cadical")[0]
            o_secs, o_result = solved(n, default, "cadical")
            if o_result not in ("sat", "unsat"):
                slower.append(f"{n} (unsolved, baseline {b_secs:.2f} s)")
            elif n in same:
                continue  # the same clauses: any difference is the solver's noise
            elif o_secs > QUALITY_FLOOR and o_secs > 1.2 * max(b_secs, QUALITY_FLOOR):
                slower.append(f"{n} ({o_secs:.2f} s against {b_secs:.2f} s)")
        g3_met = len(ours) >= len(theirs) and not slower
        g3_rows.append(f"| {len(ours)} of {len(order)} | {len(theirs)} of {len(order)} | {len(same)} |"
                       f" {', '.join(slower) if slower else 'none'} | {'met' if g3_met else 'missed'} |")
    else:
        g3_rows.append("| – | baseline not measured (`--baseline DIR`) | – | – | not judged |")
    goals.append((3, f"breaking quality kept: cadical solves at least as many Sym formulas ({default}) as with"
                  f" the baseline build, none slower than 1.2× (times under {QUALITY_FLOOR:g} s count as equal)",
                  g3_met, g3_rows, "| Sym solved, this build | Sym solved, baseline | Sym formula the same |"
                  " slower than 1.2× (Sym formula not the same) | goal |\n|---|---|---|---|---|"))

    # Goal 4: the time limit holds.
    g4_rows, g4_met = [], (True if limited else None)
    for (n, e), r in sorted(limited.items(), key=lambda x: (order.index(x[0][0]), ENGINES.index(x[0][1]))):
        want = answer_of(n)
        got_secs, got = solved(n, f"limited/{e}", "cadical")
        if got in ("sat", "unsat"):
            kept = "yes" if want == got else f"**{got}≠{want}**"
        else:
            kept = "not decided in the solver limit"
        ok = r["result"] == "ok" and r["secs"] <= 6.0 and (got not in ("sat", "unsat") or want == got)
        g4_met &= ok
        g4_rows.append(f"| {n} | {e} | {fmt_s(r['secs'])} s | {r['result']} | {kept} | {'met' if ok else 'missed'} |")
    if not limited:
        g4_rows.append("| – | – | no formula was run with the limit in this mode | | | |")
    goals.append((4, "`--time-limit 5` ends within 6 s with every engine on the largest Tseitin formulas and"
                  " on every formula of the symmetric suite that takes longer without it, and the Sym formula"
                  " keeps the input's answer",
                  g4_met, g4_rows, "| formula | engine | wall time | exit | answer kept (cadical) | goal |\n"
                  "|---|---|---|---|---|---|"))

    # Goals 5-8, kept from before.
    # Goal 5
    h5_rows, h5_met, h5_any = [], True, False
    for fam, short in [("random3sat", "r3"), ("block-b", "block-b"), ("block-v", "block-v")]:
        a, b = tool(f"{short}-200k", default), tool(f"{short}-1m", default)
        if f"{short}-1m" not in inst:
            continue
        h5_any = True
        if a.secs is None or b.secs is None:
            h5_met = False
            h5_rows.append(f"| {fam} | {tool_text(a)} | {tool_text(b)} | – | missed |")
            continue
        r = b.secs / a.secs
        h5_met &= r <= 5.5
        h5_rows.append(f"| {fam} | {fmt_s(a.secs)} s | {fmt_s(b.secs)} s | {r:.2f}× | {'met' if r <= 5.5 else 'missed'} |")
    if not h5_any:
        h5_rows.append("| – | no 1M files in this mode | | | |")
    goals.append((5, "linear growth: 200k → 1M variables at most 5.5× the time", (h5_met if h5_any else None),
                  h5_rows, f"| family | 200k ({default}) | 1M ({default}) | growth | goal |\n|---|---|---|---|---|"))

    # Goal 6
    h6_rows, h6_met = [], True
    for fam in ["pigeonhole", "clique-colouring", "pigeonhole-renumbered", "clique-colouring-renumbered"]:
        names = [n for n in order if inst[n]["family"] == fam]
        if not names:
            continue
        worst, worst_name, over = 0.0, None, []
        for n in names:
            secs, result = solved(n, default, "cadical")
            if result not in ("sat", "unsat"):
                secs = float("inf")
            if secs >= worst:
                worst, worst_name = secs, n
            if secs >= 1.0:
                over.append(n)
        main_family = not fam.endswith("renumbered")
        if main_family:
            h6_met &= not over
        worst_text = f"> {limit:g} s" if worst == float("inf") else f"{worst:.2f} s"
        h6_rows.append(f"| {fam}{'' if main_family else ' (not part of the goal)'} | {len(names)} |"
                       f" {worst_text} ({worst_name}) | {', '.join(over) if over else 'none'} |"
                       f" {('met' if not over else 'missed') if main_family else ('would be met' if not over else 'would be missed')} |")
    goals.append((6, f"cadical under 1 s on every pigeonhole and clique-colouring Sym formula (default engine, {default})",
                  h6_met, h6_rows, "| family | formulas | slowest cadical on Sym | 1 s or more | goal |\n|---|---|---|---|---|"))

    # Goal 7
    h7_rows, h7_met, h7_any = [], True, False
    for n in order:
        if "random" not in inst[n]["flags"]:
            continue
        t = tool(n, default)
        vf = min((r["secs"] for r in vf_runs.get(n, [])), default=None)
        wcs = min(wc_runs.get(n, []), default=None)
        one = min(single_runs.get(n, []), default=None)
        one_text = f"{fmt_s(one)} s ({one / vf:.2f}×)" if one and vf else "–"
        h7_any = True
        if t.secs is None or not vf:
            h7_met = False
            h7_rows.append(f"| {n} | {tool_text(t)} | {fmt_s(vf)} | {fmt_s(wcs)} | – | {one_text} | – | missed |")
            continue
        r = t.secs / vf
        added = t.added()
        ok = r <= 3.0 and added == 0
        h7_met &= ok
        h7_rows.append(f"| {n} | {fmt_s(t.secs)} s | {fmt_s(vf)} s | {fmt_s(wcs)} s | {r:.2f}× | {one_text} |"
                       f" {added if added is not None else '?'} | {'met' if ok else 'missed'} |")
    if h7_any:
        h7_rows.append("")
        h7_rows.append("symbreak runs with its default number of threads (the processors there are, at"
                       " most eight: they read the input and build and refine the graph); vertiform"
                       " has one. The column *one thread* is `symbreak --threads 1` (best of the"
                       " runs) and its ratio to vertiform.")
        h7_rows.append("")
        h7_rows.append("A variable that occurs in no clause (about e^-12.75 of them: 3 in 1M) may be negated:"
                       " a genuine symmetry, listed in the generator file, but in the chosen order not"
                       " broken (it needs no clause).")
    goals.append((7, "overhead on random 3-SAT: symbreak at most 3× vertiform, and no clause added",
                  (h7_met if h7_any else None), h7_rows,
                  f"| formula | symbreak ({default}) | vertiform | `wc -w` | symbreak / vertiform | one thread | clauses added | goal |\n"
                  "|---|---|---|---|---|---|---|---|"))

    # Goal 8
    h8_rows, h8_met = [], True
    big = 1_000_000
    for fam, _ in FAMILIES:
        names = [n for n in order if inst[n]["family"] == fam]
        if not names:
            continue
        ratios_big, ratios_small = [], []
        for n in names:
            t = tool(n, default)
            if t.kb is None:
                continue
            r = t.kb * 1024 / inst[n]["bytes"]
            (ratios_big if inst[n]["bytes"] >= big else ratios_small).append((r, n, t.kb))
        if ratios_big:
            r, n, kb = max(ratios_big)
            ok = r <= 4.0
            h8_met &= ok
            lr, ln, lkb = max(ratios_big, key=lambda x: inst[x[1]]["bytes"])
            h8_rows.append(f"| {fam} | {n}: {kb / 1024:.0f} MB, {inst[n]['bytes'] / 1e6:.1f} MB file | {r:.2f}× |"
                           f" {ln}: {lr:.2f}× | {'met' if ok else 'missed'} |")
        else:
            r, n, kb = max(ratios_small) if ratios_small else (None, "–", 0)
            h8_rows.append(f"| {fam} | {n}: {kb / 1024:.0f} MB, {inst[n]['bytes'] / 1e3:.0f} kB file |"
                           f" {fmt_ratio(r)} | – | not judged: under 1 MB the process's fixed footprint dominates |")
    goals.append((8, "peak memory at most 4× the CNF file (default engine; judged on the files of 1 MB and more)",
                  h8_met, h8_rows, "| family | largest ratio | peak / file | at the largest file | goal |\n|---|---|---|---|---|"))

    # Goal 9: the breaking does not follow the formula's numbering (the
    # records of bench/strength.sh --suite --own, the default engine's
    # program; "own" is cadical on renumberings of one Sym formula).
    g9_rows, g9_met = [], None
    runs, own = {}, {}
    if numbering and os.path.exists(numbering):
        for line in open(numbering):
            name, which, variant, clauses, _, cs, result = line.rstrip("\n").split("\t")
            secs = limit if result in ("timeout", "error") or cs == "-" else float(cs)
            to = own if variant == "own" else runs
            to.setdefault(name, {})[which] = (None if clauses == "-" else int(clauses), secs, result)

    def time_spread(times):
        return max(max(times), QUALITY_FLOOR) / max(min(times), QUALITY_FLOOR)
    clause_misses, time_misses = [], []
    for name in sorted(runs):
        renumbered = [r for k, r in runs[name].items() if k != "tidy"]
        if not renumbered:
            continue
        counts = [r[0] for r in renumbered if r[0] is not None]
        times = [r[1] for r in renumbered]
        c_spread = (max(counts) / min(counts) - 1) if counts and min(counts) > 0 else 0.0
        t_spread = time_spread(times)
        own_times = [r[1] for r in own.get(name, {}).values()]
        own_text = (f"{min(own_times):.2f}–{max(own_times):.2f} s, {time_spread(own_times):.1f}×"
                    if own_times else "–")
        c_ok, t_ok = c_spread <= 0.10, t_spread <= 2.0
        if not c_ok:
            clause_misses.append(name)
        if not t_ok:
            time_misses.append(name)
        c_text = f"{min(counts):,}–{max(counts):,}" if counts else "–"
        g9_rows.append(f"| {name} | {len(renumbered)} | {c_text} | {c_spread:.0%} |"
                       f" {min(times):.2f}–{max(times):.2f} s | {t_spread:.1f}× | {own_text} |"
                       f" {'met' if c_ok and t_ok else 'missed'} |")
    if g9_rows:
        g9_met = (f"added clauses {'met' if not clause_misses else 'missed on ' + str(len(clause_misses))};"
                  f" cadical's time {'met' if not time_misses else 'missed on ' + str(len(time_misses))}"
                  f" of {len(g9_rows)}")
        if not clause_misses and not time_misses:
            g9_met = True
    else:
        g9_rows.append("| – | not measured in this mode (`--full` runs `bench/strength.sh --suite`) | | | | | | |")
    goals.append((9, "numbering independence: over 5 renumberings of every symmetric formula, the added"
                  f" clauses vary by at most 10% and cadical's time on the Sym formula by at most 2× (times"
                  f" under {QUALITY_FLOOR:g} s count as equal)",
                  g9_met, g9_rows, "| formula | renumberings | added clauses | spread | cadical | spread |"
                  " cadical on the tidy formula's Sym formula renumbered (its own spread) | goal |"
                  "\n|---|---:|---:|---:|---:|---:|---:|---|"))

    w("## Goals")
    w("")
    w("| goal | result |")
    w("|---|---|")
    for num, text, met, _, _ in goals:
        if isinstance(met, str):
            verdict = met
        else:
            verdict = "not measured in this mode" if met is None else ("**met**" if met else "**missed**")
        w(f"| {num}. {text} | {verdict} |")
    w("")
    for num, text, met, rows, header in goals:
        w(f"### Goal {num}: {text}")
        w("")
        w(header)
        for r in rows:
            w(r)
        w("")

    # Engines compared.
    w("## Engines compared")
    w("")
    w("Over the formulas every embedded engine finished: the sum of the tool times and of the detect"
      " times; cadical and minisat on the engines' Sym formulas: instances solved within the limit"
      " and the sum of the times of the solved ones (the original formulas for reference).")
    w("")
    common = [n for n in order if all(tool(n, e).secs is not None for e in ENGINES)]
    w(f"| engine | tool time, {len(common)} formulas | detect time | fastest tool on | "
      f"cadical solved (of {len(order)}) | cadical time | minisat solved | minisat time |")
    w("|---|---|---|---|---|---|---|---|")
    fastest = collections.Counter()
    for n in common:
        fastest[min(ENGINES, key=lambda e: tool(n, e).secs)] += 1

    def solver_sum(variant, solver):
        ok = [solved(n, variant, solver) for n in order]
        ok = [s for s, r in ok if r in ("sat", "unsat")]
        return len(ok), sum(ok)

    for e in ["orig"] + ENGINES:
        cs, ct = solver_sum(e, "cadical")
        ms, mt = solver_sum(e, "minisat")
        if e == "orig":
            w(f"| original formula | – | – | – | {cs} | {ct:.1f} s | {ms} | {mt:.1f} s |")
            continue
        tt = sum(tool(n, e).secs for n in common)
        dt = sum(tool(n, e).phase.get("detect") or 0 for n in common)
        mark = " (default)" if e == default else ""
        w(f"| {e}{mark} | {tt:.2f} s | {dt:.2f} s | {fastest[e]} | {cs} | {ct:.1f} s | {ms} | {mt:.1f} s |")
    w("")
    # Pigeonhole 8 end to end and the generators of pigeonhole 12.
    if "ph-08" in inst:
        d, gp = tool("ph-08", default), tool("ph-08", "gap")
        cad_d = solved("ph-08", default, "cadical")
        cad_g = solved("ph-08", "gap", "cadical")
        if d.secs and gp.secs:
            r = gp.secs / d.secs
            w(f"Pigeonhole 8 end to end: `symbreak` ({default}) {d.secs:.3f} s, `symbreak --engine gap`"
              f" {gp.secs:.3f} s: **{r:.0f}× faster** (goal ≥ 20×: {'met' if r >= 20 else 'missed'});"
              f" cadical on the Sym formulas {fmt_solve('ph-08', default, 'cadical')} s and"
              f" {fmt_solve('ph-08', 'gap', 'cadical')} s.")
            w("")
    ph = [n for n in order if inst[n]["family"] == "pigeonhole" and int(n[3:5]) <= 12]
    if ph:
        w("Pigeonhole 6–12: generators and cadical on the Sym formula, per engine"
          " (the original for reference; the goal is under 1 s each with the default engine):")
        w("")
        heads = ENGINES + (["gap"] if any(("ph-%02d" % k, "gap") in tools for k in range(6, 13)) else [])
        w("| formula | cadical original | " + " | ".join(f"{e}: gens, cadical" for e in heads) + " |")
        w("|---|---|" + "---|" * len(heads))
        for n in ph:
            cells = []
            for e in heads:
                t = tool(n, e)
                if (n, e) not in tools:
                    cells.append("–")
                    continue
                gens = t.generators()
                cells.append(f"{gens if gens is not None else tool_text(t)}, {fmt_solve(n, e, 'cadical')} s")
            w(f"| {n} | {fmt_solve(n, 'orig', 'cadical')} s | " + " | ".join(cells) + " |")
        w("")

    # A table per family.
    for fam, title in FAMILIES:
        names = [n for n in order if inst[n]["family"] == fam]
        if not names:
            continue
        small = any("small" in inst[n]["flags"] for n in names)
        w(f"## {title}")
        w("")
        head = "| formula | vars | clauses | MB |"
        rule = "|---|---:|---:|---:|"
        for e in ENGINES:
            head += f" {e} s | detect | peak MB (× file) | gens |"
            rule += "---:|---:|---:|---:|"
        for e in others:
            head += f" {e} s | peak MB |"
            rule += "---:|---:|"
        if small:
            head += " `--engine gap` s | GAP chain s |"
            rule += "---:|---:|"
        w(head)
        w(rule)
        for n in names:
            i = inst[n]
            row = f"| {n} | {fmt_int(i['vars'])} | {fmt_int(i['clauses'])} | {i['bytes'] / 1e6:.2f} |"
            for e in ENGINES:
                t = tool(n, e)
                gens = t.generators()
                runs = "" if t.runs in (0, 3) else f" ({t.runs} run)"
                row += (f" {tool_text(t)}{runs} | {fmt_s(t.phase.get('detect')) if t.secs is not None else '–'} |"
                        f" {mem_text(t, i['bytes'])} | {gens if gens is not None else '–'} |")
            for e in others:
                t = tool(n, e)
                row += f" {tool_text(t)} | {mem_text(t, i['bytes'])} |"
            if small:
                if "small" in i["flags"]:
                    gp = tool(n, "gap")
                    ch = [r for r in chain_runs.get(n, []) if r["result"] == "ok"]
                    ch_t = min((r["gap"] + r["lexiguard"] for r in ch), default=None)
                    row += f" {tool_text(gp) if (n, 'gap') in tools else '–'} | {fmt_s(ch_t)} |"
                else:
                    row += " – | – |"
            w(row)
        w("")
        variants = ["orig"] + ENGINES + others + (["gap", "chain"] if small else [])
        if any((n, e) in limited for n in names for e in ENGINES):
            variants += [f"limited/{e}" for e in ENGINES]
        labels = {"orig": "original", "gap": "Sym gap", "chain": "Sym GAP chain"}
        labels.update({f"limited/{e}": f"Sym {e} --time-limit 5" for e in ENGINES})
        head = "| formula |"
        rule = "|---|"
        for s in SOLVERS:
            for v in variants:
                head += f" {s} {labels.get(v, 'Sym ' + v)} |"
                rule += "---:|"
        w(head)
        w(rule)
        for n in names:
            row = f"| {n} |"
            for s in SOLVERS:
                for v in variants:
                    if v in ("gap", "chain") and "small" not in inst[n]["flags"]:
                        row += " – |"
                    else:
                        row += f" {fmt_solve(n, v, s)} |"
            w(row)
        w("")
        if fam == "random3sat":
            w("Phases of the default engine (best of the runs, seconds):")
            w("")
        if fam in ("random3sat", "block-b", "block-v"):
            w(f"| formula | engine | read | graph | detect | break | write | clauses added |")
            w("|---|---|---:|---:|---:|---:|---:|---:|")
            for n in names:
                for e in ENGINES:
                    t = tool(n, e)
                    if t.secs is None:
                        continue
                    ph_ = t.phase
                    w(f"| {n} | {e} | " + " | ".join(fmt_s(ph_.get(p)) for p in
                                                    ["read", "graph", "detect", "break", "write"])
                      + f" | {t.added() if t.added() is not None else '–'} |")
            w("")

    w("## Peers and baseline")
    w("")
    if peers:
        w(f"Measured in this run beside symbreak, each as `PROGRAM -f FILE` (standard output its Sym formula):"
          f" {', '.join(peers)}.")
    else:
        w("No peer in this run (`PEERS=DIR scripts/bench` with `satsuma` and `breakid` in DIR measures them"
          " beside symbreak); every goal that needs one says \"peer not measured\".")
    missing = [p for p in PEER_NAMES if p not in peers]
    if peers and missing:
        w(f"Not measured: {', '.join(missing)} (peer not measured).")
    w("")
    w(f"Baseline build: {meta['baseline']} (default engine, timed and solved beside this build)."
      if baseline else "No baseline build in this run (`--baseline DIR`).")
    w("")

    with open(results_md, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))

    # The cactus plot's data: per solver and variant, the sorted times of the solved formulas.
    os.makedirs(cactus_dir, exist_ok=True)
    for s in SOLVERS:
        for v in ["orig"] + ENGINES + others:
            times = sorted(solved(n, v, s)[0] for n in order if solved(n, v, s)[1] in ("sat", "unsat"))
            with open(os.path.join(cactus_dir, f"{s}-{v}.dat"), "w") as f:
                f.write("0.001 0\n")
                for k, t in enumerate(times, 1):
                    f.write(f"{max(t, 0.001):.6f} {k}\n")
                f.write(f"{limit:g} {len(times)}\n")
    with open(os.path.join(cactus_dir, "total"), "w") as f:
        f.write(f"{len(order)}\n")


if __name__ == "__main__":
    main()
