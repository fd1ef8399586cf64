# Benchmarks of the file manager and the directory attribute cache.
halden_bench(attribute_cache LINKS halden_storage)
