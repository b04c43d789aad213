/* glo.h: the globals of the calling convention and the runtime's entry
 * points under their C names.
 *
 * Entry points follow the return-code convention: they return RET, SIG or
 * YIELD and leave results in retval_area, a signal's name in signame and its
 * arguments in sigarg_area.  Direct-value routines (names with a leading
 * underscore after the "_D") return their value and set no code.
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
   words, so malloc and free are the collector's.  The runtime (C++) keeps
   the C library's heap. */
#if !defined(__cplusplus) && !defined(NORVA_C_HEAP)
extern void *GC_malloc(size_t);
extern void GC_free(void *);
#undef malloc
#undef free
#define malloc(n) GC_malloc(n)
#define free(p) GC_free(p)
#endif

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
NORVA_ENTRY(string, OFstring_D__alloc, (object n))
NORVA_ENTRY(string, OFstring_D__predict, (object n))
NORVA_ENTRY(string, OFstring_D__concat, (string t, string s))
NORVA_ENTRY(int, OFstring_D__equal, (string s1, string s2))
NORVA_ENTRY(int, OFstring_D__cmp, (string s1, string s2))
NORVA_ENTRY(char *, OFstring_D__s2cs, (string s))
NORVA_ENTRY(string, OFstring_D__cs2s, (const char *cs))
NORVA_ENTRY(const char *, OFstring_D__copy, (const char *cs))
NORVA_ENTRY(int, AFhash, (string s, object n))

/* ---- array ---- */
NORVA_ENTRY(array_rep *, OFarray_D__alloc, (object low, object n))

/* (end of array) */

/* ---- sequence ---- */
NORVA_ENTRY(sequence_rep *, OFsequence_D__alloc, (object n))

/* (end of sequence) */

/* ---- record and struct ---- */

/* (end of record and struct) */

/* ---- oneof and variant ---- */

/* (end of oneof and variant) */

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
NORVA_ENTRY(int, OFbool_D__gcd, (object x, object tab))

NORVA_ENTRY(int, OFnull_Dequal, (object a, object b))
NORVA_ENTRY(int, OFnull_Dsimilar, (object a, object b))
NORVA_ENTRY(int, OFnull_Dcopy, (object a))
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
NORVA_ENTRY(int, OFchar_D__gcd, (object x, object tab))

/* Inline forms of optimized code.  They yield the normal result and never
   signal: int arithmetic wraps (computed unsigned, so it is defined in C
   and C++ alike); div and mod divide by |b| in unsigned arithmetic, so no
   operands trap, and keep |b| and an intermediate in the caller's two
   scratch ints t1, t2.  The check macros are true exactly when the checked
   operation would signal. */
#define OMnull_Dequal(a, b) TRUE
#define OMnull_Dsimilar(a, b) TRUE
#define OMnull_Dcopy(a) NIL

#define OMbool_Dand(a, b) ((a) && (b))
#define OMbool_Dor(a, b) ((a) || (b))
#define OMbool_Dnot(a) (!(a))
#define OMbool_Dequal(a, b) ((a) == (b))
#define OMbool_Dsimilar(a, b) ((a) == (b))
#define OMbool_Dcopy(a) (a)

#define OMint_Dadd(a, b) ((int)((unsigned)(a) + (unsigned)(b)))
#define OMint_Dsub(a, b) ((int)((unsigned)(a) - (unsigned)(b)))
#define OMint_Dmul(a, b) ((int)((unsigned)(a) * (unsigned)(b)))
#define OMint_Dminus(a) ((int)(0u - (unsigned)(a)))
#define OMint_Dabs(a) ((a) < 0 ? (int)(0u - (unsigned)(a)) : (int)(a))
#define OMint_Dmax(a, b) ((a) > (b) ? (a) : (b))
#define OMint_Dmin(a, b) ((a) < (b) ? (a) : (b))
#define OMint_Dlt(a, b) ((a) < (b))
#define OMint_Dle(a, b) ((a) <= (b))
#define OMint_Dge(a, b) ((a) >= (b))
#define OMint_Dgt(a, b) ((a) > (b))
#define OMint_Dequal(a, b) ((a) == (b))
#define OMint_Dsimilar(a, b) ((a) == (b))
#define OMint_Dcopy(a) (a)
#define OMint_Dzero__divide(b) ((b) == 0)
/* t1 = |b|; for a < 0, t2 = |a| mod |b| (mod) or the rounded-up quotient
   |a| / |b| (div). */
#define NORVA_INT_MAGNITUDE(b) ((int)((b) < 0 ? 0u - (unsigned)(b) : (unsigned)(b)))
#define OMint_Dmod(a, b, t1, t2)                                                                   \
  ((t1) = NORVA_INT_MAGNITUDE(b),                                                                          \
   (a) >= 0 ? (int)((unsigned)(a) % (unsigned)(t1))                                                \
            : ((t2) = (int)((0u - (unsigned)(a)) % (unsigned)(t1))) == 0                           \
                  ? 0                                                                              \
                  : (int)((unsigned)(t1) - (unsigned)(t2)))
#define OMint_Ddiv(a, b, t1, t2)                                                                   \
  ((t1) = NORVA_INT_MAGNITUDE(b),                                                                          \
   (t2) = (a) >= 0 ? (int)((unsigned)(a) / (unsigned)(t1))                                         \
                   : (int)(0u - ((0u - (unsigned)(a)) / (unsigned)(t1) +                           \
                                 ((0u - (unsigned)(a)) % (unsigned)(t1) != 0))),                   \
   (b) < 0 ? (int)(0u - (unsigned)(t2)) : (t2))

#define OMchar_Dc2i(ch) (ch)
#define OMchar_Dlt(a, b) ((a) < (b))
#define OMchar_Dle(a, b) ((a) <= (b))
#define OMchar_Dge(a, b) ((a) >= (b))
#define OMchar_Dgt(a, b) ((a) > (b))
#define OMchar_Dequal(a, b) ((a) == (b))
#define OMchar_Dsimilar(a, b) ((a) == (b))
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
NORVA_ENTRY(int, OFreal_D__gcd, (object x, object tab))
NORVA_ENTRY(int, OFreal_D__real__max, (void))
NORVA_ENTRY(int, OFreal_D__real__min, (void))
NORVA_ENTRY(int, OFreal_D__max__width, (void))
NORVA_ENTRY(int, OFreal_D__exp__width, (void))
/* Two results: the shortest digits of |a| and the decimal exponent. */
NORVA_ENTRY(int, OFreal_D__unparse, (object a))
/* Direct-value routines: the word of a double rounded to single (no range
   check), and back.  Real literals are written as OFreal_Dlit(<unparse
   text>), a double argument. */
NORVA_ENTRY(object, OFreal_Dlit, (double x))
NORVA_ENTRY(object, OFreal_D__d2r, (double x))
/* _approx and _checkrange follow the return-code convention (they signal
   overflow and underflow); _checkrange reads errno of the pow or strtod
   call just made. */
NORVA_ENTRY(int, OFreal_D__approx, (double x))
NORVA_ENTRY(int, OFreal_D__checkrange, (double x))
/* These return a double, so C needs the real return type. */
#ifdef __cplusplus
extern "C" double OFreal_D__r2d(object r);
extern "C" double OFreal_D__huge__val(void);
#else
extern double OFreal_D__r2d();
extern double OFreal_D__huge__val();
#endif

/* (end of real) */

/* ---- date and time ---- */

/* (end of date and time) */

/* ---- binary object stream (istream) ---- */

/* (end of binary object stream (istream)) */

/* ---- character stream ---- */

/* (end of character stream) */

/* ---- pretty-printing stream (pstream) ---- */

/* (end of pretty-printing stream (pstream)) */

/* ---- file names ---- */

/* (end of file names) */

/* ---- runtime environment and system interface ---- */

/* (end of runtime environment and system interface) */

/* ---- option parser ---- */

/* (end of option parser) */

#endif /* NORVA_GLO_H */
