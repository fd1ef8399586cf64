# Container file: writing, reopening and reading records.
halden_bench(container_file LINKS halden_storage)
