# The report types' calculation passes over one isotherm of 60 to 30,000
# points (report_reductions_numpy.py runs numpy's same calculations beside
# them).
halden_bench(report_reductions LINKS halden_reports_surface halden_reports_mesopore halden_reports_micropore)
