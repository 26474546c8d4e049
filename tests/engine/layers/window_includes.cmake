# The window (app/) and the controls (controls/) reach the engine through the
# dataset and the data framework only: no header of engine/store or
# engine/format is included there, and no store type is named. Run with
# -DSOURCE_DIR=<the project's root>.
file(GLOB_RECURSE sources ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/app/*.cpp
     ${SOURCE_DIR}/controls/*.h ${SOURCE_DIR}/controls/*.cpp)
set(problems "")
foreach(source ${sources})
  file(STRINGS ${source} lines REGEX "#include \"(store|format)/|TRecordEntry|TRuduvCursor|TRuduvField")
  foreach(line ${lines})
    file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
    string(APPEND problems "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "The window reaches under the dataset:${problems}")
endif()
