# The stages of the compiler: each folder under compiler/ is one static
# library of its *.cc files that links only the stages below it.  Its own
# folder is its only public include path, so an include that points up the
# order does not build; the runtime's headers (runtime/) are private to each
# stage's sources.  A folder without sources yet is an interface library with
# the same include path and links, so the stages above can already name it.
#
#   norva_compiler_stage(<target> [BELOW <lower stages>...] [EXCLUDE <file>...])
#
# EXCLUDE leaves files of the folder out of the library (a program's entry).
function(norva_compiler_stage target)
  cmake_parse_arguments(PARSE_ARGV 1 STAGE "" "" "BELOW;EXCLUDE")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cc)
  foreach(name ${STAGE_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${name})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target}
      PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
      PRIVATE ${PROJECT_SOURCE_DIR}/runtime)
    target_link_libraries(${target} PUBLIC ${STAGE_BELOW})
    # Not position-independent, as the runtime (runtime/CMakeLists.txt):
    # on i386 that frees the register the global offset table would keep
    # and takes switches by absolute jump tables.  Everything that links a
    # stage links the runtime, so without PIE.
    target_compile_options(${target} PRIVATE -fno-pie)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${STAGE_BELOW})
  endif()
endfunction()
