# Benchmarks of the UI framework (run headless: QT_QPA_PLATFORM=offscreen).
halden_bench(grid_units LINKS halden_ui)
# Report tables: 65,000 rows measured and paginated at 600 dpi.
halden_bench(report_table_pages LINKS halden_reportui)
