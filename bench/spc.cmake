halden_bench(spc_table LINKS halden_spc)
