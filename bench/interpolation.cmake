# Point interpolation: building over 5,000 points and 1,000,000 rising
# evaluations at several knot counts.
halden_bench(point_interpolator LINKS halden_reports_model)
