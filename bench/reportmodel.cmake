# Worksheet writer: 500,000 number cells written and the workbook saved.
halden_bench(xls_sheet_writer LINKS halden_reports_model)
