# Shared compile settings for every tonerun target.
add_library(tonerun_options INTERFACE)
target_compile_options(tonerun_options INTERFACE
  -Wall -Wextra -Wpedantic
  # Floating point must judge a run identically in every build.
  -ffp-contract=off -fno-fast-math)
# GCC 12 warns falsely of overlapping copies in inlined string concatenation at -O2 and above
# (its bug 105329), which breaks the optimised build under -Werror.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tonerun_options INTERFACE -Wno-restrict)
endif()
if(TONERUN_WERROR)
  target_compile_options(tonerun_options INTERFACE -Werror)
endif()
if(TONERUN_SANITIZE)
  target_compile_options(tonerun_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tonerun_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(tonerun_options INTERFACE ${CMAKE_SOURCE_DIR})
# Debug executables each carry the full debug info of the libraries they link; compressing it
# keeps a debug build several times smaller on disk (debuggers read compressed sections).
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  target_link_options(tonerun_options INTERFACE -Wl,--compress-debug-sections=zlib)
endif()

# Collects the C++ sources under the given folders (relative to the source root).
# New files are picked up at build time, so adding a source needs no CMake edit.
function(tonerun_collect_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
