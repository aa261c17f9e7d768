# Warnings, sanitizers and the include root shared by every target of our own. A target given
# SERVER precompiles the JSON and Asio headers instead of the engine's: the game server shares
# no engine headers.
#
# Warnings are errors only where we choose the compiler and flags (the presets, so CI): a
# packager's own flags or a newer compiler may raise a warning we have not seen, and that must
# not fail their build. Without precompiled headers (the debug preset) a file that forgets an
# include fails to compile, which the precompiled headers would hide.
option(FORKWAY_WERROR "Treat compiler warnings as errors" OFF)
option(FORKWAY_PCH "Precompile the headers nearly every file includes" ON)
function(forkway_target target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SERVER" "" "")
  # GCC 12 reports std::string concatenations it has inlined as overlapping or out-of-bounds
  # copies (known false positives of those four warnings), which would fail the build at random
  # with the optimisation level; the sanitizer preset checks the real thing.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<BOOL:${FORKWAY_WERROR}>:-Werror>
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread>)
  # Source paths in assertion messages are relative to the tree, so a build in another folder
  # compiles the same text (and the compiler cache can serve it).
  target_compile_options(${target} PRIVATE "-fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=")
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  # Nearly every file includes these; parsing them once per target keeps a 2-core build short.
  if(NOT FORKWAY_PCH)
  elseif(arg_SERVER)
    target_precompile_headers(${target} PRIVATE <utility> <string> <vector> <memory> <functional> <map> <optional>
      <nlohmann/json.hpp> <boost/asio/awaitable.hpp> <boost/asio/io_context.hpp>)
  else()
    # Library headers only: a project header in the precompiled header would tie it to one
    # checkout's files, and the compiler cache could serve it to another (cmake/ForkwayCcache.cmake).
    target_precompile_headers(${target} PRIVATE <string> <vector> <memory> <functional> <map> <optional>
      <array> <algorithm> <unordered_map> <set> <cmath> <pugixml.hpp>)
  endif()
  if(FORKWAY_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# Sources of a folder: each subsystem folder holds its .cpp files flat.
function(forkway_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
