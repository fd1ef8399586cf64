# Benchmarks of the UI framework (run headless: QT_QPA_PLATFORM=offscreen).
halden_bench(grid_units LINKS halden_ui)
