# Container file: writing, reopening and reading records.
halden_bench(container_file LINKS halden_storage)
# Container records and segments against raw write()/read() of the same bytes.
halden_bench(container_raw LINKS halden_storage)
# A container file whose attribute table holds 65,535 rows.
halden_bench(attribute_table LINKS halden_storage)
