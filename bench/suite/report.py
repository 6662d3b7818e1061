#!/usr/bin/env python3
"""Turns the suite's records (scripts/bench) into results.md and the cactus
plot's data.

    report.py RECORDS.tsv RESULTS.md CACTUS_DIR

RECORDS.tsv holds one measurement a line (tab-separated, first field the
kind): meta, instance, tool, chain, vertiform, wc, single (symbreak --threads 1), solve. Only the Python
standard library is used.
"""
import collections
import os
import re
import sys

ENGINES = ["bliss", "traces", "nauty"]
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
    ("ramsey", "Ramsey R(s,t) on n vertices (edge variables of K_n)"),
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

# The peers' reference figures (the issue's table: minimum of 3 runs, 2026-12-20).
PEERS = [
    ("pigeonhole 6–12, clique colouring 6–12", "≤ 156", "≤ 1,807", "≤ 0.04 s", "≤ 0.01 s", "–"),
    ("block b 50k", "50,000", "212,500", "1.97 s", "1.03 s", "–"),
    ("block b 200k", "200,000", "850,000", "8.4–8.7 s", "6.5–6.7 s", "0.21 s"),
    ("block b 1M", "1,000,000", "4,250,000", "64.3 s (2.7 GB)", "56.2 s (2.3 GB)", "≈ 1.3 s"),
    ("block v 50k", "50,000", "212,500", "42.7 s (8 GB)", "1.03 s", "–"),
    ("block v 200k", "200,000", "850,000", "crashed at 134 s (14 GB)", "6.8 s", "–"),
    ("block v 1M", "1,000,000", "4,250,000", "> 300 s", "48.7 s", "≈ 1.3 s"),
]
# Goal 1: our instance, the fastest peer's time, the target (a tenth of it, as the issue states it).
GOAL1 = [("block-b-1m", 56.2, 5.6), ("block-v-1m", 48.7, 4.9), ("block-v-200k", 6.8, 0.7)]
GOAL1_MORE = [("block-b-50k", 1.03), ("block-b-200k", 6.5), ("block-v-50k", 1.03)]


def read_records(path):
    meta, instances, order = {}, {}, []
    tool = collections.defaultdict(list)
    chain = collections.defaultdict(list)
    vertiform = collections.defaultdict(list)
    wc = collections.defaultdict(list)
    single = collections.defaultdict(list)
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
            elif kind == "solve":
                name, variant, solver, secs, result = r[1:6]
                solve[(name, variant, solver)] = (float(secs), result)
    return meta, instances, order, tool, chain, vertiform, wc, single, solve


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
    meta, inst, order, tool_runs, chain_runs, vf_runs, wc_runs, single_runs, solve = read_records(records)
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
    w("Breaking strength on the pair, tiling and Latin families, tidy and over five renumberings,"
      " with the spreads of the added clauses and of cadical's time: `bench/strength.md`"
      " (`bench/strength.sh`, several symbreak variants in one run).")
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

    # Goal 1
    g1_rows, g1_met, g1_any = [], True, False
    for name, peer, target in GOAL1:
        t = tool(name, default)
        if name not in inst:
            g1_rows.append(f"| {name} | not in this mode | {peer} s | {target} s | – | – |")
            continue
        g1_any = True
        if t.secs is None:
            g1_met = False
            g1_rows.append(f"| {name} | {tool_text(t)} | {peer} s | {target} s | – | missed |")
            continue
        ok = t.secs <= target
        g1_met &= ok
        g1_rows.append(f"| {name} | {fmt_s(t.secs)} s | {peer} s | {target} s | {peer / t.secs:.1f}× |"
                       f" {'met' if ok else 'missed'} |")
    for name, peer in GOAL1_MORE:
        t = tool(name, default)
        if name in inst and t.secs is not None:
            g1_rows.append(f"| {name} (for comparison) | {fmt_s(t.secs)} s | {peer} s | {peer / 10:.2f} s |"
                           f" {peer / t.secs:.1f}× | {'met' if t.secs <= peer / 10 else 'missed'} |")
    goals.append((1, "tool time at least 10× faster than the fastest peer (satsuma) on the large families",
                  (g1_met if g1_any else None), g1_rows,
                  "| formula | symbreak (" + default + ") | fastest peer | target | peer / symbreak | goal |\n"
                  "|---|---|---|---|---|---|"))

    # Goal 2
    g2_rows, g2_met, g2_any = [], True, False
    for fam, short in [("random3sat", "r3"), ("block-b", "block-b"), ("block-v", "block-v")]:
        a, b = tool(f"{short}-200k", default), tool(f"{short}-1m", default)
        if f"{short}-1m" not in inst:
            continue
        g2_any = True
        if a.secs is None or b.secs is None:
            g2_met = False
            g2_rows.append(f"| {fam} | {tool_text(a)} | {tool_text(b)} | – | missed |")
            continue
        r = b.secs / a.secs
        g2_met &= r <= 5.5
        g2_rows.append(f"| {fam} | {fmt_s(a.secs)} s | {fmt_s(b.secs)} s | {r:.2f}× | {'met' if r <= 5.5 else 'missed'} |")
    if not g2_any:
        g2_rows.append("| – | no 1M files in this mode | | | |")
    goals.append((2, "linear growth: 200k → 1M variables at most 5.5× the time", (g2_met if g2_any else None),
                  g2_rows, f"| family | 200k ({default}) | 1M ({default}) | growth | goal |\n|---|---|---|---|---|"))

    # Goal 3
    g3_rows, g3_met = [], True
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
            g3_met &= not over
        worst_text = f"> {limit:g} s" if worst == float("inf") else f"{worst:.2f} s"
        g3_rows.append(f"| {fam}{'' if main_family else ' (not part of the goal)'} | {len(names)} |"
                       f" {worst_text} ({worst_name}) | {', '.join(over) if over else 'none'} |"
                       f" {('met' if not over else 'missed') if main_family else ('would be met' if not over else 'would be missed')} |")
    goals.append((3, f"cadical under 1 s on every pigeonhole and clique-colouring Sym formula (default engine, {default})",
                  g3_met, g3_rows, "| family | formulas | slowest cadical on Sym | 1 s or more | goal |\n|---|---|---|---|---|"))

    # Goal 4
    g4_rows, g4_met, g4_any = [], True, False
    for n in order:
        if "random" not in inst[n]["flags"]:
            continue
        t = tool(n, default)
        vf = min((r["secs"] for r in vf_runs.get(n, [])), default=None)
        wcs = min(wc_runs.get(n, []), default=None)
        one = min(single_runs.get(n, []), default=None)
        one_text = f"{fmt_s(one)} s ({one / vf:.2f}×)" if one and vf else "–"
        g4_any = True
        if t.secs is None or not vf:
            g4_met = False
            g4_rows.append(f"| {n} | {tool_text(t)} | {fmt_s(vf)} | {fmt_s(wcs)} | – | {one_text} | – | missed |")
            continue
        r = t.secs / vf
        added = t.added()
        ok = r <= 3.0 and added == 0
        g4_met &= ok
        g4_rows.append(f"| {n} | {fmt_s(t.secs)} s | {fmt_s(vf)} s | {fmt_s(wcs)} s | {r:.2f}× | {one_text} |"
                       f" {added if added is not None else '?'} | {'met' if ok else 'missed'} |")
    if g4_any:
        g4_rows.append("")
        g4_rows.append("symbreak runs with its default number of threads (the processors there are, at"
                       " most four: they build and refine the graph); vertiform has one. The column"
                       " *one thread* is `symbreak --threads 1` (best of the runs) and its ratio to"
                       " vertiform.")
        g4_rows.append("")
        g4_rows.append("A variable that occurs in no clause (about e^-12.75 of them: 3 in 1M) may be negated:"
                       " a genuine symmetry, listed in the generator file, but in the chosen order not"
                       " broken (it needs no clause).")
    goals.append((4, "overhead on random 3-SAT: symbreak at most 3× vertiform, and no clause added",
                  (g4_met if g4_any else None), g4_rows,
                  f"| formula | symbreak ({default}) | vertiform | `wc -w` | symbreak / vertiform | one thread | clauses added | goal |\n"
                  "|---|---|---|---|---|---|---|---|"))

    # Goal 5
    g5_rows, g5_met = [], True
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
            g5_met &= ok
            lr, ln, lkb = max(ratios_big, key=lambda x: inst[x[1]]["bytes"])
            g5_rows.append(f"| {fam} | {n}: {kb / 1024:.0f} MB, {inst[n]['bytes'] / 1e6:.1f} MB file | {r:.2f}× |"
                           f" {ln}: {lr:.2f}× | {'met' if ok else 'missed'} |")
        else:
            r, n, kb = max(ratios_small) if ratios_small else (None, "–", 0)
            g5_rows.append(f"| {fam} | {n}: {kb / 1024:.0f} MB, {inst[n]['bytes'] / 1e3:.0f} kB file |"
                           f" {fmt_ratio(r)} | – | not judged: under 1 MB the process's fixed footprint dominates |")
    goals.append((5, "peak memory at most 4× the CNF file (default engine; judged on the files of 1 MB and more)",
                  g5_met, g5_rows, "| family | largest ratio | peak / file | at the largest file | goal |\n|---|---|---|---|---|"))

    w("## Goals")
    w("")
    w("| goal | result |")
    w("|---|---|")
    for num, text, met, _, _ in goals:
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
        variants = ["orig"] + ENGINES + (["gap", "chain"] if small else [])
        labels = {"orig": "original", "gap": "Sym gap", "chain": "Sym GAP chain"}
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

    w("## The peers' reference figures (from the issue, not measured here)")
    w("")
    w("Same families, this kind of machine, minimum of 3 runs, 2026-12-20; BreakID and satsuma are not"
      " installed or run by this suite. Both make every pigeonhole and clique-colouring formula of the"
      " suite trivial for cadical (0.00 s).")
    w("")
    w("| formula | vars | clauses | BreakID 3.1 | satsuma 1.4 | `wc -w` |")
    w("|---|---|---|---|---|---|")
    for row in PEERS:
        w("| " + " | ".join(row) + " |")
    w("")

    with open(results_md, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))

    # The cactus plot's data: per solver and variant, the sorted times of the solved formulas.
    os.makedirs(cactus_dir, exist_ok=True)
    for s in SOLVERS:
        for v in ["orig"] + ENGINES:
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
