# Compiler settings shared by both lanes, and the helpers that give every shared library
# its product file name (nubrix.dll, pelorin-creo.dll, ...) on Linux too.

add_compile_options(-Wall -Wextra -Werror)

if(WIN32)
  # One C++ run-time for every DLL: libstdc++, libgcc and winpthread are linked dynamically
  # and copied beside the binaries so Wine finds them.
  set(PELORIN_MINGW_RUNTIME_DLLS)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
      find_file(dll_path_found ${dll} PATHS /usr/x86_64-w64-mingw32/lib /usr/lib/gcc/x86_64-w64-mingw32
                PATH_SUFFIXES 12-posix 13-posix NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
      set(dll_path ${dll_path_found})
      unset(dll_path_found CACHE)
    endif()
    list(APPEND PELORIN_MINGW_RUNTIME_DLLS ${dll_path})
  endforeach()
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  file(COPY ${PELORIN_MINGW_RUNTIME_DLLS} DESTINATION ${CMAKE_BINARY_DIR}/bin)
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
else()
  add_compile_options(-fvisibility=hidden -fvisibility-inlines-hidden)
  if(PELORIN_SANITIZE)
    add_compile_options(-fsanitize=${PELORIN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${PELORIN_SANITIZE})
  endif()
endif()

if(PELORIN_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR WIN32)
    message(FATAL_ERROR "The fuzzers need clang's libFuzzer on Linux: cmake --preset fuzz")
  endif()
  # Coverage feedback from every library the fuzzers reach, the product's DLLs included.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# pelorin_dll(<target>): a shared library whose file is <OUTPUT_NAME>.dll on both lanes, with
# no "lib" prefix. On Linux the soname is the file name, so a module can be found by that name.
function(pelorin_dll target file_name)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file_name} SUFFIX ".dll")
  if(WIN32)
    set_target_properties(${target} PROPERTIES IMPORT_PREFIX "lib" IMPORT_SUFFIX ".dll.a")
  else()
    set_target_properties(${target} PROPERTIES NO_SONAME OFF)
    target_link_options(${target} PRIVATE "-Wl,-soname,${file_name}.dll")
    # clang links the sanitizers' run-time into the program only; its DLLs leave those symbols
    # to the program.
    if(NOT (PELORIN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
      target_link_options(${target} PRIVATE "-Wl,--no-undefined")
    endif()
  endif()
endfunction()

# threaded_tests builds just the programs of the tests labelled "threads" (the ThreadSanitizer
# lane runs only those).
add_custom_target(threaded_tests)

# pelorin_add_test(<name> <exe> [ARGS ...] [LABELS ...]): one ctest test per process. The
# Windows lane runs it through Wine (CMAKE_CROSSCOMPILING_EMULATOR).
function(pelorin_add_test name exe)
  cmake_parse_arguments(T "" "WORKING_DIRECTORY;TIMEOUT" "ARGS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  endif()
  add_test(NAME ${name} COMMAND ${exe} ${T_ARGS} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    if("threads" IN_LIST T_LABELS AND TARGET ${exe})
      add_dependencies(threaded_tests ${exe})
    endif()
  endif()
  if(T_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
endfunction()

# pelorin::win32 is the platform's Win32: kernel32 on the Windows lane, the stand-in natively.
if(WIN32)
  add_library(pelorin_win32 INTERFACE)
  add_library(pelorin::win32 ALIAS pelorin_win32)
endif()
