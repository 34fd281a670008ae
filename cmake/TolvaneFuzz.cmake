# fuzz/<name>_fuzz.cpp becomes the libFuzzer program fuzz_<name>, seeded from
# fuzz/corpus/<name>/ (written by the tests and tools) when that folder exists.
file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
foreach(src ${fuzz_sources})
  get_filename_component(name ${src} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" name ${name})
  add_executable(fuzz_${name} ${src})
  target_link_libraries(fuzz_${name} PRIVATE engine_core engine_graphics platform_gfx platform_d3dx)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endforeach()
# The project-file codec lives with the editor, whose libraries the fuzz
# build leaves out; it needs only the engine and the text fitting of the
# record archive, so their sources are built in.
if(TARGET fuzz_tvp)
  target_sources(fuzz_tvp PRIVATE ${CMAKE_SOURCE_DIR}/app/scheme/tbProjectFile.cpp
                                  ${CMAKE_SOURCE_DIR}/app/shell/tbTextFit.cpp)
endif()
# The flying-site file's reader, and the site file's, check each collision
# object through the objects' own records, so those sources (engine only)
# are built in too.
file(GLOB site_object_sources ${CMAKE_SOURCE_DIR}/app/site/tbCollisionObject*.cpp)
list(APPEND site_object_sources ${CMAKE_SOURCE_DIR}/app/site/tbFlyingSiteFile.cpp
     ${CMAKE_SOURCE_DIR}/app/site/tbFlyingSitePosition.cpp ${CMAKE_SOURCE_DIR}/app/site/tbWindArrows.cpp
     ${CMAKE_SOURCE_DIR}/app/site/tbHeightMapLod.cpp ${CMAKE_SOURCE_DIR}/app/site/tbDrawBounds.cpp
     ${CMAKE_SOURCE_DIR}/app/site/tbInView.cpp ${CMAKE_SOURCE_DIR}/app/site/tbSiteNames.cpp
     ${CMAKE_SOURCE_DIR}/app/shell/tbTextFit.cpp)
if(TARGET fuzz_tvq)
  target_sources(fuzz_tvq PRIVATE ${site_object_sources})
endif()
# The record of the files an export wrote needs nothing but its own source.
if(TARGET fuzz_siteRecord)
  target_sources(fuzz_siteRecord PRIVATE ${CMAKE_SOURCE_DIR}/app/site/tbSiteExportRecord.cpp)
endif()
# The note a save keeps of its new bytes is the shell's own; it needs nothing
# but the system's calls and the shell's reading of a file in pieces.
if(TARGET fuzz_newBytesNote)
  target_sources(fuzz_newBytesNote PRIVATE ${CMAKE_SOURCE_DIR}/app/shell/tbNewBytesNote.cpp
                                           ${CMAKE_SOURCE_DIR}/app/shell/tbFilePieces.cpp)
endif()
# The GUI script target runs on the GUI rig of the tests: the recording device
# and the headless engine of the test support (not its GoogleTest parts).
if(TARGET fuzz_guiScript)
  target_sources(fuzz_guiScript PRIVATE
                 ${CMAKE_SOURCE_DIR}/tests/support/recordingGraphics.cpp ${CMAKE_SOURCE_DIR}/tests/support/headlessEngine.cpp
                 ${CMAKE_SOURCE_DIR}/tests/support/seriousErrorRecorder.cpp ${CMAKE_SOURCE_DIR}/tests/support/tempFolder.cpp
                 ${CMAKE_SOURCE_DIR}/tests/support/virtualWindowHost.cpp)
endif()
