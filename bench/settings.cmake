# Benchmarks of the settings files.
halden_bench(settings_profile LINKS halden_platform)
