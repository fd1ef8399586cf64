# Isotherm services of the point interpolator: the low-pressure smoothing
# (600 accepted points) and the smoothed derivative (10,000 points).
halden_bench(point_smoothing LINKS halden_reports_model)
