/* norva.h: the basic C types and constants of CLU values.
 *
 * Generated C includes norva.h, type.h and glo.h in this order.  The three
 * headers are valid C (gnu89 and later) and C++.  Generated C is old-style C:
 * it mixes `int` and `object` freely and calls runtime entry points through
 * non-prototype declarations, so every value travels as one 32-bit word.
 */
#ifndef NORVA_NORVA_H
#define NORVA_NORVA_H

#include <stddef.h>

/* One value word.  The system is built for i386, so a heap address fits. */
typedef int object;

#ifndef __cplusplus
/* Flags of generated code (own-initialisation flags, the iterator's first-call
   argument).  C++ has its own bool; both are passed as one stack word. */
typedef int bool;
#endif

/* The representation of a string: a size and that many 16-bit codes.
   String literals of generated code are static representations: version 3
   declares "static STRING_REP(2) str1 = {2, {'o', 'k'}};", version 2
   "static string_rep sl1 = {2, 'o', 'k'};" (the codes initialise the
   flexible member; gcc and clang accept it for static objects).  Either
   object is a representation, not a string value: the value is its
   address, written "((string) &str1)" and "((string) &sl1)". */
typedef struct string_rep_s {
  int size;
  unsigned short chars[];
} string_rep;

typedef string_rep *string;

/* A structure laid out like string_rep with room for exactly n codes: the
   type of static string literals, {n, {code, ...}}. */
#define STRING_REP(n)                                                                              \
  struct {                                                                                         \
    int size;                                                                                      \
    unsigned short chars[n];                                                                       \
  }

/* The cell of a oneof or a variant. */
typedef struct oneof_rep_s {
  int tag;
  object value;
} *oneof;

#ifdef __cplusplus
typedef int (*proctype)(...);
typedef int (*itertype)(...);
#else
typedef int (*proctype)();
typedef int (*itertype)();
#endif

/* An operation list (oplist), as op-table.c defines it: one word holding the
   number of entries, then the entries (routine addresses).  The oplist's
   address, which the generic operations take and `param_info` holds, is
   the address of entry 0, so entry k is oplist[k] and the count is
   oplist[-1]:

       static object ol_rec2[] = {2, (object)OFint_Ddecode, (object)OFstring_Ddecode};
       ... OFrecord_Ddecode(ol_rec2 + 1, ist) ...

   The count is 1 for array and sequence, the number of fields of a record
   or struct and the number of tags of a oneof or variant; decode refuses a
   field count or a tag that does not fit it. */
#define NORVA_OPLIST_LENGTH(oplist) (((const object *)(oplist))[-1])

/* The record behind the hidden first argument of every instance of a
   parameterized routine; generated code declares that argument as
   "param_info *pi" and reads pi->oplist[k] (an entry, called through a
   proctype cast), pi->vparms[k] (a value parameter) and indexes its own
   arrays with [pi->local_own_id] and [pi->clus_own_id]. */
typedef struct param_info_s {
  object *oplist;
  int local_own_id;
  int clus_own_id;
  object *vparms;
} param_info;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define NIL 0

/* Return codes of every routine. */
#define SIG 0
#define RET 1
#define YIELD 2

/* An empty expression: "label: NO_OPERATION;" is a labelled empty statement. */
#define NO_OPERATION

/* The nineteen standard strings, one after another, each padded to a
   multiple of four bytes.  The first is the shared empty string. */
struct norva_strings_block {
  struct {
    int size;
    unsigned short chars[2];
  } null_;
  STRING_REP(10) bad_format;
  STRING_REP(6) bounds;
  STRING_REP(14) complex_result;
  STRING_REP(11) end_of_file;
  STRING_REP(7) failure;
  STRING_REP(12) illegal_char;
  STRING_REP(17) negative_exponent;
  STRING_REP(20) negative_field_width;
  STRING_REP(13) negative_size;
  STRING_REP(8) no_limit;
  STRING_REP(9) not_found;
  STRING_REP(12) not_possible;
  STRING_REP(8) overflow;
  STRING_REP(9) undefined;
  STRING_REP(9) underflow;
  STRING_REP(9) wrong_tag;
  STRING_REP(10) wrong_type;
  STRING_REP(11) zero_divide;
};

#ifdef __cplusplus
extern "C" struct norva_strings_block Strings;
#else
extern struct norva_strings_block Strings;
#endif

#define SLNULL ((string) & Strings.null_)
#define SLBAD_FORMAT ((string) & Strings.bad_format)
#define SLBOUNDS ((string) & Strings.bounds)
#define SLCOMPLEX_RESULT ((string) & Strings.complex_result)
#define SLEND_OF_FILE ((string) & Strings.end_of_file)
#define SLFAILURE ((string) & Strings.failure)
#define SLILLEGAL_CHAR ((string) & Strings.illegal_char)
#define SLNEGATIVE_EXPONENT ((string) & Strings.negative_exponent)
#define SLNEGATIVE_FIELD_WIDTH ((string) & Strings.negative_field_width)
#define SLNEGATIVE_SIZE ((string) & Strings.negative_size)
#define SLNO_LIMIT ((string) & Strings.no_limit)
#define SLNOT_FOUND ((string) & Strings.not_found)
#define SLNOT_POSSIBLE ((string) & Strings.not_possible)
#define SLOVERFLOW ((string) & Strings.overflow)
#define SLUNDEFINED ((string) & Strings.undefined)
#define SLUNDERFLOW ((string) & Strings.underflow)
#define SLWRONG_TAG ((string) & Strings.wrong_tag)
#define SLWRONG_TYPE ((string) & Strings.wrong_type)
#define SLZERO_DIVIDE ((string) & Strings.zero_divide)

/* Declarations of runtime entry points.  C++ (the runtime itself and the
   programs built on it) sees full prototypes.  C sees non-prototype
   declarations returning a word, because generated code passes and receives
   words of every kind (ints, string literal addresses, procedure values). */
#ifdef __cplusplus
#define NORVA_ENTRY(ret, name, args) extern "C" ret name args;
#define NORVA_ROUTINE(name, args) extern "C" void name args;
#else
#define NORVA_ENTRY(ret, name, args) extern object name();
#define NORVA_ROUTINE(name, args) extern void name();
#endif

#endif /* NORVA_NORVA_H */
