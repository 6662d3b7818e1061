# The cactus plot of the suite: formulas solved against the solver's time,
# the original formulas against each engine's Sym formulas (and those of the
# baseline build and of the peers, when the run measured them), cadical on
# the left and minisat on the right. Called by scripts/bench:
#   gnuplot -e "datadir='DIR'; output='FILE.png'; limit=60" cactus.gp
total = system("cat " . datadir . "/total") + 0
set terminal pngcairo size 1400,600 font "sans,11" noenhanced
set output output
set multiplot layout 1,2 title sprintf("Formulas solved within the time (%d formulas of the suite, limit %g s)", total, limit)
set logscale x
set xrange [0.005:limit]
set yrange [0:total + 1]
set xlabel "solver time per formula, seconds (log scale)"
set ylabel "formulas solved"
set key left top box opaque
set grid xtics ytics mxtics
set format x "%g"
there(f) = system("[ -e '" . f . "' ] && echo 1 || echo 0") + 0
do for [solver in "cadical minisat"] {
  set title solver
  d = datadir . "/" . solver
  extra = ""
  if (there(d . "-baseline.dat")) {
    extra = extra . sprintf(", '%s-baseline.dat' using 1:2 with steps lw 2 dt 3 lc rgb '#9467bd' title 'Sym, baseline build'", d)
  }
  if (there(d . "-satsuma.dat")) {
    extra = extra . sprintf(", '%s-satsuma.dat' using 1:2 with steps lw 2 lc rgb '#ff7f0e' title 'satsuma'", d)
  }
  if (there(d . "-breakid.dat")) {
    extra = extra . sprintf(", '%s-breakid.dat' using 1:2 with steps lw 2 dt 5 lc rgb '#8c564b' title 'BreakID'", d)
  }
  eval("plot '" . d . "-orig.dat' using 1:2 with steps lw 3 lc rgb '#222222' title 'original', " . \
       "'" . d . "-bliss.dat' using 1:2 with steps lw 2 lc rgb '#1f77b4' title 'Sym, bliss', " . \
       "'" . d . "-traces.dat' using 1:2 with steps lw 2 dt 2 lc rgb '#d62728' title 'Sym, traces', " . \
       "'" . d . "-nauty.dat' using 1:2 with steps lw 2 dt 4 lc rgb '#2ca02c' title 'Sym, nauty'" . extra . \
       sprintf(", %d with lines lw 1 dt 3 lc rgb '#888888' title 'all formulas'", total))
}
unset multiplot
