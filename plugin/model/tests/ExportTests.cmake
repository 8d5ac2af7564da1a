# The model exporter's tests, on the Creo stand-in with real files in a designer's folder.
add_executable(pelorin_export_tests
  ExportTestSupport.cpp
  DrawingPdfExportTest.cpp
  ExportDispatchTest.cpp
  ExporterRecordsTest.cpp
  FamilyTableStagingTest.cpp
  StagingCopyTest.cpp
  WindchillStagingTest.cpp
)
target_include_directories(pelorin_export_tests PRIVATE ${PROJECT_SOURCE_DIR}/plugin/core/tests)
target_link_libraries(pelorin_export_tests PRIVATE pelorin_core_test_support GTest::gtest_main)
target_compile_definitions(pelorin_export_tests PRIVATE PELORIN_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
pelorin_add_test(pelorin_export_tests pelorin_export_tests)
