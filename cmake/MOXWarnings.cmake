# Warnings as errors for the project's own targets only (third-party headers are SYSTEM).
function(mox_project_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-unused-parameter)
  # The fuzz build is the only one made with clang; its extra warnings are shown there but do not
  # stop the fuzzing: the gcc builds hold the line.
  if(MOX_BUILD_FUZZERS)
    target_compile_options(${target} PRIVATE -Wno-error)
  endif()
  # g++ 12 at -O3 (the Release build the benchmark makes) reports -Wrestrict for a string literal
  # concatenated with a std::string temporary, where nothing overlaps (a known false positive of that
  # release, gone in 13): shown, but it no longer stops the build. Every other build keeps it an error.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-error=restrict>)
  endif()
endfunction()
