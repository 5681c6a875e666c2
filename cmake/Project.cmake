# Flags shared by every target of the project.
set(PLMXMLJT_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
if(PLMXMLJT_WERROR)
  list(APPEND PLMXMLJT_WARNINGS -Werror)
endif()

if(PLMXMLJT_SANITIZE)
  set(PLMXMLJT_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${PLMXMLJT_SAN_FLAGS})
  add_link_options(${PLMXMLJT_SAN_FLAGS})
endif()

# Fuzzing: every library gets the coverage hooks and the sanitizers; the fuzz targets
# alone link libFuzzer itself (tests/fuzz).
if(PLMXMLJT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PLMXMLJT_FUZZ needs clang: CC=clang-14 CXX=clang++-14")
  endif()
  set(PLMXMLJT_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${PLMXMLJT_FUZZ_FLAGS} -fsanitize=fuzzer-no-link)
  add_link_options(${PLMXMLJT_FUZZ_FLAGS})
endif()

# plmxmljt_target(<target>): the project's warning set on one of its own targets.
function(plmxmljt_target target)
  target_compile_options(${target} PRIVATE ${PLMXMLJT_WARNINGS})
endfunction()
