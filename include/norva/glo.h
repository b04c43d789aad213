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

/* (end of int, bool, null, char) */

/* ---- real ---- */

/* (end of real) */

/* ---- date and time ---- */

/* (end of date and time) */

/* ---- binary object stream (istream) ---- */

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

/* (end of pretty-printing stream (pstream)) */

/* ---- file names ---- */

/* (end of file names) */

/* ---- runtime environment and system interface ---- */

/* (end of runtime environment and system interface) */

/* ---- option parser ---- */

/* (end of option parser) */

#endif /* NORVA_GLO_H */
