# BJH and Dollimore-Heal: one 1000-point branch by each method, and a pass
# over a sample and 25 overlays of 200 points.
halden_bench(bjh_calc LINKS halden_reports_mesopore)
# Horvath-Kawazoe: a 200-point pass with the cylinder model, the Cheng-Yang
# correction and the three model results, and one point at the step cap.
halden_bench(hk_calc LINKS halden_reports_mesopore)
