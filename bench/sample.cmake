# A report run over a sample with 25 overlays of 1,000 points and 22 report types.
halden_bench(sample_report_run LINKS halden_sample)
target_include_directories(bench_sample_report_run PRIVATE ${CMAKE_SOURCE_DIR}/tests)
