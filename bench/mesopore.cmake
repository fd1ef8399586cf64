# BJH and Dollimore-Heal: one 1000-point branch by each method, and a pass
# over a sample and 25 overlays of 200 points.
halden_bench(bjh_calc LINKS halden_reports_mesopore)
