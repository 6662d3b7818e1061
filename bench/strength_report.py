#!/usr/bin/env python3
"""Summary of bench/strength.sh's records: per formula and variant, cadical's
time tidy and over the renumberings (median, least and most), the spread of
the added clauses over the renumberings (most / least - 1) and of the time
(most / least); a row per formula, the best variant's median in bold."""
import statistics
import sys
from collections import defaultdict


def main(records_path, limit):
    limit = float(limit)
    rows = defaultdict(lambda: defaultdict(dict))  # formula -> variant -> numbering -> record
    variants = []
    tool = defaultdict(float)  # symbreak seconds, all runs
    tool_max = defaultdict(float)
    for line in open(records_path):
        name, numbering, variant, clauses, ts, cs, result = line.rstrip("\n").split("\t")
        tool[variant] += float(ts)
        tool_max[(name, variant)] = max(tool_max[(name, variant)], float(ts))
        if variant not in variants:
            variants.append(variant)
        seconds = limit if result in ("timeout", "error") or cs == "-" else float(cs)
        rows[name][variant][numbering] = (None if clauses == "-" else int(clauses), seconds, result)

    def cell(t):
        return f">{limit:g}" if t >= limit else f"{t:.2f}"

    print(f"cadical seconds ({limit:g} s limit): tidy | renumbered median [least-most]; "
          "added clauses spread over the renumberings (most/least - 1); time spread (most/least)")
    print()
    print("| formula | " + " | ".join(variants) + " |")
    print("|---|" + "---|" * len(variants))
    totals = defaultdict(float)
    for name in sorted(rows):
        cells = []
        for v in variants:
            runs = rows[name].get(v, {})
            tidy = runs.get("tidy")
            ren = [r for k, r in runs.items() if k != "tidy"]
            times = [r[1] for r in ren]
            clauses = [r[0] for r in ren if r[0] is not None]
            text = cell(tidy[1]) if tidy else "-"
            if times:
                text += f" \\| {cell(statistics.median(times))} [{cell(min(times))}-{cell(max(times))}]"
            if clauses and min(clauses) > 0:
                text += f" c±{max(clauses) / min(clauses) - 1:.0%}"
            if times and min(times) > 0:
                text += f" t×{max(times) / min(times):.1f}"
            totals[v] += sum(r[1] for r in runs.values())
            cells.append(text)
        print(f"| {name} | " + " | ".join(cells) + " |")
    print()
    print("total cadical seconds (timeouts at the limit): " +
          ", ".join(f"{v} {totals[v]:.1f}" for v in variants))
    print()
    print("symbreak seconds, all runs: " + ", ".join(f"{v} {tool[v]:.1f}" for v in variants) +
          "; slowest run per variant: " +
          ", ".join(f"{v} {max(t for (n, w), t in tool_max.items() if w == v):.2f}" for v in variants))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
