# Run at every build (cmake -P): writes OUTPUT, a header that defines KESTREL_COMMIT as
# " (git COMMIT)" when SOURCE_DIR is the top of a git checkout, else as "". The file is
# rewritten only when its text changes, so a build on the same commit recompiles nothing.
# usage: cmake -DSOURCE_DIR=... -DOUTPUT=... -P cmake/commit.cmake
set(commit "")
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top RESULT_VARIABLE failed ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  # Sources unpacked inside another repository are no checkout of their own.
  file(REAL_PATH "${SOURCE_DIR}" source)
  if(NOT failed AND top STREQUAL source)
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} describe --always --dirty --abbrev=12
                    OUTPUT_VARIABLE described ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(described)
      set(commit " (git ${described})")
    endif()
  endif()
endif()
file(CONFIGURE OUTPUT ${OUTPUT} @ONLY CONTENT "#pragma once\n#define KESTREL_COMMIT \"${commit}\"\n")
