# Benchmarks of the core library.
halden_bench(str_record LINKS halden_core)
