# Build helpers shared by every module's CMakeLists.txt.
#
#   tess_library(NAME [PORTABLE] SOURCES ... [LIBS ...])
#       A static library. PORTABLE ones are built natively too (for the unit tests);
#       the others only in the Windows build.
#   tess_test(NAME SOURCES ... [LIBS ...] [PORTABLE] [WINE] [LABELS ...] [TIMEOUT s])
#       A GoogleTest program registered with CTest. PORTABLE: built and run natively
#       (and also under Wine unless NATIVE_ONLY). WINE: built for Windows only, run under Wine.
#   tess_win_program(NAME [GUI] SOURCES ... [LIBS ...])
#       A Windows program installed into build/win/bin.
#   tess_fuzz(NAME SOURCES ... [LIBS ...] CORPUS dir)
#       A libFuzzer target (a file defining LLVMFuzzerTestOneInput) and its committed seed
#       corpus. Only the sanitizer tree (build/asan) builds it; there CTest replays the corpus
#       through it (NAME_corpus), and `./run fuzz` fuzzes it and merges new finds into the corpus.

include(CMakeParseArguments)

function(tess_library name)
  cmake_parse_arguments(A "PORTABLE" "" "SOURCES;LIBS" ${ARGN})
  if(NOT A_PORTABLE AND NOT TESS_WIN)
    return()
  endif()
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
endfunction()

function(tess_test name)
  cmake_parse_arguments(A "PORTABLE;WINE;NATIVE_ONLY" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(TESS_WIN)
    if(A_NATIVE_ONLY OR NOT (A_PORTABLE OR A_WINE))
      return()
    endif()
  else()
    if(NOT A_PORTABLE)
      return()
    endif()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)  # case_name.h
  if(TESS_WIN)
    # One Wine process per test program: starting Wine per test case costs too much.
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TESS_BIN_DIR})
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${TESS_BIN_DIR})
    set_tests_properties(${name} PROPERTIES LABELS "wine;${A_LABELS}" TIMEOUT ${A_TIMEOUT})
  else()
    # Cases are named by their parameter's name generator (tests/case_name.h), not by the
    # parameter's bytes.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES LABELS "native;${A_LABELS}" TIMEOUT ${A_TIMEOUT}
                         WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
endfunction()

function(tess_win_program name)
  cmake_parse_arguments(A "GUI;DLL" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TESS_WIN)
    return()
  endif()
  if(A_DLL)
    add_library(${name} SHARED ${A_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "")
  elseif(A_GUI)
    add_executable(${name} WIN32 ${A_SOURCES})
  else()
    add_executable(${name} ${A_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TESS_BIN_DIR}
                                           LIBRARY_OUTPUT_DIRECTORY ${TESS_BIN_DIR}
                                           ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
endfunction()

function(tess_fuzz name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT A_CORPUS OR NOT A_SOURCES)
    message(FATAL_ERROR "tess_fuzz(${name}): SOURCES and CORPUS are required")
  endif()
  get_filename_component(corpus "${A_CORPUS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  if(NOT IS_DIRECTORY "${corpus}")
    message(FATAL_ERROR "tess_fuzz(${name}): no seed corpus at ${corpus}")
  endif()
  if(NOT TESS_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  # -runs=0: every corpus file is run once, nothing is mutated.
  add_test(NAME ${name}_corpus COMMAND ${name} -runs=0 ${corpus}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name}_corpus PROPERTIES LABELS "fuzz" TIMEOUT 300)
  set_property(GLOBAL APPEND PROPERTY TESS_FUZZ_TARGETS "${name}\t$<TARGET_FILE:${name}>\t${corpus}")
endfunction()

# The list `./run fuzz` reads (build/asan/fuzz-targets.txt): name, program, corpus per line.
function(_tess_write_fuzz_list)
  get_property(targets GLOBAL PROPERTY TESS_FUZZ_TARGETS)
  list(JOIN targets "\n" text)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${text}\n")
endfunction()
if(TESS_FUZZ)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tess_write_fuzz_list)
endif()
