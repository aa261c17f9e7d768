# Compile through ccache when it is installed, set so that a clone in another folder reuses what
# an earlier clone compiled: paths under the source tree are hashed relative to it, and the
# precompiled headers (whose timestamps differ from clone to clone) are trusted by content.
# Depend mode: a result is found only by the exact bytes of every file the compile read (from the
# compiler's own dependency list), never by the preprocessed text. Two headers that differ only in
# a comment preprocess alike, and a precompiled header built from one of them would otherwise be
# served for the other; the compiler then no longer recognises the header as already included
# and reports its classes as defined twice. A launcher given on the command line or in the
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
      "CCACHE_DEPEND=1"
      ${FORKWAY_CCACHE_PROGRAM})
  endif()
endif()
