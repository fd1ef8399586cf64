# The unit event log's file store: appending, reading and the daily purge.
halden_bench(instlog LINKS halden_logs)
