# Benchmarks of the file chooser's listing.
halden_bench(file_chooser LINKS halden_ui)
# The chooser's own form filling its list from the attribute cache.
halden_bench(file_list LINKS halden_ui)
