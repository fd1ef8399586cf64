# Worksheet writer: 500,000 number cells written and the workbook saved.
halden_bench(xls_sheet_writer LINKS halden_reports_model)
# Report files: a 40-page model written and read back.
halden_bench(report_model LINKS halden_reports_model)
