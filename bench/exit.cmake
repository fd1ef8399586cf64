# The smoke runs fail on a crash at exit: bench_exit_check crashes while its
# static objects are destroyed when HALDEN_BENCH_EXIT_CRASH is set, and that
# run of its smoke test must fail, by a signal in an optimized build or by
# the sanitizer's status.
halden_bench(exit_check)
if(HALDEN_TESTS)
  halden_expect_failure(NAME bench_smoke_exit_crash_fails
    COMMAND $<TARGET_FILE:bench_exit_check> --benchmark_min_time=0)
  set_tests_properties(bench_smoke_exit_crash_fails PROPERTIES
    ENVIRONMENT "HALDEN_BENCH_SMOKE=1;HALDEN_BENCH_EXIT_CRASH=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0"
    TIMEOUT 60)
endif()
