# nlohmann-json, GoogleTest and Google Benchmark come from Debian's packages.

find_package(nlohmann_json 3.11.2 REQUIRED CONFIG PATHS /usr/share/cmake/nlohmann_json NO_CMAKE_FIND_ROOT_PATH)

if(WIN32)
  # The package's include directory is /usr/include, which must never reach the mingw compiler
  # (glibc's headers would shadow mingw's). Expose only the nlohmann folder through a link.
  set(nlohmann_dir /usr/include/nlohmann)
  set(shim ${CMAKE_BINARY_DIR}/third-party-include)
  file(MAKE_DIRECTORY ${shim})
  file(CREATE_LINK ${nlohmann_dir} ${shim}/nlohmann SYMBOLIC)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${shim})
endif()

if(PELORIN_BUILD_TESTS)
  if(WIN32)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    foreach(t gtest gtest_main gmock gmock_main)
      target_compile_options(${t} PRIVATE -w)
    endforeach()
  else()
    find_package(GTest REQUIRED)
  endif()
endif()

if(PELORIN_BUILD_BENCHMARKS AND NOT WIN32)
  find_package(benchmark REQUIRED)
endif()
