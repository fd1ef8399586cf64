# Numeric library: non-negative least squares at the sizes of a pore-size
# fit (and on the DFT fit's own systems), singular-value decomposition and
# polynomial fit.
halden_bench(numerics_nnls LINKS halden_numerics halden_reports_dft)
halden_bench(numerics_svd LINKS halden_numerics)
halden_bench(numerics_table LINKS halden_numerics)
