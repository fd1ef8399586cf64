# The stand-in report kinds of the tests and fuzz targets that fill the
# program's report list below the report types' libraries
# (support/TestReportKinds.h). Included by tests/support and by fuzz/, so
# that a fuzz-only build has it too.
if(NOT TARGET halden_testreportkinds)
  add_library(halden_testreportkinds STATIC ${CMAKE_SOURCE_DIR}/tests/support/TestReportKinds.cpp)
  target_include_directories(halden_testreportkinds PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(halden_testreportkinds PUBLIC halden_reports_framework)
  halden_use_pch(halden_testreportkinds halden_pch_std)
endif()
