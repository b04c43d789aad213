# The sanitizer build: -DNORVA_SANITIZE=ON builds the runtime, the programs,
# the tests and the generated C they compile with AddressSanitizer and
# UndefinedBehaviorSanitizer; every finding ends the process.
# scripts/test-sanitizers configures one with clang in build-sanitize/.
#
# NORVA_SANITIZE_HEAP says where collected blocks come from:
#   c          (the default) from the C heap: every block is a malloc block
#              with red zones around it, nothing is ever collected, and
#              GC_free and GC_realloc free for real, so that reading past a
#              string or array and using a block after the runtime freed it
#              are reported.  The collector's entry points are defined in
#              runtime/sanitize.cc and libgc is not linked at all: code that
#              calls one not defined there fails to link until it is added.
#              Fake stacks are on (use after return is reported): nothing
#              scans the stack.
#   collector  from the real collector, which AddressSanitizer cannot see
#              into.  The collector does not scan AddressSanitizer's fake
#              stacks, so they are compiled out.
# The options the runtime gives the sanitizers are in runtime/sanitize.cc;
# ASAN_OPTIONS and UBSAN_OPTIONS still override them.
option(NORVA_SANITIZE "Build with -fsanitize=address,undefined" OFF)
set(NORVA_SANITIZE_HEAP c CACHE STRING "Where a sanitizer build's collected blocks come from: c or collector")
set_property(CACHE NORVA_SANITIZE_HEAP PROPERTY STRINGS c collector)

# Included after norva_find_gc and before GeneratedC.cmake, which reads
# the flags generated C gets in addition to its own and NORVA_C_HEAP (no
# -lgc on its link line).
set(NORVA_SANITIZE_GENERATED_C_FLAGS)
set(NORVA_C_HEAP OFF)

if(NORVA_SANITIZE)
  if(NORVA_FUZZ)
    message(FATAL_ERROR "NORVA_SANITIZE and NORVA_FUZZ are separate builds")
  endif()
  if(NOT NORVA_SANITIZE_HEAP MATCHES "^(c|collector)$")
    message(FATAL_ERROR "NORVA_SANITIZE_HEAP is c or collector, not '${NORVA_SANITIZE_HEAP}'")
  endif()
  set(flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  if(NORVA_SANITIZE_HEAP STREQUAL collector)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      list(APPEND flags -fsanitize-address-use-after-return=never)
    else()
      list(APPEND flags --param=asan-use-after-return=0)
    endif()
  else()
    set(NORVA_C_HEAP ON)
    add_compile_definitions(NORVA_C_HEAP)
    # gc.h still declares the entry points; libnorva defines them.
    set_property(TARGET norva_gc PROPERTY INTERFACE_LINK_LIBRARIES "")
  endif()
  add_compile_definitions(NORVA_SANITIZE)
  add_compile_options(${flags})
  # The runtime's default options for the sanitizers (runtime/sanitize.cc)
  # are kept in every program, whatever else it pulls from the archive.
  set(keep -Wl,-u,norva_sanitize_keep)
  add_link_options(-fsanitize=address,undefined ${keep})
  set(NORVA_SANITIZE_GENERATED_C_FLAGS ${flags} ${keep})
  if(CMAKE_C_COMPILER_ID STREQUAL "Clang")
    # Generated C is compiled with -fwrapv, which defines signed overflow
    # as wrapping; clang checks it all the same.  The runtime is not built
    # with -fwrapv and keeps the check.  The runtime is C++: a program
    # linked by the C driver needs the C++ parts of the sanitizer runtimes.
    list(APPEND NORVA_SANITIZE_GENERATED_C_FLAGS -fno-sanitize=signed-integer-overflow
      -fsanitize-link-c++-runtime)
  endif()
  message(STATUS "Sanitizer build: address, undefined; collected blocks from ${NORVA_SANITIZE_HEAP}")
endif()
