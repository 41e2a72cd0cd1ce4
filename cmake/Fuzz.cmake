# tilor_add_fuzzer(NAME SOURCES... [LIBS ...]): the libFuzzer target fuzz_NAME
# (built with clang). The sources of the code under test are listed, not
# linked from its library, so that they carry the fuzzer's coverage
# instrumentation; LIBS are the outside libraries they need.
function(tilor_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined -fno-omit-frame-pointer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()
