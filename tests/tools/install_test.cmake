# Installs a build into a prefix of its own and runs the installed host from there:
#   cmake -DBUILD_DIR=... -DPREFIX=... -DEXAMPLE=.../bicycle.plmxml -P install_test.cmake
foreach(v BUILD_DIR PREFIX EXAMPLE)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "install test: ${v} is not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install test: '${ARGN}' failed (${rc}):\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${PREFIX})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})
set(host ${PREFIX}/bin/plmxml-jt)

# The installed host loads the installed module ...
run(${host} --verbose info)
if(NOT out MATCHES "FORMAT=JT\n" OR NOT err MATCHES "module ${PREFIX}/lib[^\n]*/plmxml-jt/libmorvane_jt.so")
  message(FATAL_ERROR "install test: info gave:\n${out}${err}")
endif()
# ... and the installed stand-in libraries, not those of the build tree.
run(ldd ${host})
foreach(lib norix tervex)
  if(NOT out MATCHES "lib${lib}.so => ${PREFIX}/")
    message(FATAL_ERROR "install test: lib${lib}.so is not found in ${PREFIX}:\n${out}")
  endif()
endforeach()

# The main job from the prefix.
run(${host} --quiet write ${EXAMPLE} ${PREFIX}/example/bicycle.jt)
run(${host} --quiet read ${PREFIX}/example/bicycle.jt ${PREFIX}/example/bicycle.plmxml)
file(READ ${PREFIX}/example/bicycle.plmxml document)
if(NOT document MATCHES "name=\"Bicycle\"")
  message(FATAL_ERROR "install test: the document read back lacks the bicycle:\n${document}")
endif()
message(STATUS "installed into ${PREFIX} and ran from there")
