# TOOLS_SOURCE_TIME: the time every stamp in what is shipped carries, so
# that the same sources give the same bytes wherever and whenever they are
# built. SOURCE_DATE_EPOCH when the environment sets it; else the time of
# the last commit of this project's own checkout, or (in a source release,
# which may lie inside some other checkout or on a machine without git) of
# the changelog, which the archive dates to that commit.
set(TOOLS_SOURCE_TIME "$ENV{SOURCE_DATE_EPOCH}")
find_package(Git QUIET)
if(TOOLS_SOURCE_TIME STREQUAL "" AND GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_top
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_result)
  file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_real)
  if(git_result EQUAL 0)
    file(REAL_PATH "${git_top}" git_top)
  endif()
  if(git_result EQUAL 0 AND git_top STREQUAL source_real)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE TOOLS_SOURCE_TIME
      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_result)
    if(NOT git_result EQUAL 0)
      set(TOOLS_SOURCE_TIME "")
    endif()
  endif()
endif()
if(TOOLS_SOURCE_TIME STREQUAL "")
  file(TIMESTAMP ${PROJECT_SOURCE_DIR}/packaging/changelog TOOLS_SOURCE_TIME "%s" UTC)
endif()
