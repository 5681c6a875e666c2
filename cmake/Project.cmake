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

# Most files of the toolkit stand-in and the adapter parse the same few large
# headers (the toolkit's tables above all); precompiled, they are parsed once per target.
option(PLMXMLJT_PCH "Precompile the headers most files of a target include" ON)

# plmxmljt_precompile(<target> [REUSE_FROM <other>] HEADERS ...): the headers above for one target.
function(plmxmljt_precompile target)
  cmake_parse_arguments(P "" "REUSE_FROM" "HEADERS" ${ARGN})
  if(NOT PLMXMLJT_PCH)
    return()
  endif()
  if(P_REUSE_FROM)
    target_precompile_headers(${target} REUSE_FROM ${P_REUSE_FROM})
  else()
    target_precompile_headers(${target} PRIVATE ${P_HEADERS})
  endif()
endfunction()

# plmxmljt_target(<target>): the project's warning set on one of its own targets.
function(plmxmljt_target target)
  target_compile_options(${target} PRIVATE ${PLMXMLJT_WARNINGS})
endfunction()

# plmxmljt_runs_with(<target> <other>...): the target's programs load the others at run
# time (the module, the host), so they are built before the target is linked. With
# Ninja only the link waits for them, not the target's compiles (add_dependencies
# would hold every file of the target back until the others are linked); other
# generators keep the order of whole targets.
function(plmxmljt_runs_with target)
  if(CMAKE_GENERATOR MATCHES "Ninja")
    foreach(other ${ARGN})
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${other}>)
    endforeach()
  else()
    add_dependencies(${target} ${ARGN})
  endif()
endfunction()
