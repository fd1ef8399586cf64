# Benchmarks of the instrument link.
halden_bench(comm_link LINKS halden_comm halden_platform_net Qt6::Network)
