# Warnings, sanitizers and the include root shared by every target of our own. A target given
# SERVER precompiles the JSON and Asio headers instead of the engine's: the game server shares
# no engine headers.
function(forkway_target target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SERVER" "" "")
  # GCC 12 reports std::string concatenations it has inlined as overlapping or out-of-bounds
  # copies (known false positives of those four warnings), which would fail the build at random
  # with the optimisation level; the sanitizer preset checks the real thing.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread>)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  # Nearly every file includes these; parsing them once per target keeps a 2-core build short.
  if(arg_SERVER)
    target_precompile_headers(${target} PRIVATE <utility> <string> <vector> <memory> <functional> <map> <optional>
      <nlohmann/json.hpp> <boost/asio/awaitable.hpp> <boost/asio/io_context.hpp>)
  else()
    target_precompile_headers(${target} PRIVATE <string> <vector> <memory> <functional> <map> <optional>
      <array> <algorithm> <pugixml.hpp>
      "${PROJECT_SOURCE_DIR}/platform/engine/ComponentRegistry.h" "${PROJECT_SOURCE_DIR}/platform/engine/World.h")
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
