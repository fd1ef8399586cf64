# The quantity adsorbed of every point of an isotherm, as each report
# computes it again for each sample and overlay.
halden_bench(gas_amount LINKS halden_collecteddata)
