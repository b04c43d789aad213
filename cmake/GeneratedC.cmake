# How generated C is compiled and linked.  One definition serves the link
# driver's definition file (CC and LIBS, configured into the build tree as
# norbind.def), the C fixtures of the tests, and the test that compiles the
# corpus of generated-form C against an installed root with exactly the
# command lines the link driver writes.
#
# Generated C is old-style (K&R heads, implicit declarations, int/pointer
# mixing): gnu89 accepts it; unsigned char makes the octal escapes of codes
# 128..255 non-negative; wrapv makes the wrapping of the inline int macros
# defined.  Compilers that make int/pointer conversions an error by default
# are told to keep them warnings (the link driver adds -w).  Programs are
# neither compiled nor linked position-independent, like the runtime
# library: on i386 that frees the register PIC keeps for globals.
# A sanitizer build (cmake/Sanitize.cmake) adds its flags; in its C-heap
# mode the runtime defines the collector's entry points and libgc is not
# linked.
set(NORVA_GENERATED_C_FLAGS -m32 -std=gnu89 -funsigned-char -fwrapv -Wno-error=int-conversion
  -fno-pie -no-pie ${NORVA_SANITIZE_GENERATED_C_FLAGS})
set(NORVA_GENERATED_C_LIBS -lgc -lstdc++ -lm)
if(NORVA_C_HEAP)
  list(REMOVE_ITEM NORVA_GENERATED_C_LIBS -lgc)
endif()

# The definition file's values: CC is the compiler command with the flags,
# LIBS what follows the runtime library on the link line.
list(JOIN NORVA_GENERATED_C_FLAGS " " _norva_flags)
list(JOIN NORVA_GENERATED_C_LIBS " " NORVA_DEF_LIBS)
set(NORVA_DEF_CC "${CMAKE_C_COMPILER} ${_norva_flags}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/norbind.def.in ${CMAKE_BINARY_DIR}/norbind.def @ONLY)

# A target compiled as a generated C file: the flags above and -w, with no
# language standard of CMake's own after them.
function(norva_generated_c target)
  target_compile_options(${target} PRIVATE ${NORVA_GENERATED_C_FLAGS} -w)
  set_property(TARGET ${target} PROPERTY C_STANDARD)
endfunction()
