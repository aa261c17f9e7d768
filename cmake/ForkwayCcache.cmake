# Compile through ccache when it is installed, set so that a clone in another folder reuses what
# an earlier clone compiled: paths under the source tree are hashed relative to it, and the
# precompiled headers (whose timestamps differ from clone to clone) are trusted by content.
# The precompiled headers hold only system and library headers (cmake/ForkwayTarget.cmake): ccache
# finds a precompiled header by its preprocessed text, in which comments are gone, and one made from
# a project header that differs only in a comment would be served for the other, which the compiler
# then takes for another file and defines twice. A launcher given on the command line or in the
# environment wins.
option(FORKWAY_CCACHE "Compile through ccache when it is installed" ON)
if(FORKWAY_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER})
  find_program(FORKWAY_CCACHE_PROGRAM ccache)
  if(FORKWAY_CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env
      "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}"
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      "CCACHE_NOHASHDIR=1"
      ${FORKWAY_CCACHE_PROGRAM})
  endif()
endif()
