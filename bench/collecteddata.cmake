# The quantity adsorbed of every point of an isotherm, as each report
# computes it again for each sample and overlay.
halden_bench(gas_amount LINKS halden_collecteddata)
# Recalculate(-1) as the analysis run calls it after each point: 1,000
# points with a five-gas composition each.
halden_bench(collected_recalculate LINKS halden_collecteddata)
# A collected-data record of about 105 MB written and read back.
halden_bench(collected_record LINKS halden_collecteddata)
