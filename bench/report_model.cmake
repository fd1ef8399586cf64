# Report model: writing and reading back a native report file.
halden_bench(report_model LINKS halden_reports_model)
