# Warnings as errors for the project's own targets only (third-party headers are SYSTEM).
function(mox_project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-unused-parameter)
endfunction()
