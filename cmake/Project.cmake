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

# plmxmljt_target(<target>): the project's warning set on one of its own targets.
function(plmxmljt_target target)
  target_compile_options(${target} PRIVATE ${PLMXMLJT_WARNINGS})
endfunction()
