# Holds the program's folders to their layers: only the windows and the entry
# procedure (app/) may include from app/; the logic below them (common/, play/,
# settings/, engine/, display/, usercentre/) never does. Run as
#   cmake -DSOURCE_DIR=<src/mirel> -P layers.cmake
# and fails naming every file that breaks the rule.
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(faults "")
foreach(source IN LISTS sources)
    if(source MATCHES "^app/")
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"app/")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        list(APPEND faults "${source}: ${line}")
    endforeach()
endforeach()
list(LENGTH sources count)
if(count EQUAL 0)
    message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()
if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "logic includes the application layer:\n  ${text}")
endif()
message(STATUS "${count} files, none below app/ includes from app/")
