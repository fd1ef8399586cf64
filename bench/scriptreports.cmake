# Data report items over a service test's record table of 100,000 records
# of 11 channels: a table's refresh (the last 2,000) and a histogram of
# every record, as the live views rebuild them at every packet.
halden_bench(script_report_items LINKS halden_scriptreports_editors)
