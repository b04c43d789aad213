# Checks for the 32-bit host toolchain and the 32-bit collector.

# Compile and link a trivial program with -m32 using the C and C++ compilers
# CMake is about to pick (CC/CXX, else cc/c++).  Runs before enable_language().
function(norva_check_32bit_toolchain)
  set(dir "${CMAKE_BINARY_DIR}/CMakeFiles/norva-m32-check")
  file(MAKE_DIRECTORY "${dir}")
  file(WRITE "${dir}/t.c" "int main(void) { return sizeof(void *) == 4 ? 0 : 1; }\n")
  file(WRITE "${dir}/t.cc" "#include <vector>\nint main() { std::vector<int> v(1); return sizeof(void *) == 4 ? v[0] : 1; }\n")
  foreach(lang C CXX)
    if(lang STREQUAL C)
      set(compiler "$ENV{CC}")
      set(fallback cc)
      set(src t.c)
      set(pkg gcc-multilib)
    else()
      set(compiler "$ENV{CXX}")
      set(fallback c++)
      set(src t.cc)
      set(pkg g++-multilib)
    endif()
    if(CMAKE_${lang}_COMPILER)
      set(compiler "${CMAKE_${lang}_COMPILER}")
    elseif(compiler STREQUAL "")
      set(compiler "${fallback}")
    endif()
    execute_process(
      COMMAND ${compiler} -m32 ${src} -o t-${lang}
      WORKING_DIRECTORY "${dir}"
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR
        "The ${lang} compiler '${compiler}' cannot build 32-bit programs (-m32).\n"
        "Install the Debian package ${pkg} (apt-get install -y gcc-multilib g++-multilib).\n"
        "Compiler output:\n${err}")
    endif()
    execute_process(COMMAND "${dir}/t-${lang}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "A program built by '${compiler} -m32' does not have sizeof(void*) == 4.")
    endif()
  endforeach()
endfunction()

# The Boehm collector for i386.  Defines the imported target norva::gc.
function(norva_find_gc)
  find_path(GC_INCLUDE_DIR gc.h)
  find_library(GC_LIBRARY NAMES gc
    PATHS /usr/lib/i386-linux-gnu /usr/lib32 NO_DEFAULT_PATH)
  if(NOT GC_LIBRARY)
    find_library(GC_LIBRARY NAMES gc)
  endif()
  set(ok FALSE)
  if(GC_INCLUDE_DIR AND GC_LIBRARY)
    include(CheckCSourceCompiles)
    set(CMAKE_REQUIRED_INCLUDES "${GC_INCLUDE_DIR}")
    set(CMAKE_REQUIRED_LIBRARIES "${GC_LIBRARY}")
    check_c_source_compiles(
      "#include <gc.h>\nint main(void) { GC_INIT(); return GC_malloc(8) == 0; }"
      NORVA_GC_LINKS)
    if(NORVA_GC_LINKS)
      set(ok TRUE)
    endif()
  endif()
  if(NOT ok)
    message(FATAL_ERROR
      "The 32-bit Boehm collector was not found (gc.h and an i386 libgc).\n"
      "Install the Debian package libgc-dev:i386 after 'dpkg --add-architecture i386; apt-get update'.")
  endif()
  add_library(norva_gc INTERFACE)
  target_include_directories(norva_gc INTERFACE "${GC_INCLUDE_DIR}")
  target_link_libraries(norva_gc INTERFACE "${GC_LIBRARY}")
  add_library(norva::gc ALIAS norva_gc)
  set(GC_LIBRARY "${GC_LIBRARY}" PARENT_SCOPE)
endfunction()
