# Benchmarks of the file chooser's listing.
halden_bench(file_chooser LINKS halden_ui)
