/* glo.h: the globals of the calling convention and the runtime's entry
 * points under their C names, with the inline forms of generated code.
 *
 * Entry points follow the return-code convention: they return RET, SIG or
 * YIELD and leave results in retval_area, a signal's name in signame and its
 * arguments in sigarg_area.  Direct-value routines (names with a leading
 * underscore after the "_D") return their value and set no code.
 *
 * Each runtime module has a section below with its entry points and, after
 * them, its inline macros ("OM" + type + "_D" + operation).  The macros take
 * the entry point's arguments in the same order, as plain words (they cast
 * what they dereference), and evaluate each argument exactly once, left to
 * right, before they read or change any cell, as the operation's call
 * would: an argument may be any expression, an inline form among them (on
 * the same cell too, as in OMarray_Daddh(a, OMarray_Dremh(a))).  A macro
 * that needs an argument twice, or two arguments in order, keeps them in
 * temporaries of a GNU statement expression (gnu89 in gcc and clang; g++
 * too), named norva_<operation>_<argument> so that the temporaries of
 * nested forms never meet; the optimiser keeps plain arguments in place.
 * The macros come in four families:
 *   - operation macros of the inline table: the operation's normal result
 *     (or, for operations without one, an expression statement); they never
 *     signal, and int arithmetic wraps; array set_low, addl and addh, which
 *     the runtime carries out at the limit of the index range, yield its
 *     return code instead (RET, or SIG with bounds pending);
 *   - operation macros of operations with a check (array fetch, store,
 *     remh, reml, bottom, top; sequence fetch, bottom, top; int div, mod;
 *     string fetch; char i2c): valid only once the matching check is false;
 *   - check macros (OMarray_Dbounds, OMarray_Dempty, OMsequence_Dbounds,
 *     OMsequence_Dempty, OMint_Dzero__divide, OMstring_Dbounds,
 *     OMchar_Dillegal__char): true exactly when the operation would signal;
 *   - constructor macros (OMarray_Dstore, OMsequence_D__store, OMrecord_Dset,
 *     OMstruct_D__set): one element or field into a cell just allocated.
 */
#ifndef NORVA_GLO_H
#define NORVA_GLO_H

#include "norva.h"
#include "type.h"

#define NORVA_AREA_WORDS 20

#ifdef __cplusplus
extern "C" {
#endif
extern object retval_area[NORVA_AREA_WORDS];
extern object sigarg_area[NORVA_AREA_WORDS];
extern string signame;
extern string ivk_name;
extern int ivk_line;
extern int gargc;
extern char **gargv;
#ifdef __cplusplus
}
#endif

/* In generated files the iterator work vectors and state records hold value
   words, so malloc and free are the collector's (free through the runtime's
   norva_gc_free, which makes GC_free safe: runtime/core.cc).  The runtime (C++), the
   code-conversion layer among it, keeps the C library's heap; so does a
   hand-written C file that defines NORVA_C_HEAP.  The declarations carry no
   parameter types: generated code frees a state pointer kept in an int
   temporary, and a later <stdlib.h> or <gc.h> redeclares them compatibly. */
#if !defined(__cplusplus) && !defined(NORVA_C_HEAP)
extern void *GC_malloc();
extern void norva_gc_free();
#undef malloc
#undef free
#define malloc(n) GC_malloc(n)
#define free(p) norva_gc_free(p)
#endif

/* Whether two words are the same, a evaluated before b: the inline equal
   and similar of the types whose values compare as words. */
#define NORVA_SAME_WORD(a, b)                                                                      \
  __extension__({                                                                                  \
    object norva_same_a = (object)(a), norva_same_b = (object)(b);                                 \
    norva_same_a == norva_same_b;                                                                  \
  })

/* ---- program entry, signals, debug hooks ---- */
NORVA_ENTRY(int, AFstart__up, (void))
NORVA_ROUTINE(out_handler, (string name))
NORVA_ROUTINE(noretval, (string name))
NORVA_ENTRY(int, syserror, (void))
NORVA_ROUTINE(nop, (void))
NORVA_ROUTINE(catch_failure, (string name, int line))
NORVA_ROUTINE(catch_signal, (string name, int line))

/* ---- string ---- */
NORVA_ENTRY(int, OFstring_Dsize, (string s))
NORVA_ENTRY(int, OFstring_Dempty, (string s))
NORVA_ENTRY(int, OFstring_Dfetch, (string s, object i))
NORVA_ENTRY(int, OFstring_Dindexs, (string pat, string s))
NORVA_ENTRY(int, OFstring_Dindexc, (object ch, string s))
NORVA_ENTRY(int, OFstring_Dc2s, (object ch))
NORVA_ENTRY(int, OFstring_Dconcat, (string s1, string s2))
NORVA_ENTRY(int, OFstring_Dappend, (string s, object ch))
NORVA_ENTRY(int, OFstring_Drest, (string s, object i))
NORVA_ENTRY(int, OFstring_Dsubstr, (string s, object i, object k))
NORVA_ENTRY(int, OFstring_Ds2ac, (string s))
NORVA_ENTRY(int, OFstring_Dac2s, (array_rep * a))
NORVA_ENTRY(int, OFstring_Ds2sc, (string s))
NORVA_ENTRY(int, OFstring_Dsc2s, (sequence_rep * q))
NORVA_ENTRY(int, OFstring_Dchars, (int init, object **sp, string s))
NORVA_ENTRY(int, OFstring_Dlt, (string s1, string s2))
NORVA_ENTRY(int, OFstring_Dle, (string s1, string s2))
NORVA_ENTRY(int, OFstring_Dge, (string s1, string s2))
NORVA_ENTRY(int, OFstring_Dgt, (string s1, string s2))
NORVA_ENTRY(int, OFstring_Dequal, (string s1, string s2))
NORVA_ENTRY(int, OFstring_Dsimilar, (string s1, string s2))
NORVA_ENTRY(int, OFstring_Dcopy, (string s))
NORVA_ENTRY(int, OFstring_Dwidth, (string s))
NORVA_ENTRY(int, OFstring_D__gcd, (object x, object tab))
NORVA_ENTRY(int, OFstring_Dprint, (string s, object ps))
NORVA_ENTRY(int, OFstring_Dencode, (string s, object ist))
NORVA_ENTRY(int, OFstring_Ddecode, (object ist))
NORVA_ENTRY(string, OFstring_D__alloc, (object n))
NORVA_ENTRY(string, OFstring_D__predict, (object n))
NORVA_ENTRY(string, OFstring_D__concat, (string t, string s))
NORVA_ENTRY(int, OFstring_D__equal, (string s1, string s2))
NORVA_ENTRY(int, OFstring_D__cmp, (string s1, string s2))
NORVA_ENTRY(char *, OFstring_D__s2cs, (string s))
NORVA_ENTRY(string, OFstring_D__cs2s, (const char *cs))
NORVA_ENTRY(const char *, OFstring_D__copy, (const char *cs))
NORVA_ENTRY(int, AFhash, (string s, object n))

/* Inline forms; fetch only after the check macro OMstring_Dbounds (index
   outside 1..size).  equal and similar compare addresses first, then sizes,
   then codes, like string$_equal; lt and its siblings order like
   string$_cmp.  OMstring_Dequal also serves the handler arms of every
   mode: OMstring_Dequal(signame, SLBOUNDS). */
#define NORVA_SREP(s) ((string)(s))
#define OMstring_Dsize(s) (NORVA_SREP(s)->size)
#define OMstring_Dempty(s) (NORVA_SREP(s)->size == 0)
#define OMstring_Dequal(a, b)                                                                      \
  __extension__({                                                                                  \
    string norva_sequal_a = NORVA_SREP(a), norva_sequal_b = NORVA_SREP(b);                         \
    norva_sequal_a == norva_sequal_b || (norva_sequal_a->size == norva_sequal_b->size &&           \
                                         OFstring_D__equal(norva_sequal_a, norva_sequal_b) != 0);  \
  })
#define OMstring_Dsimilar(a, b) OMstring_Dequal(a, b)
/* string$_cmp of a and b, evaluated in order. */
#define NORVA_SCMP(a, b)                                                                           \
  __extension__({                                                                                  \
    string norva_cmp_a = NORVA_SREP(a), norva_cmp_b = NORVA_SREP(b);                               \
    OFstring_D__cmp(norva_cmp_a, norva_cmp_b);                                                     \
  })
#define OMstring_Dlt(a, b) (NORVA_SCMP(a, b) < 0)
#define OMstring_Dle(a, b) (NORVA_SCMP(a, b) <= 0)
#define OMstring_Dge(a, b) (NORVA_SCMP(a, b) >= 0)
#define OMstring_Dgt(a, b) (NORVA_SCMP(a, b) > 0)
#define OMstring_Dcopy(s) (s)
#define OMstring_Dbounds(s, i)                                                                     \
  __extension__({                                                                                  \
    string norva_sbounds_s = NORVA_SREP(s);                                                        \
    unsigned norva_sbounds_i = (unsigned)(i);                                                      \
    norva_sbounds_i - 1u >= (unsigned)norva_sbounds_s->size;                                       \
  })
#define OMstring_Dfetch(s, i)                                                                      \
  __extension__({                                                                                  \
    string norva_sfetch_s = NORVA_SREP(s);                                                         \
    int norva_sfetch_i = (int)(i);                                                                 \
    (int)norva_sfetch_s->chars[norva_sfetch_i - 1];                                                \
  })

/* ---- array ---- */
NORVA_ENTRY(array_rep *, OFarray_D__alloc, (object low, object n))
NORVA_ENTRY(int, OFarray_Dcreate, (object low))
NORVA_ENTRY(int, OFarray_Dnew, (void))
NORVA_ENTRY(int, OFarray_Dpredict, (object low, object n))
NORVA_ENTRY(int, OFarray_Dfill, (object low, object n, object v))
NORVA_ENTRY(int, OFarray_Dfill__copy, (object * oplist, object low, object n, object v))
NORVA_ENTRY(int, OFarray_Dcons, (sequence_rep * q))
NORVA_ENTRY(int, OFarray_Dcons2, (object low, sequence_rep * q))
NORVA_ENTRY(int, OFarray_Dlow, (array_rep * a))
NORVA_ENTRY(int, OFarray_Dhigh, (array_rep * a))
NORVA_ENTRY(int, OFarray_Dsize, (array_rep * a))
NORVA_ENTRY(int, OFarray_Dempty, (array_rep * a))
NORVA_ENTRY(int, OFarray_Dset__low, (array_rep * a, object low))
NORVA_ENTRY(int, OFarray_Dtrim, (array_rep * a, object low, object n))
NORVA_ENTRY(int, OFarray_Dfetch, (array_rep * a, object i))
NORVA_ENTRY(int, OFarray_Dstore, (array_rep * a, object i, object v))
NORVA_ENTRY(int, OFarray_Dbottom, (array_rep * a))
NORVA_ENTRY(int, OFarray_Dtop, (array_rep * a))
NORVA_ENTRY(int, OFarray_Daddh, (array_rep * a, object v))
NORVA_ENTRY(int, OFarray_Daddl, (array_rep * a, object v))
NORVA_ENTRY(int, OFarray_Dremh, (array_rep * a))
NORVA_ENTRY(int, OFarray_Dreml, (array_rep * a))
NORVA_ENTRY(int, OFarray_Delements, (int init, object **sp, array_rep *a))
NORVA_ENTRY(int, OFarray_Dindexes, (int init, object **sp, array_rep *a))
NORVA_ENTRY(int, OFarray_Dequal, (array_rep * a, array_rep *b))
NORVA_ENTRY(int, OFarray_Dsimilar, (object * oplist, array_rep *a, array_rep *b))
NORVA_ENTRY(int, OFarray_Dsimilar1, (object * oplist, array_rep *a, array_rep *b))
NORVA_ENTRY(int, OFarray_Dcopy, (object * oplist, array_rep *a))
NORVA_ENTRY(int, OFarray_Dcopy1, (array_rep * a))
NORVA_ENTRY(int, OFarray_Dprint, (object * oplist, array_rep *a, object ps))
NORVA_ENTRY(int, OFarray_Dencode, (object * oplist, array_rep *a, object ist))
NORVA_ENTRY(int, OFarray_Ddecode, (object * oplist, object ist))
NORVA_ENTRY(int, OFarray_D__gcd, (object x, object tab))
/* create, new, predict and fill with a buffer that the collector does not
   scan, for element types whose values are never references (int, bool,
   char, null, real): generated code calls them where it knows the type. */
NORVA_ENTRY(int, OFarray_Dcreate__atomic, (object low))
NORVA_ENTRY(int, OFarray_Dnew__atomic, (void))
NORVA_ENTRY(int, OFarray_Dpredict__atomic, (object low, object n))
NORVA_ENTRY(int, OFarray_Dfill__atomic, (object low, object n, object v))

/* Inline forms of generated code (words in, words out).  Header arithmetic
   is done on unsigned words, modulo the address space, like the runtime's.
   Bounds stay within the index range that `origin` represents exactly: an
   element's index lies in NORVA_ARRAY_MIN_LOW..NORVA_ARRAY_MAX_HIGH.  addh
   and addl store in place only when a slot is free and the new bound is in
   range, and otherwise call the runtime, which grows the buffer or, for a
   bound out of range, signals bounds; they and set_low yield the return
   code (RET when stored in place), which generated code tests.  The
   element to add is computed before the header is read, so an inline form
   on the same array as that argument sees the array as it was. */
#define NORVA_ARRAY_MIN_LOW (-(1 << 29) + 1)
#define NORVA_ARRAY_MAX_HIGH ((1 << 29) - 2)
#define NORVA_AREP(a) ((array_rep *)(a))
#define NORVA_AWORD(p) ((unsigned)(p))
/* The bounds and size of the header at p, an array_rep * that has no side
   effects (a temporary of the macros below). */
#define NORVA_ALOW(p) ((int)(NORVA_AWORD((p)->low_elt) - NORVA_AWORD((p)->origin)) >> 2)
#define NORVA_AHIGH(p) ((int)(NORVA_AWORD((p)->high_elt) - NORVA_AWORD((p)->origin)) >> 2)
#define NORVA_ASIZE(p) (((int)(NORVA_AWORD((p)->high_elt) - NORVA_AWORD((p)->low_elt)) >> 2) + 1)
#define NORVA_ASLOT_AT(p, i) (*(object *)(NORVA_AWORD((p)->origin) + ((unsigned)(i) << 2)))
#define OMarray_Dequal(a, b)                                                                       \
  __extension__({                                                                                  \
    object norva_aequal_a = (object)(a), norva_aequal_b = (object)(b);                             \
    norva_aequal_a == norva_aequal_b;                                                              \
  })
#define OMarray_Dlow(a)                                                                            \
  __extension__({                                                                                  \
    array_rep *norva_low_a = NORVA_AREP(a);                                                        \
    NORVA_ALOW(norva_low_a);                                                                       \
  })
#define OMarray_Dhigh(a)                                                                           \
  __extension__({                                                                                  \
    array_rep *norva_high_a = NORVA_AREP(a);                                                       \
    NORVA_AHIGH(norva_high_a);                                                                     \
  })
#define OMarray_Dsize(a)                                                                           \
  __extension__({                                                                                  \
    array_rep *norva_size_a = NORVA_AREP(a);                                                       \
    NORVA_ASIZE(norva_size_a);                                                                     \
  })
#define OMarray_Dempty(a)                                                                          \
  __extension__({                                                                                  \
    array_rep *norva_empty_a = NORVA_AREP(a);                                                      \
    NORVA_AWORD(norva_empty_a->high_elt) < NORVA_AWORD(norva_empty_a->low_elt);                    \
  })
#define OMarray_Dset__low(a, low)                                                                  \
  __extension__({                                                                                  \
    array_rep *norva_setlow_a = NORVA_AREP(a);                                                     \
    object norva_setlow_low = (object)(low);                                                       \
    OFarray_Dset__low(norva_setlow_a, norva_setlow_low);                                           \
  })
#define OMarray_Daddh(a, v)                                                                        \
  __extension__({                                                                                  \
    array_rep *norva_addh_a = NORVA_AREP(a);                                                       \
    object norva_addh_v = (object)(v);                                                             \
    NORVA_AWORD(norva_addh_a->high_elt) < NORVA_AWORD(norva_addh_a->last_slot) &&                  \
            NORVA_AHIGH(norva_addh_a) < NORVA_ARRAY_MAX_HIGH                                       \
        ? (*++norva_addh_a->high_elt = norva_addh_v, RET)                                          \
        : OFarray_Daddh(norva_addh_a, norva_addh_v);                                               \
  })
#define OMarray_Daddl(a, v)                                                                        \
  __extension__({                                                                                  \
    array_rep *norva_addl_a = NORVA_AREP(a);                                                       \
    object norva_addl_v = (object)(v);                                                             \
    NORVA_AWORD(norva_addl_a->low_elt) > NORVA_AWORD(norva_addl_a->first_slot) &&                  \
            NORVA_ALOW(norva_addl_a) > NORVA_ARRAY_MIN_LOW                                         \
        ? (*--norva_addl_a->low_elt = norva_addl_v, RET)                                           \
        : OFarray_Daddl(norva_addl_a, norva_addl_v);                                               \
  })
/* Valid only after the check macros: OMarray_Dbounds (index outside
   low..high) and OMarray_Dempty. */
#define OMarray_Dbounds(a, i)                                                                      \
  __extension__({                                                                                  \
    array_rep *norva_abounds_a = NORVA_AREP(a);                                                    \
    unsigned norva_abounds_i = (unsigned)(i);                                                      \
    norva_abounds_i - (unsigned)NORVA_ALOW(norva_abounds_a) >=                                     \
        (unsigned)NORVA_ASIZE(norva_abounds_a);                                                    \
  })
#define OMarray_Dfetch(a, i)                                                                       \
  __extension__({                                                                                  \
    array_rep *norva_afetch_a = NORVA_AREP(a);                                                     \
    object norva_afetch_i = (object)(i);                                                           \
    NORVA_ASLOT_AT(norva_afetch_a, norva_afetch_i);                                                \
  })
#define OMarray_Dstore(a, i, v)                                                                    \
  __extension__({                                                                                  \
    array_rep *norva_astore_a = NORVA_AREP(a);                                                     \
    object norva_astore_i = (object)(i), norva_astore_v = (object)(v);                             \
    NORVA_ASLOT_AT(norva_astore_a, norva_astore_i) = norva_astore_v;                               \
    (void)0;                                                                                       \
  })
#define OMarray_Dbottom(a) (*NORVA_AREP(a)->low_elt)
#define OMarray_Dtop(a) (*NORVA_AREP(a)->high_elt)
#define OMarray_Dremh(a)                                                                           \
  __extension__({                                                                                  \
    array_rep *norva_remh_a = NORVA_AREP(a);                                                       \
    norva_remh_a->high_elt = (object *)(NORVA_AWORD(norva_remh_a->high_elt) - 4);                  \
    *(object *)(NORVA_AWORD(norva_remh_a->high_elt) + 4);                                          \
  })
#define OMarray_Dreml(a)                                                                           \
  __extension__({                                                                                  \
    array_rep *norva_reml_a = NORVA_AREP(a);                                                       \
    norva_reml_a->low_elt = (object *)(NORVA_AWORD(norva_reml_a->low_elt) + 4);                    \
    *(object *)(NORVA_AWORD(norva_reml_a->low_elt) - 4);                                           \
  })

/* (end of array) */

/* ---- sequence ---- */
NORVA_ENTRY(sequence_rep *, OFsequence_D__alloc, (object n))
NORVA_ENTRY(int, OFsequence_Dnew, (void))
NORVA_ENTRY(int, OFsequence_Dsize, (sequence_rep * q))
NORVA_ENTRY(int, OFsequence_Dempty, (sequence_rep * q))
NORVA_ENTRY(int, OFsequence_Dfetch, (sequence_rep * q, object i))
NORVA_ENTRY(int, OFsequence_Dbottom, (sequence_rep * q))
NORVA_ENTRY(int, OFsequence_Dtop, (sequence_rep * q))
NORVA_ENTRY(int, OFsequence_Dreplace, (sequence_rep * q, object i, object v))
NORVA_ENTRY(int, OFsequence_Daddh, (sequence_rep * q, object v))
NORVA_ENTRY(int, OFsequence_Daddl, (sequence_rep * q, object v))
NORVA_ENTRY(int, OFsequence_Dremh, (sequence_rep * q))
NORVA_ENTRY(int, OFsequence_Dreml, (sequence_rep * q))
NORVA_ENTRY(int, OFsequence_Dsubseq, (sequence_rep * q, object i, object k))
NORVA_ENTRY(int, OFsequence_Dfill, (object k, object v))
NORVA_ENTRY(int, OFsequence_Dfill__copy, (object * oplist, object k, object v))
NORVA_ENTRY(int, OFsequence_De2s, (object v))
NORVA_ENTRY(int, OFsequence_Dconcat, (sequence_rep * q1, sequence_rep *q2))
NORVA_ENTRY(int, OFsequence_Da2s, (array_rep * a))
NORVA_ENTRY(int, OFsequence_Ds2a, (sequence_rep * q))
NORVA_ENTRY(int, OFsequence_Delements, (int init, object **sp, sequence_rep *q))
NORVA_ENTRY(int, OFsequence_Dindexes, (int init, object **sp, sequence_rep *q))
NORVA_ENTRY(int, OFsequence_Dequal, (object * oplist, sequence_rep *q1, sequence_rep *q2))
NORVA_ENTRY(int, OFsequence_Dsimilar, (object * oplist, sequence_rep *q1, sequence_rep *q2))
NORVA_ENTRY(int, OFsequence_Dcopy, (object * oplist, sequence_rep *q))
NORVA_ENTRY(int, OFsequence_Dprint, (object * oplist, sequence_rep *q, object ps))
NORVA_ENTRY(int, OFsequence_Dencode, (object * oplist, sequence_rep *q, object ist))
NORVA_ENTRY(int, OFsequence_Ddecode, (object * oplist, object ist))
NORVA_ENTRY(int, OFsequence_D__gcd, (object x, object tab))

/* Inline forms; fetch, bottom and top only after the check macros
   OMsequence_Dbounds (index outside 1..size) and OMsequence_Dempty. */
#define NORVA_QREP(q) ((sequence_rep *)(q))
#define OMsequence_Dsize(q) (NORVA_QREP(q)->size)
#define OMsequence_Dempty(q) (NORVA_QREP(q)->size <= 0)
#define OMsequence_Dbounds(q, i)                                                                   \
  __extension__({                                                                                  \
    sequence_rep *norva_qbounds_q = NORVA_QREP(q);                                                 \
    unsigned norva_qbounds_i = (unsigned)(i);                                                      \
    norva_qbounds_i - 1u >= (unsigned)norva_qbounds_q->size;                                       \
  })
#define OMsequence_Dfetch(q, i)                                                                    \
  __extension__({                                                                                  \
    sequence_rep *norva_qfetch_q = NORVA_QREP(q);                                                  \
    int norva_qfetch_i = (int)(i);                                                                 \
    norva_qfetch_q->elts[norva_qfetch_i - 1];                                                      \
  })
#define OMsequence_Dbottom(q) (NORVA_QREP(q)->elts[0])
#define OMsequence_Dtop(q)                                                                         \
  __extension__({                                                                                  \
    sequence_rep *norva_qtop_q = NORVA_QREP(q);                                                    \
    norva_qtop_q->elts[norva_qtop_q->size - 1];                                                    \
  })
#define OMsequence_D__store(q, i, v)                                                               \
  __extension__({                                                                                  \
    sequence_rep *norva_qstore_q = NORVA_QREP(q);                                                  \
    int norva_qstore_i = (int)(i);                                                                 \
    object norva_qstore_v = (object)(v);                                                           \
    norva_qstore_q->elts[norva_qstore_i - 1] = norva_qstore_v;                                     \
    (void)0;                                                                                       \
  })

/* (end of sequence) */

/* ---- record and struct ---- */
/* Selector operations take the 1-based field number first (fields in
   alphabetical order of their names). */
NORVA_ENTRY(record_rep *, OFrecord_D__alloc, (object n))
NORVA_ENTRY(int, OFrecord_Dget, (object k, record_rep *r))
NORVA_ENTRY(int, OFrecord_Dset, (object k, record_rep *r, object v))
NORVA_ENTRY(int, OFrecord_Dr__gets__r, (record_rep * r1, record_rep *r2))
NORVA_ENTRY(int, OFrecord_Dr__gets__s, (record_rep * r, record_rep *s))
NORVA_ENTRY(int, OFrecord_Dequal, (record_rep * r1, record_rep *r2))
NORVA_ENTRY(int, OFrecord_Dsimilar, (object * oplist, record_rep *r1, record_rep *r2))
NORVA_ENTRY(int, OFrecord_Dsimilar1, (object * oplist, record_rep *r1, record_rep *r2))
NORVA_ENTRY(int, OFrecord_Dcopy, (object * oplist, record_rep *r))
NORVA_ENTRY(int, OFrecord_Dcopy1, (record_rep * r))
NORVA_ENTRY(int, OFrecord_Dprint, (object * oplist, record_rep *r, object ps))
NORVA_ENTRY(int, OFrecord_Dencode, (object * oplist, record_rep *r, object ist))
NORVA_ENTRY(int, OFrecord_Ddecode, (object * oplist, object ist))
NORVA_ENTRY(int, OFrecord_D__gcd, (object x, object tab))
NORVA_ENTRY(record_rep *, OFstruct_D__alloc, (object n))
NORVA_ENTRY(int, OFstruct_Dget, (object k, record_rep *s))
NORVA_ENTRY(int, OFstruct_Dreplace, (object k, record_rep *s, object v))
NORVA_ENTRY(int, OFstruct_Ds2r, (record_rep * s))
NORVA_ENTRY(int, OFstruct_Dr2s, (record_rep * r))
NORVA_ENTRY(int, OFstruct_Dequal, (object * oplist, record_rep *s1, record_rep *s2))
NORVA_ENTRY(int, OFstruct_Dsimilar, (object * oplist, record_rep *s1, record_rep *s2))
NORVA_ENTRY(int, OFstruct_Dcopy, (object * oplist, record_rep *s))
NORVA_ENTRY(int, OFstruct_Dprint, (object * oplist, record_rep *s, object ps))
NORVA_ENTRY(int, OFstruct_Dencode, (object * oplist, record_rep *s, object ist))
NORVA_ENTRY(int, OFstruct_Ddecode, (object * oplist, object ist))
NORVA_ENTRY(int, OFstruct_D__gcd, (object x, object tab))

/* Inline forms, the field number first. */
#define NORVA_RREP(r) ((record_rep *)(r))
/* Field k of r, and field k of r set to v, the words taken in order. */
#define NORVA_RGET(k, r)                                                                           \
  __extension__({                                                                                  \
    int norva_rget_k = (int)(k);                                                                   \
    record_rep *norva_rget_r = NORVA_RREP(r);                                                      \
    norva_rget_r->fields[norva_rget_k - 1];                                                        \
  })
#define NORVA_RSET(k, r, v)                                                                        \
  __extension__({                                                                                  \
    int norva_rset_k = (int)(k);                                                                   \
    record_rep *norva_rset_r = NORVA_RREP(r);                                                      \
    object norva_rset_v = (object)(v);                                                             \
    norva_rset_r->fields[norva_rset_k - 1] = norva_rset_v;                                         \
    (void)0;                                                                                       \
  })
#define OMrecord_Dget(k, r) NORVA_RGET(k, r)
#define OMrecord_Dset(k, r, v) NORVA_RSET(k, r, v)
#define OMstruct_Dget(k, s) NORVA_RGET(k, s)
#define OMstruct_Dset(k, s, v) NORVA_RSET(k, s, v)
#define OMstruct_D__set(k, s, v) NORVA_RSET(k, s, v)

/* (end of record and struct) */

/* ---- oneof and variant ---- */
/* Selector operations take the 1-based tag number first (tags in
   alphabetical order of their names). */
NORVA_ENTRY(int, OFoneof_Dmake, (object t, object v))
NORVA_ENTRY(int, OFoneof_Dis, (object t, oneof o))
NORVA_ENTRY(int, OFoneof_Dvalue, (object t, oneof o))
NORVA_ENTRY(int, OFoneof_Do2v, (oneof o))
NORVA_ENTRY(int, OFoneof_Dv2o, (oneof v))
NORVA_ENTRY(int, OFoneof_Dequal, (object * oplist, oneof o1, oneof o2))
NORVA_ENTRY(int, OFoneof_Dsimilar, (object * oplist, oneof o1, oneof o2))
NORVA_ENTRY(int, OFoneof_Dcopy, (object * oplist, oneof o))
NORVA_ENTRY(int, OFoneof_Dprint, (object * oplist, oneof o, object ps))
NORVA_ENTRY(int, OFoneof_Dencode, (object * oplist, oneof o, object ist))
NORVA_ENTRY(int, OFoneof_Ddecode, (object * oplist, object ist))
NORVA_ENTRY(int, OFoneof_D__gcd, (object x, object tab))
NORVA_ENTRY(int, OFvariant_Dmake, (object t, object v))
NORVA_ENTRY(int, OFvariant_Dchange, (object t, oneof v, object x))
NORVA_ENTRY(int, OFvariant_Dis, (object t, oneof v))
NORVA_ENTRY(int, OFvariant_Dvalue, (object t, oneof v))
NORVA_ENTRY(int, OFvariant_Dv__gets__v, (oneof va, oneof vb))
NORVA_ENTRY(int, OFvariant_Dv__gets__o, (oneof v, oneof o))
NORVA_ENTRY(int, OFvariant_Dequal, (oneof va, oneof vb))
NORVA_ENTRY(int, OFvariant_Dsimilar, (object * oplist, oneof va, oneof vb))
NORVA_ENTRY(int, OFvariant_Dsimilar1, (object * oplist, oneof va, oneof vb))
NORVA_ENTRY(int, OFvariant_Dcopy, (object * oplist, oneof v))
NORVA_ENTRY(int, OFvariant_Dcopy1, (oneof v))
NORVA_ENTRY(int, OFvariant_Dprint, (object * oplist, oneof v, object ps))
NORVA_ENTRY(int, OFvariant_Dencode, (object * oplist, oneof v, object ist))
NORVA_ENTRY(int, OFvariant_Ddecode, (object * oplist, object ist))
NORVA_ENTRY(int, OFvariant_D__gcd, (object x, object tab))

/* Inline forms, the tag number first. */
#define OMoneof_Dis(t, o)                                                                          \
  __extension__({                                                                                  \
    int norva_is_t = (int)(t);                                                                     \
    oneof norva_is_o = (oneof)(o);                                                                 \
    norva_is_o->tag == norva_is_t;                                                                 \
  })
#define OMvariant_Dis(t, v) OMoneof_Dis(t, v)
#define OMvariant_Dequal(a, b) NORVA_SAME_WORD(a, b)

/* (end of oneof and variant) */

/* ---- proctype, itertype and any ---- */
/* Routine values are the addresses of their C routines: equal and similar
   are identity of the words, copy is the value itself. */
NORVA_ENTRY(int, OFproctype_Dequal, (object p1, object p2))
NORVA_ENTRY(int, OFproctype_Dsimilar, (object p1, object p2))
NORVA_ENTRY(int, OFproctype_Dcopy, (object p))
NORVA_ENTRY(int, OFitertype_Dequal, (object i1, object i2))
NORVA_ENTRY(int, OFitertype_Dsimilar, (object i1, object i2))
NORVA_ENTRY(int, OFitertype_Dcopy, (object i))

#define OMproctype_Dequal(a, b) NORVA_SAME_WORD(a, b)
#define OMproctype_Dsimilar(a, b) NORVA_SAME_WORD(a, b)
#define OMproctype_Dcopy(p) (p)
#define OMitertype_Dequal(a, b) NORVA_SAME_WORD(a, b)
#define OMitertype_Dsimilar(a, b) NORVA_SAME_WORD(a, b)
#define OMitertype_Dcopy(i) (i)

/* A value of type any is a collected cell {tid, value} (any_rep, type.h).
   Generated code widens a value with "anyize(<tid>, <value>)" and narrows
   it with the call "AFforce(<tid>, <any>)", which returns the value when
   the cell's type id is <tid> and otherwise signals wrong_type (so does a
   word that is no cell: 0, the initial value of a variable).
   The type ids are the int variables TV<n><discriminator> that generated
   files declare extern and the pre-linker defines in op-table.c: two ids
   are equal exactly when they stand for the same type, in every file of
   the program (for the arrays of parameterized routines, the same type
   under each instance's actual parameters).  Any int values will do; the
   runtime only compares them.  force[T] used as a routine value is an
   instance the pre-linker writes: one argument, calling AFforce with T's
   type id first. */
NORVA_ENTRY(object, AF__anyize, (object tid, object value))
NORVA_ENTRY(int, AFforce, (object tid, object a))
#ifndef __cplusplus
#define anyize(tid, e) AF__anyize((tid), (e))
#endif

/* (end of proctype, itertype and any) */

/* ---- int, bool, null, char ---- */
NORVA_ENTRY(int, OFint_Dadd, (object a, object b))
NORVA_ENTRY(int, OFint_Dsub, (object a, object b))
NORVA_ENTRY(int, OFint_Dmul, (object a, object b))
NORVA_ENTRY(int, OFint_Dminus, (object a))
NORVA_ENTRY(int, OFint_Dabs, (object a))
NORVA_ENTRY(int, OFint_Ddiv, (object a, object b))
NORVA_ENTRY(int, OFint_Dmod, (object a, object b))
NORVA_ENTRY(int, OFint_Dpower, (object a, object n))
NORVA_ENTRY(int, OFint_Dmax, (object a, object b))
NORVA_ENTRY(int, OFint_Dmin, (object a, object b))
NORVA_ENTRY(int, OFint_Dlt, (object a, object b))
NORVA_ENTRY(int, OFint_Dle, (object a, object b))
NORVA_ENTRY(int, OFint_Dge, (object a, object b))
NORVA_ENTRY(int, OFint_Dgt, (object a, object b))
NORVA_ENTRY(int, OFint_Dequal, (object a, object b))
NORVA_ENTRY(int, OFint_Dsimilar, (object a, object b))
NORVA_ENTRY(int, OFint_Dcopy, (object a))
NORVA_ENTRY(int, OFint_Dfrom__to, (int init, object **sp, object from, object to))
NORVA_ENTRY(int, OFint_Dfrom__to__by, (int init, object **sp, object from, object to, object by))
NORVA_ENTRY(int, OFint_Dparse, (string s))
NORVA_ENTRY(int, OFint_Dunparse, (object a))
NORVA_ENTRY(int, OFint_Dprint, (object a, object ps))
NORVA_ENTRY(int, OFint_Dencode, (object a, object ist))
NORVA_ENTRY(int, OFint_Ddecode, (object ist))
NORVA_ENTRY(int, OFint_D__gcd, (object x, object tab))
NORVA_ENTRY(int, AFi__oparse, (string s))
NORVA_ENTRY(int, AFi__ounparse, (object i))
NORVA_ENTRY(int, AFi__hparse, (string s))
NORVA_ENTRY(int, AFi__hunparse, (object i))

NORVA_ENTRY(int, OFbool_Dand, (object a, object b))
NORVA_ENTRY(int, OFbool_Dor, (object a, object b))
NORVA_ENTRY(int, OFbool_Dnot, (object a))
NORVA_ENTRY(int, OFbool_Dequal, (object a, object b))
NORVA_ENTRY(int, OFbool_Dsimilar, (object a, object b))
NORVA_ENTRY(int, OFbool_Dcopy, (object a))
NORVA_ENTRY(int, OFbool_Dprint, (object a, object ps))
NORVA_ENTRY(int, OFbool_Dencode, (object a, object ist))
NORVA_ENTRY(int, OFbool_Ddecode, (object ist))
NORVA_ENTRY(int, OFbool_D__gcd, (object x, object tab))

NORVA_ENTRY(int, OFnull_Dequal, (object a, object b))
NORVA_ENTRY(int, OFnull_Dsimilar, (object a, object b))
NORVA_ENTRY(int, OFnull_Dcopy, (object a))
NORVA_ENTRY(int, OFnull_Dprint, (object a, object ps))
NORVA_ENTRY(int, OFnull_Dencode, (object a, object ist))
NORVA_ENTRY(int, OFnull_Ddecode, (object ist))
NORVA_ENTRY(int, OFnull_D__gcd, (object x, object tab))

NORVA_ENTRY(int, OFchar_Di2c, (object i))
NORVA_ENTRY(int, OFchar_Dc2i, (object ch))
NORVA_ENTRY(int, OFchar_Dlt, (object a, object b))
NORVA_ENTRY(int, OFchar_Dle, (object a, object b))
NORVA_ENTRY(int, OFchar_Dge, (object a, object b))
NORVA_ENTRY(int, OFchar_Dgt, (object a, object b))
NORVA_ENTRY(int, OFchar_Dequal, (object a, object b))
NORVA_ENTRY(int, OFchar_Dsimilar, (object a, object b))
NORVA_ENTRY(int, OFchar_Dcopy, (object ch))
NORVA_ENTRY(int, OFchar_Dwidth, (object ch))
NORVA_ENTRY(int, OFchar_Dprint, (object ch, object ps))
NORVA_ENTRY(int, OFchar_Dencode, (object ch, object ist))
NORVA_ENTRY(int, OFchar_Ddecode, (object ist))
NORVA_ENTRY(int, OFchar_D__gcd, (object x, object tab))

/* Inline forms of optimized code.  They yield the normal result and never
   signal: int arithmetic wraps (computed unsigned, so it is defined in C
   and C++ alike); div and mod divide by |b| in unsigned arithmetic, so no
   operands trap, and keep |b| and an intermediate in the caller's two
   scratch ints t1, t2.  The check macros are true exactly when the checked
   operation would signal. */
/* Null's operations evaluate their arguments for their effects and give
   the one value.  and and or evaluate both operands, as CLU's & and | do
   (only cand and cor are conditional). */
#define OMnull_Dequal(a, b) ((void)(a), (void)(b), TRUE)
#define OMnull_Dsimilar(a, b) ((void)(a), (void)(b), TRUE)
#define OMnull_Dcopy(a) ((void)(a), NIL)

#define OMbool_Dand(a, b)                                                                          \
  __extension__({                                                                                  \
    int norva_and_a = (int)(a), norva_and_b = (int)(b);                                            \
    norva_and_a && norva_and_b;                                                                    \
  })
#define OMbool_Dor(a, b)                                                                           \
  __extension__({                                                                                  \
    int norva_or_a = (int)(a), norva_or_b = (int)(b);                                              \
    norva_or_a || norva_or_b;                                                                      \
  })
#define OMbool_Dnot(a) (!(a))
#define OMbool_Dequal(a, b) NORVA_SAME_WORD(a, b)
#define OMbool_Dsimilar(a, b) NORVA_SAME_WORD(a, b)
#define OMbool_Dcopy(a) (a)

/* The int macros read their operands as int: in gnu89 the literal
   -2147483648 is the negation of an unsigned long, and must still compare
   and divide as the most negative int. */
#define NORVA_INT(a) ((int)(a))
/* An int operation of a and b, the operands evaluated in order into the
   ints norva_<op>_a and norva_<op>_b of the expression e. */
#define NORVA_INT2(op, a, b, e)                                                                    \
  __extension__({                                                                                  \
    int norva_##op##_a = NORVA_INT(a), norva_##op##_b = NORVA_INT(b);                              \
    e;                                                                                             \
  })
#define OMint_Dadd(a, b) NORVA_INT2(add, a, b, (int)((unsigned)norva_add_a + (unsigned)norva_add_b))
#define OMint_Dsub(a, b) NORVA_INT2(sub, a, b, (int)((unsigned)norva_sub_a - (unsigned)norva_sub_b))
#define OMint_Dmul(a, b) NORVA_INT2(mul, a, b, (int)((unsigned)norva_mul_a * (unsigned)norva_mul_b))
#define OMint_Dminus(a) ((int)(0u - (unsigned)(a)))
#define OMint_Dabs(a)                                                                              \
  __extension__({                                                                                  \
    int norva_abs_a = NORVA_INT(a);                                                                \
    norva_abs_a < 0 ? (int)(0u - (unsigned)norva_abs_a) : norva_abs_a;                             \
  })
#define OMint_Dmax(a, b)                                                                           \
  NORVA_INT2(max, a, b, norva_max_a > norva_max_b ? norva_max_a : norva_max_b)
#define OMint_Dmin(a, b)                                                                           \
  NORVA_INT2(min, a, b, norva_min_a < norva_min_b ? norva_min_a : norva_min_b)
#define OMint_Dlt(a, b) NORVA_INT2(lt, a, b, norva_lt_a < norva_lt_b)
#define OMint_Dle(a, b) NORVA_INT2(le, a, b, norva_le_a <= norva_le_b)
#define OMint_Dge(a, b) NORVA_INT2(ge, a, b, norva_ge_a >= norva_ge_b)
#define OMint_Dgt(a, b) NORVA_INT2(gt, a, b, norva_gt_a > norva_gt_b)
#define OMint_Dequal(a, b) NORVA_INT2(equal, a, b, norva_equal_a == norva_equal_b)
#define OMint_Dsimilar(a, b) NORVA_INT2(similar, a, b, norva_similar_a == norva_similar_b)
#define OMint_Dcopy(a) NORVA_INT(a)
#define OMint_Dzero__divide(b) (NORVA_INT(b) == 0)
/* t1 = |b|; for a < 0, t2 = |a| mod |b| (mod) or the rounded-up quotient
   |a| / |b| (div).  a and b are evaluated once, in order, before t1. */
#define NORVA_INT_MAGNITUDE(b) ((int)((b) < 0 ? 0u - (unsigned)(b) : (unsigned)(b)))
#define OMint_Dmod(a, b, t1, t2)                                                                   \
  NORVA_INT2(mod, a, b,                                                                            \
             ((t1) = NORVA_INT_MAGNITUDE(norva_mod_b),                                             \
              norva_mod_a >= 0 ? (int)((unsigned)norva_mod_a % (unsigned)(t1))                     \
              : ((t2) = (int)((0u - (unsigned)norva_mod_a) % (unsigned)(t1))) == 0                 \
                  ? 0                                                                              \
                  : (int)((unsigned)(t1) - (unsigned)(t2))))
#define OMint_Ddiv(a, b, t1, t2)                                                                   \
  NORVA_INT2(div, a, b,                                                                            \
             ((t1) = NORVA_INT_MAGNITUDE(norva_div_b),                                             \
              (t2) = norva_div_a >= 0                                                              \
                         ? (int)((unsigned)norva_div_a / (unsigned)(t1))                           \
                         : (int)(0u - ((0u - (unsigned)norva_div_a) / (unsigned)(t1) +             \
                                       ((0u - (unsigned)norva_div_a) % (unsigned)(t1) != 0))),     \
              norva_div_b < 0 ? (int)(0u - (unsigned)(t2)) : (t2)))

#define OMchar_Dc2i(ch) (ch)
#define OMchar_Dlt(a, b) NORVA_INT2(clt, a, b, norva_clt_a < norva_clt_b)
#define OMchar_Dle(a, b) NORVA_INT2(cle, a, b, norva_cle_a <= norva_cle_b)
#define OMchar_Dge(a, b) NORVA_INT2(cge, a, b, norva_cge_a >= norva_cge_b)
#define OMchar_Dgt(a, b) NORVA_INT2(cgt, a, b, norva_cgt_a > norva_cgt_b)
#define OMchar_Dequal(a, b) NORVA_SAME_WORD(a, b)
#define OMchar_Dsimilar(a, b) NORVA_SAME_WORD(a, b)
#define OMchar_Dcopy(ch) (ch)
#define OMchar_Dillegal__char(i) ((unsigned)(i) > 0x7E7Eu)
#define OMchar_Di2c(i) (i)

/* (end of int, bool, null, char) */

/* ---- real ---- */
NORVA_ENTRY(int, OFreal_Dadd, (object a, object b))
NORVA_ENTRY(int, OFreal_Dsub, (object a, object b))
NORVA_ENTRY(int, OFreal_Dmul, (object a, object b))
NORVA_ENTRY(int, OFreal_Ddiv, (object a, object b))
NORVA_ENTRY(int, OFreal_Dpower, (object a, object b))
NORVA_ENTRY(int, OFreal_Dminus, (object a))
NORVA_ENTRY(int, OFreal_Dabs, (object a))
NORVA_ENTRY(int, OFreal_Dmax, (object a, object b))
NORVA_ENTRY(int, OFreal_Dmin, (object a, object b))
NORVA_ENTRY(int, OFreal_Dlt, (object a, object b))
NORVA_ENTRY(int, OFreal_Dle, (object a, object b))
NORVA_ENTRY(int, OFreal_Dge, (object a, object b))
NORVA_ENTRY(int, OFreal_Dgt, (object a, object b))
NORVA_ENTRY(int, OFreal_Dequal, (object a, object b))
NORVA_ENTRY(int, OFreal_Dsimilar, (object a, object b))
NORVA_ENTRY(int, OFreal_Dcopy, (object a))
NORVA_ENTRY(int, OFreal_Di2r, (object i))
NORVA_ENTRY(int, OFreal_Dr2i, (object a))
NORVA_ENTRY(int, OFreal_Dtrunc, (object a))
NORVA_ENTRY(int, OFreal_Dexponent, (object a))
NORVA_ENTRY(int, OFreal_Dmantissa, (object a))
NORVA_ENTRY(int, OFreal_Dparse, (string s))
NORVA_ENTRY(int, OFreal_Dunparse, (object a))
NORVA_ENTRY(int, OFreal_Dprint, (object a, object ps))
NORVA_ENTRY(int, OFreal_Dencode, (object a, object ist))
NORVA_ENTRY(int, OFreal_Ddecode, (object ist))
NORVA_ENTRY(int, OFreal_D__gcd, (object x, object tab))
NORVA_ENTRY(int, OFreal_D__real__max, (void))
NORVA_ENTRY(int, OFreal_D__real__min, (void))
NORVA_ENTRY(int, OFreal_D__max__width, (void))
NORVA_ENTRY(int, OFreal_D__exp__width, (void))
/* Two results: the shortest digits of |a| and the decimal exponent. */
NORVA_ENTRY(int, OFreal_D__unparse, (object a))
/* Direct-value routines: the word of a double rounded to single (no range
   check), and back.  Real literals are written as OFreal_Dlit(<unparse
   text>), a double argument.  _approx and _checkrange follow the
   return-code convention (they signal overflow and underflow);
   _checkrange reads errno of the pow or strtod call just made.  C sees
   prototypes for the routines of doubles, so an argument is converted to
   double whatever its form, and the real return type. */
#ifdef __cplusplus
extern "C" {
#endif
extern object OFreal_Dlit(double x);
extern object OFreal_D__d2r(double x);
extern int OFreal_D__approx(double x);
extern int OFreal_D__checkrange(double x);
extern double OFreal_D__r2d(object r);
extern double OFreal_D__huge__val(void);
#ifdef __cplusplus
}
#endif

/* (end of real) */

/* ---- date and time ---- */
/* A date is a struct {day, hour, minute, month, second, year} and a time a
   record {days, hours, micros, millis, minutes, seconds} of ints. */
struct norva_date_s;
struct norva_time_s;
NORVA_ENTRY(int, OFdate_Dcreate,
            (object day, object month, object year, object hour, object minute, object second))
NORVA_ENTRY(int, OFdate_Dget__day, (struct norva_date_s * d))
NORVA_ENTRY(int, OFdate_Dget__month, (struct norva_date_s * d))
NORVA_ENTRY(int, OFdate_Dget__year, (struct norva_date_s * d))
NORVA_ENTRY(int, OFdate_Dget__hour, (struct norva_date_s * d))
NORVA_ENTRY(int, OFdate_Dget__minute, (struct norva_date_s * d))
NORVA_ENTRY(int, OFdate_Dget__second, (struct norva_date_s * d))
NORVA_ENTRY(int, OFdate_Dget__all, (struct norva_date_s * d))
NORVA_ENTRY(int, OFdate_Dunparse__date, (struct norva_date_s * d))
NORVA_ENTRY(int, OFdate_Dunparse__time, (struct norva_date_s * d))
NORVA_ENTRY(int, OFdate_Dunparse, (struct norva_date_s * d))
NORVA_ENTRY(int, OFdate_Dequal, (struct norva_date_s * a, struct norva_date_s *b))
NORVA_ENTRY(int, OFdate_Dsimilar, (struct norva_date_s * a, struct norva_date_s *b))
NORVA_ENTRY(int, OFdate_Dcopy, (struct norva_date_s * d))
NORVA_ENTRY(int, OFdate_Dlt, (struct norva_date_s * a, struct norva_date_s *b))
NORVA_ENTRY(int, OFdate_Dle, (struct norva_date_s * a, struct norva_date_s *b))
NORVA_ENTRY(int, OFdate_Dgt, (struct norva_date_s * a, struct norva_date_s *b))
NORVA_ENTRY(int, OFdate_Dge, (struct norva_date_s * a, struct norva_date_s *b))
NORVA_ENTRY(int, OFdate_Dprint, (struct norva_date_s * d, object ps))
NORVA_ENTRY(int, OFdate_Dencode, (struct norva_date_s * d, object ist))
NORVA_ENTRY(int, OFdate_Ddecode, (object ist))
NORVA_ENTRY(int, OFdate_D__gcd, (object x, object tab))
NORVA_ENTRY(int, AFnow, (void))
NORVA_ENTRY(int, OFtime_Dcreate,
            (object days, object hours, object minutes, object seconds, object millis,
             object micros))
NORVA_ENTRY(int, OFtime_Dget__days, (struct norva_time_s * t))
NORVA_ENTRY(int, OFtime_Dget__hours, (struct norva_time_s * t))
NORVA_ENTRY(int, OFtime_Dget__minutes, (struct norva_time_s * t))
NORVA_ENTRY(int, OFtime_Dget__seconds, (struct norva_time_s * t))
NORVA_ENTRY(int, OFtime_Dget__millis, (struct norva_time_s * t))
NORVA_ENTRY(int, OFtime_Dget__micros, (struct norva_time_s * t))
NORVA_ENTRY(int, OFtime_Dget__all, (struct norva_time_s * t))
NORVA_ENTRY(int, OFtime_Dadd, (struct norva_time_s * a, struct norva_time_s *b))
NORVA_ENTRY(int, OFtime_Dsub, (struct norva_time_s * a, struct norva_time_s *b))
NORVA_ENTRY(int, OFtime_Dmul, (struct norva_time_s * t, object n))
NORVA_ENTRY(int, OFtime_Daverage, (struct norva_time_s * t, object n))
NORVA_ENTRY(int, OFtime_Ddiv, (struct norva_time_s * t, object n))
NORVA_ENTRY(int, OFtime_Dlt, (struct norva_time_s * a, struct norva_time_s *b))
NORVA_ENTRY(int, OFtime_Dle, (struct norva_time_s * a, struct norva_time_s *b))
NORVA_ENTRY(int, OFtime_Dge, (struct norva_time_s * a, struct norva_time_s *b))
NORVA_ENTRY(int, OFtime_Dgt, (struct norva_time_s * a, struct norva_time_s *b))
NORVA_ENTRY(int, OFtime_Dequal, (struct norva_time_s * a, struct norva_time_s *b))
NORVA_ENTRY(int, OFtime_Dsimilar, (struct norva_time_s * a, struct norva_time_s *b))
NORVA_ENTRY(int, OFtime_Dcopy, (struct norva_time_s * t))
NORVA_ENTRY(int, OFtime_Dt2r, (struct norva_time_s * t))
NORVA_ENTRY(int, OFtime_Dformat, (struct norva_time_s * t, object n))
NORVA_ENTRY(int, OFtime_Dunparse, (struct norva_time_s * t))
NORVA_ENTRY(int, OFtime_Dparse, (string s))
NORVA_ENTRY(int, OFtime_Dprint, (struct norva_time_s * t, object ps))
NORVA_ENTRY(int, OFtime_Dencode, (struct norva_time_s * t, object ist))
NORVA_ENTRY(int, OFtime_Ddecode, (object ist))
NORVA_ENTRY(int, OFtime_D__gcd, (object x, object tab))
NORVA_ENTRY(int, AFrun__time, (void))

/* (end of date and time) */

/* ---- binary object stream (istream) ---- */
/* An istream is a value word (the address of its cell): a file of bytes
   and the history of the objects met on it.  Words are written as 4 bytes,
   most significant first. */
NORVA_ENTRY(int, OFistream_Dopen, (object fn, string mode))
NORVA_ENTRY(int, OFistream_Dcan__read, (object s))
NORVA_ENTRY(int, OFistream_Dcan__write, (object s))
NORVA_ENTRY(int, OFistream_Dempty, (object s))
NORVA_ENTRY(int, OFistream_Dreset, (object s))
NORVA_ENTRY(int, OFistream_Dflush, (object s))
NORVA_ENTRY(int, OFistream_Dget__date, (object s))
NORVA_ENTRY(int, OFistream_Dset__date, (object s, object d))
NORVA_ENTRY(int, OFistream_Dget__name, (object s))
NORVA_ENTRY(int, OFistream_Dclose, (object s))
NORVA_ENTRY(int, OFistream_Dabort, (object s))
NORVA_ENTRY(int, OFistream_Dis__closed, (object s))
NORVA_ENTRY(int, OFistream_Dequal, (object s1, object s2))
NORVA_ENTRY(int, OFistream_Dsimilar, (object s1, object s2))
NORVA_ENTRY(int, OFistream_Dcopy, (object s))
NORVA_ENTRY(int, OFistream_Dputi, (object s, object i))
NORVA_ENTRY(int, OFistream_Dgeti, (object s))
NORVA_ENTRY(int, OFistream_Dputc, (object s, object ch))
NORVA_ENTRY(int, OFistream_Dgetc, (object s))
NORVA_ENTRY(int, OFistream_Dcheck__history, (object s, object x))
NORVA_ENTRY(int, OFistream_Dadd__history, (object s, object x))
NORVA_ENTRY(int, OFistream_Dget__obj, (object s, object id))

/* (end of binary object stream (istream)) */

/* ---- character stream ---- */
/* A stream is a value word (the address of its cell); file names and dates
   travel as words too. */
NORVA_ENTRY(int, OFstream_Dopen, (object fn, string mode))
NORVA_ENTRY(int, OFstream_Dprimary__input, (void))
NORVA_ENTRY(int, OFstream_Dprimary__output, (void))
NORVA_ENTRY(int, OFstream_Derror__output, (void))
NORVA_ENTRY(int, OFstream_Dcreate__input, (string s))
NORVA_ENTRY(int, OFstream_Dcreate__output, (void))
NORVA_ENTRY(int, OFstream_Dget__contents, (object s))
NORVA_ENTRY(int, OFstream_Dcan__read, (object s))
NORVA_ENTRY(int, OFstream_Dcan__write, (object s))
NORVA_ENTRY(int, OFstream_Dis__closed, (object s))
NORVA_ENTRY(int, OFstream_Dis__terminal, (object s))
NORVA_ENTRY(int, OFstream_Dget__name, (object s))
NORVA_ENTRY(int, OFstream_Dget__lineno, (object s))
NORVA_ENTRY(int, OFstream_Dset__lineno, (object s, object n))
NORVA_ENTRY(int, OFstream_Dget__line__length, (object s))
NORVA_ENTRY(int, OFstream_Dget__page__length, (object s))
NORVA_ENTRY(int, OFstream_Dget__date, (object s))
NORVA_ENTRY(int, OFstream_Dset__date, (object s, object d))
NORVA_ENTRY(int, OFstream_Dget__prompt, (object s))
NORVA_ENTRY(int, OFstream_Dset__prompt, (object s, string p))
NORVA_ENTRY(int, OFstream_Dget__input__buffered, (object s))
NORVA_ENTRY(int, OFstream_Dget__output__buffered, (object s))
NORVA_ENTRY(int, OFstream_Dget__eof__flag, (object s))
NORVA_ENTRY(int, OFstream_Ddisplay, (object s))
NORVA_ENTRY(int, OFstream_Dpending, (object s))
NORVA_ENTRY(int, OFstream_Dgetc, (object s))
NORVA_ENTRY(int, OFstream_Dpeekc, (object s))
NORVA_ENTRY(int, OFstream_Dempty, (object s))
NORVA_ENTRY(int, OFstream_Dgetl, (object s))
NORVA_ENTRY(int, OFstream_Dgets, (object s, string stops))
NORVA_ENTRY(int, OFstream_Dgetc__image, (object s))
NORVA_ENTRY(int, OFstream_Dgets__image, (object s, string stops))
NORVA_ENTRY(int, OFstream_Dputc, (object s, object c))
NORVA_ENTRY(int, OFstream_Dputs, (object s, string str))
NORVA_ENTRY(int, OFstream_Dputl, (object s, string str))
NORVA_ENTRY(int, OFstream_Dputc__image, (object s, object c))
NORVA_ENTRY(int, OFstream_Dputs__image, (object s, string str))
NORVA_ENTRY(int, OFstream_Dputleft, (object s, string str, object w))
NORVA_ENTRY(int, OFstream_Dputright, (object s, string str, object w))
NORVA_ENTRY(int, OFstream_Dputspace, (object s, object n))
NORVA_ENTRY(int, OFstream_Dflush, (object s))
NORVA_ENTRY(int, OFstream_Dset__output__buffered, (object s, object b))
NORVA_ENTRY(int, OFstream_Dset__input__buffered, (object s, object b))
NORVA_ENTRY(int, OFstream_Dset__eof__flag, (object s, object b))
NORVA_ENTRY(int, OFstream_Dset__input__code, (object s, string name))
NORVA_ENTRY(int, OFstream_Dset__output__code, (object s, string name))
NORVA_ENTRY(int, OFstream_Dset__code, (object s, string name))
NORVA_ENTRY(int, OFstream_Dget__input__code, (object s))
NORVA_ENTRY(int, OFstream_Dget__output__code, (object s))
NORVA_ENTRY(int, OFstream_Dget__code, (object s))
NORVA_ENTRY(int, OFstream_Dreset, (object s))
NORVA_ENTRY(int, OFstream_Dclose, (object s))
NORVA_ENTRY(int, OFstream_Dabort, (object s))
NORVA_ENTRY(int, OFstream_D__close__all, (void))
NORVA_ENTRY(int, OFstream_D__open__streams, (int init, object **sp))
NORVA_ENTRY(int, OFstream_Dequal, (object s1, object s2))
NORVA_ENTRY(int, OFstream_Dsimilar, (object s1, object s2))
NORVA_ENTRY(int, OFstream_Dcopy, (object s))
NORVA_ENTRY(int, OFstream_Dprint, (object s, object ps))
/* Operations that exist only to signal failure "stream$<name>: not
   implemented"; they ignore their arguments. */
NORVA_ENTRY(int, OFstream_Dputzero, (object s, ...))
NORVA_ENTRY(int, OFstream_Dgetbuf, (object s, ...))
NORVA_ENTRY(int, OFstream_Dadd__script, (object s, ...))
NORVA_ENTRY(int, OFstream_Drem__script, (object s, ...))
NORVA_ENTRY(int, OFstream_Dunscript, (object s, ...))
NORVA_ENTRY(int, OFstream_Dmodify__display, (object s, ...))
NORVA_ENTRY(int, OFstream_Dget__rescan, (object s, ...))
NORVA_ENTRY(int, OFstream_Dset__rescan, (object s, ...))
NORVA_ENTRY(int, OFstream_D__reset, (object s, ...))

/* (end of character stream) */

/* ---- pretty-printing stream (pstream) ---- */
/* A pstream is a value word.  The layout operations return a bool: whether
   their output was written (false once a level is cut off with "..."). */
NORVA_ENTRY(int, OFpstream_Dcreate, (object s, object max_depth, object max_width))
NORVA_ENTRY(int, OFpstream_Dprimary__output, (void))
NORVA_ENTRY(int, OFpstream_Dstart, (object ps, string open))
NORVA_ENTRY(int, OFpstream_Dstop, (object ps, string close))
NORVA_ENTRY(int, OFpstream_Dpause, (object ps, string sep))
NORVA_ENTRY(int, OFpstream_Dtext, (object ps, string s))
NORVA_ENTRY(int, OFpstream_Dtextc, (object ps, object c))
NORVA_ENTRY(int, OFpstream_Dputleft, (object ps, string s, object w))
NORVA_ENTRY(int, OFpstream_Dputright, (object ps, string s, object w))
NORVA_ENTRY(int, OFpstream_Dputspace, (object ps, object n))
NORVA_ENTRY(int, OFpstream_Dget__depth, (object ps))
NORVA_ENTRY(int, OFpstream_Dget__hpos, (object ps))
NORVA_ENTRY(int, OFpstream_Dget__max__depth, (object ps))
NORVA_ENTRY(int, OFpstream_Dset__max__depth, (object ps, object n))
NORVA_ENTRY(int, OFpstream_Dget__max__width, (object ps))
NORVA_ENTRY(int, OFpstream_Dset__max__width, (object ps, object n))
NORVA_ENTRY(int, OFpstream_Dget__flat, (object ps))
NORVA_ENTRY(int, OFpstream_Dset__flat, (object ps, object b))
NORVA_ENTRY(int, OFpstream_Dget__wrap, (object ps))
NORVA_ENTRY(int, OFpstream_Dset__wrap, (object ps, object b))
NORVA_ENTRY(int, OFpstream_Dget__indent, (object ps))
NORVA_ENTRY(int, OFpstream_Dset__indent, (object ps, object n))
NORVA_ENTRY(int, OFpstream_Dget__line__length, (object ps))
NORVA_ENTRY(int, OFpstream_Dget__page__length, (object ps))
NORVA_ENTRY(int, OFpstream_Dequal, (object ps1, object ps2))
NORVA_ENTRY(int, OFpstream_Dreset, (object ps))
NORVA_ENTRY(int, OFpstream_Dprint, (object ps, object p))

/* (end of pretty-printing stream (pstream)) */

/* ---- file names ---- */
/* A file name is a struct {dir, name, suffix} of strings. */
struct norva_file_name_s;
NORVA_ENTRY(int, OFfile__name_Dcreate, (string dir, string name, string suffix, string other))
NORVA_ENTRY(int, OFfile__name_Dget__dir, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, OFfile__name_Dget__name, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, OFfile__name_Dget__suffix, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, OFfile__name_Dget__other, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, OFfile__name_Dparse, (string s))
NORVA_ENTRY(int, OFfile__name_Dunparse, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, OFfile__name_Dmake__output, (struct norva_file_name_s * fn, string suffix))
NORVA_ENTRY(int, OFfile__name_Dmake__temp, (string dir, string name, string suffix))
NORVA_ENTRY(int, OFfile__name_Dequal, (struct norva_file_name_s * a, struct norva_file_name_s *b))
NORVA_ENTRY(int, OFfile__name_Dsimilar, (struct norva_file_name_s * a, struct norva_file_name_s *b))
NORVA_ENTRY(int, OFfile__name_Dcopy, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, OFfile__name_Dprint, (struct norva_file_name_s * fn, object ps))
NORVA_ENTRY(int, OFfile__name_Dencode, (struct norva_file_name_s * fn, object ist))
NORVA_ENTRY(int, OFfile__name_Ddecode, (object ist))
NORVA_ENTRY(int, AFsplit__directory__entry, (string e))
NORVA_ENTRY(int, AF__check__directory__entry, (string name, string suffix))
NORVA_ENTRY(int, AF__directory__with__drive, (string s))
NORVA_ENTRY(int, AF__is__atomic__directory, (string s))
NORVA_ENTRY(int, AF__is__path__delimiter, (object c))
NORVA_ENTRY(int, AF__path__delimiter, (void))
NORVA_ENTRY(int, AF__null__device__name, (void))
NORVA_ENTRY(int, AF__dir__ent__size, (void))
NORVA_ENTRY(int, AF__current__directory, (string drive))
NORVA_ENTRY(int, AFfile__name__to__string, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, AFfile__name__nondirectory, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, AFdirectory__file__name, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, AFfile__name__as__directory, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, AFfile__name__drive, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, AFfile__name__proper__directory, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, AFfile__name__is__absolute, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, AFfile__name__apply__directory,
            (struct norva_file_name_s * fn, struct norva_file_name_s *dir))
NORVA_ENTRY(int, AFfile__name__absolutize, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, AFfile__name__simplify, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, AFfile__name__expand__home__directory, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, AFfile__name__fill__directory, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, AFfile__name__fill__suffix, (struct norva_file_name_s * fn, string suffix))
NORVA_ENTRY(int, AFfile__name__fill, (struct norva_file_name_s * fn, string suffix))
NORVA_ENTRY(int, AFhome__directory, (string user))
NORVA_ENTRY(int, AF__home__dir, (string user))
NORVA_ENTRY(int, AF__fixup__dir__part, (string s))
NORVA_ENTRY(int, AF__fixup__file__name, (struct norva_file_name_s * fn, object lexical))
NORVA_ENTRY(int, AFworking__dir, (void))
NORVA_ENTRY(int, AFset__working__dir, (string s))
NORVA_ENTRY(int, AFdefault__root__directory, (void))

/* (end of file names) */

/* ---- runtime environment and system interface ---- */
/* The runtime environment is a record {root, wd}; the wrapped C structures
   are collected copies. */
struct norva_rt_env_s;
struct norva_stat_s;
struct norva_tm_s;
struct norva_passwd_s;
struct norva_dir_s;
NORVA_ENTRY(int, OFrt__env_Dcreate, (void))
NORVA_ENTRY(int, OFrt__env_Done, (void))
NORVA_ENTRY(int, OFrt__env_Dget__system__version, (void))
NORVA_ENTRY(int, OFrt__env_Dget__system__root__directory, (struct norva_rt_env_s * env))
NORVA_ENTRY(int, OFrt__env_Dset__system__root__directory,
            (struct norva_rt_env_s * env, struct norva_file_name_s *fn))
NORVA_ENTRY(int, OFrt__env_Dget__working__directory, (struct norva_rt_env_s * env))
NORVA_ENTRY(int, OFrt__env_Dset__working__directory,
            (struct norva_rt_env_s * env, struct norva_file_name_s *fn))
NORVA_ENTRY(int, OFrt__env_Dunset__working__directory, (struct norva_rt_env_s * env))
NORVA_ENTRY(int, OFrt__env_Dget__argument__vector, (void))
NORVA_ENTRY(int, OFrt__env_Dget__program__name, (void))
NORVA_ENTRY(int, AFprogram__arguments, (void))
NORVA_ENTRY(int, AFprogram__name, (void))
NORVA_ENTRY(int, AF__cleanup__, (void))
NORVA_ENTRY(int, AFquit__, (void))
NORVA_ENTRY(int, AF__stop, (void))
NORVA_ENTRY(int, AFfile__exists, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, AFfile__date, (struct norva_file_name_s * fn, object access))
NORVA_ENTRY(int, AFrename__file, (struct norva_file_name_s * from, struct norva_file_name_s *to))
NORVA_ENTRY(int, AFdelete__file, (struct norva_file_name_s * fn))
NORVA_ENTRY(int, AFdirectory__entry__names, (int init, object **sp, struct norva_file_name_s *dir))
NORVA_ENTRY(int, AFparse__line, (string s))
NORVA_ENTRY(int, AF__external__argc, (void))
NORVA_ENTRY(int, AF__external__argv, (object i))
NORVA_ENTRY(int, AF__external__getenv, (string name))
NORVA_ENTRY(int, AF__external__getpwnam, (string user))
NORVA_ENTRY(int, OF__external__struct__passwd_Dget__name, (struct norva_passwd_s * pw))
NORVA_ENTRY(int, OF__external__struct__passwd_Dget__uid, (struct norva_passwd_s * pw))
NORVA_ENTRY(int, OF__external__struct__passwd_Dget__gid, (struct norva_passwd_s * pw))
NORVA_ENTRY(int, OF__external__struct__passwd_Dget__dir, (struct norva_passwd_s * pw))
NORVA_ENTRY(int, OF__external__struct__passwd_Dget__shell, (struct norva_passwd_s * pw))
NORVA_ENTRY(int, OF__external__struct__passwd_Dget__passwd, (struct norva_passwd_s * pw))
NORVA_ENTRY(int, OF__external__struct__passwd_Dget__gecos, (struct norva_passwd_s * pw))
NORVA_ENTRY(int, OF__external__struct__passwd_Dequal,
            (struct norva_passwd_s * a, struct norva_passwd_s *b))
NORVA_ENTRY(int, OF__external__struct__passwd_Dsimilar,
            (struct norva_passwd_s * a, struct norva_passwd_s *b))
NORVA_ENTRY(int, OF__external__struct__passwd_Dcopy, (struct norva_passwd_s * pw))
NORVA_ENTRY(int, AF__external__stat, (string path))
NORVA_ENTRY(int, OF__external__struct__stat_Dget__dev, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dget__ino, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dget__mode, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dget__nlink, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dget__uid, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dget__gid, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dget__rdev, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dget__size, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dget__atime, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dget__mtime, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dget__ctime, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dis__block__device, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dis__character__device, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dis__directory, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dis__fifo, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dis__regular, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dis__symbolic__link, (struct norva_stat_s * st))
NORVA_ENTRY(int, OF__external__struct__stat_Dequal,
            (struct norva_stat_s * a, struct norva_stat_s *b))
NORVA_ENTRY(int, OF__external__struct__stat_Dsimilar,
            (struct norva_stat_s * a, struct norva_stat_s *b))
NORVA_ENTRY(int, OF__external__struct__stat_Dcopy, (struct norva_stat_s * st))
NORVA_ENTRY(int, AF__external__localtime, (object t))
NORVA_ENTRY(int, OF__external__struct__tm_Dget__sec, (struct norva_tm_s * tm))
NORVA_ENTRY(int, OF__external__struct__tm_Dget__min, (struct norva_tm_s * tm))
NORVA_ENTRY(int, OF__external__struct__tm_Dget__hour, (struct norva_tm_s * tm))
NORVA_ENTRY(int, OF__external__struct__tm_Dget__mday, (struct norva_tm_s * tm))
NORVA_ENTRY(int, OF__external__struct__tm_Dget__mon, (struct norva_tm_s * tm))
NORVA_ENTRY(int, OF__external__struct__tm_Dget__year, (struct norva_tm_s * tm))
NORVA_ENTRY(int, OF__external__struct__tm_Dget__wday, (struct norva_tm_s * tm))
NORVA_ENTRY(int, OF__external__struct__tm_Dget__yday, (struct norva_tm_s * tm))
NORVA_ENTRY(int, OF__external__struct__tm_Dget__isdst, (struct norva_tm_s * tm))
NORVA_ENTRY(int, OF__external__struct__tm_Dequal, (struct norva_tm_s * a, struct norva_tm_s *b))
NORVA_ENTRY(int, OF__external__struct__tm_Dsimilar, (struct norva_tm_s * a, struct norva_tm_s *b))
NORVA_ENTRY(int, OF__external__struct__tm_Dcopy, (struct norva_tm_s * tm))
NORVA_ENTRY(int, AF__external__gettime, (void))
NORVA_ENTRY(int, AF__external__errname, (void))
NORVA_ENTRY(int, OF__external__dir_Dopen, (string path))
NORVA_ENTRY(int, OF__external__dir_Dread, (struct norva_dir_s * d))
NORVA_ENTRY(int, OF__external__dir_Dclose, (struct norva_dir_s * d))
NORVA_ENTRY(int, AF__external__rename, (string from, string to))
NORVA_ENTRY(int, AF__external__unlink, (string path))
NORVA_ENTRY(int, AF__external__getdcwd, (object drive))
NORVA_ENTRY(int, AF__external__clock, (void))
NORVA_ENTRY(int, OF__external__clock__t_Dget__sec, (object t))
NORVA_ENTRY(int, OF__external__clock__t_Dget__msec, (object t))
NORVA_ENTRY(int, OF__external__clock__t_Dget__usec, (object t))
NORVA_ENTRY(int, AF__get__runtime, (void))
NORVA_ENTRY(int, AF__external__exit, (object status))
NORVA_ENTRY(int, AF__external__suspend, (void))

/* (end of runtime environment and system interface) */

/* ---- option parser ---- */
/* A getopt is a value word; the argument words are a sequence[string] and
   the long options a sequence of struct {has_arg: int, name: string,
   val: char}. */
NORVA_ENTRY(int, OFgetopt_Dcreate, (sequence_rep * args, string shortopts))
NORVA_ENTRY(int, OFgetopt_Dcreate__long,
            (sequence_rep * args, string shortopts, sequence_rep *longopts))
NORVA_ENTRY(int, OFgetopt_Doptions, (int init, object **sp, object g))
NORVA_ENTRY(int, OFgetopt_Dget__optname, (object g))
NORVA_ENTRY(int, OFgetopt_Dget__optarg, (object g))
NORVA_ENTRY(int, OFgetopt_Doptarg__is__empty, (object g))
NORVA_ENTRY(int, OFgetopt_Doptarg__is__full, (object g))
NORVA_ENTRY(int, OFgetopt_Dget__optind, (object g))
NORVA_ENTRY(int, OFgetopt_Dget__opterr, (object g))
NORVA_ENTRY(int, OFgetopt_Dset__opterr, (object g, object b))
NORVA_ENTRY(int, OFgetopt_Dset__output, (object g, object s))
NORVA_ENTRY(int, OFgetopt_Dget__non__options, (object g))
NORVA_ENTRY(int, OFgetopt_Dnon__options, (int init, object **sp, object g))

/* (end of option parser) */

#endif /* NORVA_GLO_H */
