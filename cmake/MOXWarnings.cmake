# Warnings as errors for the project's own targets only (third-party headers are SYSTEM).
function(mox_project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-unused-parameter)
  # The fuzz build is the only one made with clang; its extra warnings are shown there but do not
  # stop the fuzzing: the gcc builds hold the line.
  if(MOX_BUILD_FUZZERS)
    target_compile_options(${target} PRIVATE -Wno-error)
  endif()
endfunction()
