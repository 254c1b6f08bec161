# Helpers shared by every folder's CMakeLists.txt.

# Warnings are errors in every build, so a developer's build fails where CI's
# does. Deliberately not a cache option: a cached OFF in an old build tree
# would hide new warnings until CI.
function(tp_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    -Wno-missing-field-initializers -Werror)
endfunction()

# Code generation for our own shared libraries: calls between functions of
# one library bind inside it instead of through the dynamic loader's tables
# (nothing of ours is meant to be interposed at load time), and inline member
# functions stay out of the export tables.
function(tp_codegen target)
  target_compile_options(${target} PRIVATE -fno-semantic-interposition -fvisibility-inlines-hidden)
endfunction()

# tp_library(<name> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# One library per folder, built from every .cpp in the folder. Headers are
# included by their path from the repository root ("engine/core/World.h").
function(tp_library name)
  cmake_parse_arguments(A "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  tp_warnings(${name})
  tp_codegen(${name})
endfunction()

# Executables load every library of ours they link, so self-registered
# components are always present even where no symbol of the library is
# referenced; system libraries are linked only when something uses them, so a
# program maps no library it does not need.
function(tp_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE "LINKER:--as-needed")
  foreach(dep ${A_DEPS})
    if(TARGET ${dep})
      get_target_property(type ${dep} TYPE)
      get_target_property(imported ${dep} IMPORTED)
      if(type STREQUAL "SHARED_LIBRARY" AND NOT imported)
        # One option per library (CMake folds repeated options into one).
        target_link_options(${name} PRIVATE "LINKER:--no-as-needed,$<TARGET_FILE:${dep}>,--as-needed")
      endif()
    endif()
  endforeach()
  tp_warnings(${name})
  tp_codegen(${name})
endfunction()

# tp_test(<name> [SOURCES ...] DEPS <targets...> [LABELS ...] [LOCK <resource>])
# A GoogleTest executable, one CTest entry per test case. Without SOURCES
# it takes every *_test.cpp in the current folder.
function(tp_test name)
  cmake_parse_arguments(A "" "LOCK" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  tp_executable(${name} SOURCES ${A_SOURCES} DEPS ${A_DEPS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  set(props ENVIRONMENT "TP_CONTENT_DIR=${TP_CONTENT_DIR}")
  if(A_LABELS)
    list(APPEND props LABELS "${A_LABELS}")
  endif()
  if(A_LOCK)  # tests sharing a resource (an X server) run one at a time
    list(APPEND props RESOURCE_LOCK ${A_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# tp_bench(<name> SOURCES ... DEPS ...): a Google Benchmark executable in bin/bench/.
function(tp_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  tp_executable(${name} SOURCES ${A_SOURCES} DEPS ${A_DEPS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin/bench)
endfunction()

# tp_fuzz(<name> SOURCES ... DEPS ...): a libFuzzer target fuzz_<name> in bin/fuzz/, its seed corpus
# in fuzz/corpus/<name>/. Only in a tree built with TP_BUILD_FUZZ (the fuzz preset): the libraries
# are compiled there with coverage instrumentation and sanitizers, and only the targets link libFuzzer.
function(tp_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  tp_executable(fuzz_${name} SOURCES ${A_SOURCES} DEPS ${A_DEPS})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin/fuzz)
  set_property(GLOBAL APPEND PROPERTY TP_FUZZ_TARGETS ${name})
endfunction()
