# Benchmarks of the UI framework (run headless: QT_QPA_PLATFORM=offscreen).
halden_bench(grid_units LINKS halden_ui)
# Report tables: 65,000 rows measured and paginated at 600 dpi.
halden_bench(report_table_pages LINKS halden_reportui)
# Report graphs: four curves of 10,000 points, two smoothed, drawn into a
# 1200 x 800 picture.
halden_bench(report_graph_draw LINKS halden_reportui_graph)
