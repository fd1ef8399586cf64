# DFT fit: preparing a kernel model for a sample, the regularized fit and
# storing the distribution.
halden_bench(dft_fit LINKS halden_reports_dft)
# The DFT report's calculation pass over a sample and 25 overlays.
halden_bench(dft_report LINKS halden_reports_dft)
# The interactive editor's idle-time sweep of 15 smoothing entries and three
# overlays on a 400 x 200 kernel.
halden_bench(dft_interactive LINKS halden_reports_dft)
