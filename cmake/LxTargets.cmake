# lx_library: one library of the layout (or a platform stand-in), with its tests and
# benchmarks, in one call.
#
#   lx_library(LXFoundation
#     [STANDIN]                       platform stand-in: not a deliverable, no layout check
#     [ALIAS lx::foundation]          extra name for linking
#     SOURCES src/a.cpp ...
#     PUBLIC_DEPS ... PRIVATE_DEPS ...
#     TESTS tests/a_test.cpp ...      GoogleTest sources, label "unit"
#     INTEGRATION_TESTS ...           GoogleTest sources that use real sockets, files or processes
#     TEST_DEPS ...                   extra links of the test programs
#     BENCHMARKS bench/a_bench.cpp ...)
#
# Headers live in include/ (public) and src/ (private) next to the calling CMakeLists.txt.
# Libraries are shared, so that process-wide state (queues, run loops, log senders)
# exists once however many libraries link them.

function(lx_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "STANDIN" "ALIAS"
    "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS;TESTS;INTEGRATION_TESTS;TEST_DEPS;BENCHMARKS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "lx_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_STANDIN)
    lx_check_layout_links(${name} ${ARG_PUBLIC_DEPS} ${ARG_PRIVATE_DEPS})
  endif()

  add_library(${name} SHARED ${ARG_SOURCES})
  if(ARG_ALIAS)
    add_library(${ARG_ALIAS} ALIAS ${name})
  endif()
  target_include_directories(${name}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  lx_apply_warnings(${name})

  # Beast and Asio translation units take gigabytes to compile: they share a smaller pool.
  set(heavy OFF)
  if("Boost::headers" IN_LIST ARG_PUBLIC_DEPS OR "Boost::headers" IN_LIST ARG_PRIVATE_DEPS
     OR "Boost::headers" IN_LIST ARG_TEST_DEPS)
    set(heavy ON)
  endif()
  if(heavy AND ("Boost::headers" IN_LIST ARG_PUBLIC_DEPS OR "Boost::headers" IN_LIST ARG_PRIVATE_DEPS))
    set_property(TARGET ${name} PROPERTY JOB_POOL_COMPILE lx_heavy_compile)
  endif()

  if(LX_BUILD_TESTS)
    if(ARG_TESTS)
      lx_test(${name}_tests LABELS unit SOURCES ${ARG_TESTS} DEPS ${name} ${ARG_TEST_DEPS})
    endif()
    if(ARG_INTEGRATION_TESTS)
      lx_test(${name}_integration_tests LABELS integration
        SOURCES ${ARG_INTEGRATION_TESTS} DEPS ${name} ${ARG_TEST_DEPS})
    endif()
    foreach(program ${name}_tests ${name}_integration_tests)
      if(heavy AND TARGET ${program})
        set_property(TARGET ${program} PROPERTY JOB_POOL_COMPILE lx_heavy_compile)
      endif()
    endforeach()
  endif()
  if(LX_BUILD_BENCHMARKS AND ARG_BENCHMARKS)
    lx_benchmark(${name}_bench SOURCES ${ARG_BENCHMARKS} DEPS ${name})
    if(heavy)
      set_property(TARGET ${name}_bench PROPERTY JOB_POOL_COMPILE lx_heavy_compile)
    endif()
  endif()
endfunction()

# lx_test(<program> SOURCES ... DEPS ... [LABELS unit|integration|slow ...])
# A GoogleTest program whose cases CTest lists when the tests run, not at build time.
function(lx_test name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;DEPS;LABELS")
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  lx_apply_warnings(${name})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 120)
endfunction()

# lx_benchmark(<program> SOURCES ... DEPS ...): built, never run by CI.
function(lx_benchmark name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;DEPS")
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  lx_apply_warnings(${name})
endfunction()
