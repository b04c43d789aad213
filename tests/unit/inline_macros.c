/* Every inline macro of the runtime headers, compiled as generated C is
   (gnu89, the generated-C flags, K&R heads) and wrapped in routines of
   words, so that the equivalence tests can call each one next to the
   runtime operation it stands for.  The build compiles this file with the
   C compiler of the build and with clang, each at -O0 and -O2.

   om_table maps each macro's name to two wrappers: `plain` passes the
   words as they are; `logged` passes each argument k (from 1) through
   om_arg(k, word), a call that notes k in om_log, so that the tests see
   every argument evaluated exactly once, in order, when an argument is an
   expression with a side effect.  set_low, addl and addh give their return
   code; the other macros without a result (store, set, ...) return 0; div
   and mod get their two scratch temporaries here.

   om_nested holds inline forms whose arguments are inline forms on the
   same cell, as optimised code writes them (remh inside abs, size inside
   addh, ...): each takes the cell and gives the outer form's result. */
#include <norva/norva.h>
#include <norva/type.h>
#include <norva/glo.h>

typedef object (*om_fn)();
struct om_entry {
    const char *name;
    om_fn plain, logged;
};

int om_log[16];
int om_log_count;

static object om_arg(k, v)
int k;
object v;
{
    if (om_log_count < 16) om_log[om_log_count] = k;
    om_log_count++;
    return v;
}

#define V1(m)                                                                  \
    static object w_##m(a) object a; { return (object) m(a); }                 \
    static object l_##m(a) object a; { return (object) m(om_arg(1, a)); }
#define V2(m)                                                                  \
    static object w_##m(a, b) object a, b; { return (object) m(a, b); }        \
    static object l_##m(a, b) object a, b;                                     \
    { return (object) m(om_arg(1, a), om_arg(2, b)); }
#define S2(m)                                                                  \
    static object w_##m(a, b) object a, b; { m(a, b); return 0; }              \
    static object l_##m(a, b) object a, b;                                     \
    { m(om_arg(1, a), om_arg(2, b)); return 0; }
#define S3(m)                                                                  \
    static object w_##m(a, b, c) object a, b, c; { m(a, b, c); return 0; }     \
    static object l_##m(a, b, c) object a, b, c;                               \
    { m(om_arg(1, a), om_arg(2, b), om_arg(3, c)); return 0; }
#define T2(m)                                                                  \
    static object w_##m(a, b) object a, b; { int t1, t2; return m(a, b, t1, t2); } \
    static object l_##m(a, b) object a, b;                                     \
    { int t1, t2; return m(om_arg(1, a), om_arg(2, b), t1, t2); }

/* Every macro once, with the shape of its wrappers. */
#define OM_MACROS(X)                                                           \
    /* operation macros of the inline table */                                 \
    X(V2, OMnull_Dequal) X(V2, OMnull_Dsimilar) X(V1, OMnull_Dcopy)            \
    X(V2, OMbool_Dand) X(V2, OMbool_Dor) X(V1, OMbool_Dnot)                    \
    X(V2, OMbool_Dequal) X(V2, OMbool_Dsimilar) X(V1, OMbool_Dcopy)            \
    X(V2, OMint_Dadd) X(V2, OMint_Dsub) X(V2, OMint_Dmul) X(V1, OMint_Dminus)  \
    X(V2, OMint_Dlt) X(V2, OMint_Dle) X(V2, OMint_Dge) X(V2, OMint_Dgt)        \
    X(V2, OMint_Dequal) X(V2, OMint_Dsimilar) X(V1, OMint_Dcopy)               \
    X(V1, OMint_Dabs) X(V2, OMint_Dmax) X(V2, OMint_Dmin)                      \
    X(V1, OMchar_Dc2i) X(V2, OMchar_Dlt) X(V2, OMchar_Dle) X(V2, OMchar_Dge)   \
    X(V2, OMchar_Dgt) X(V2, OMchar_Dequal) X(V2, OMchar_Dsimilar)              \
    X(V1, OMchar_Dcopy)                                                        \
    X(V1, OMstring_Dsize) X(V1, OMstring_Dempty) X(V2, OMstring_Dlt)           \
    X(V2, OMstring_Dle) X(V2, OMstring_Dge) X(V2, OMstring_Dgt)                \
    X(V2, OMstring_Dequal) X(V2, OMstring_Dsimilar) X(V1, OMstring_Dcopy)      \
    X(V2, OMarray_Dequal) X(V1, OMarray_Dlow) X(V1, OMarray_Dsize)             \
    X(V1, OMarray_Dhigh) X(V1, OMarray_Dempty)                                 \
    X(V2, OMarray_Dset__low) X(V2, OMarray_Daddl) X(V2, OMarray_Daddh)         \
    X(V1, OMsequence_Dsize) X(V1, OMsequence_Dempty)                           \
    X(V2, OMrecord_Dget) X(S3, OMrecord_Dset) X(V2, OMstruct_Dget)             \
    X(S3, OMstruct_Dset)                                                       \
    X(V2, OMoneof_Dis) X(V2, OMvariant_Dis) X(V2, OMvariant_Dequal)            \
    X(V2, OMproctype_Dequal) X(V2, OMproctype_Dsimilar) X(V1, OMproctype_Dcopy) \
    X(V2, OMitertype_Dequal) X(V2, OMitertype_Dsimilar) X(V1, OMitertype_Dcopy) \
    /* operation macros of operations with a check */                          \
    X(V2, OMarray_Dfetch) X(S3, OMarray_Dstore) X(V1, OMarray_Dremh)           \
    X(V1, OMarray_Dreml) X(V1, OMarray_Dbottom) X(V1, OMarray_Dtop)            \
    X(V2, OMsequence_Dfetch) X(V1, OMsequence_Dbottom) X(V1, OMsequence_Dtop)  \
    X(T2, OMint_Ddiv) X(T2, OMint_Dmod) X(V2, OMstring_Dfetch)                 \
    X(V1, OMchar_Di2c)                                                         \
    /* check macros (OMarray_Dempty and OMsequence_Dempty, above, are also     \
       the checks of the operations on an end) */                              \
    X(V2, OMarray_Dbounds) X(V2, OMsequence_Dbounds)                           \
    X(V1, OMint_Dzero__divide) X(V2, OMstring_Dbounds)                         \
    X(V1, OMchar_Dillegal__char)                                               \
    /* constructor macros (OMarray_Dstore and OMrecord_Dset are above) */      \
    X(S3, OMsequence_D__store) X(S3, OMstruct_D__set)

#define WRAPPERS(shape, m) shape(m)
#define ENTRY(shape, m) {#m, (om_fn) w_##m, (om_fn) l_##m},
OM_MACROS(WRAPPERS)
const struct om_entry om_table[] = {OM_MACROS(ENTRY) {0, 0, 0}};

/* ---- inline forms as arguments of inline forms ---- */

static object n_addh_size(a) object a; { OMarray_Daddh(a, OMarray_Dsize(a)); return 0; }
static object n_addl_low(a) object a; { OMarray_Daddl(a, OMarray_Dlow(a)); return 0; }
static object n_addh_high(a) object a; { OMarray_Daddh(a, OMarray_Dhigh(a)); return 0; }
static object n_addh_remh(a) object a; { OMarray_Daddh(a, OMarray_Dremh(a)); return 0; }
static object n_addl_reml(a) object a; { OMarray_Daddl(a, OMarray_Dreml(a)); return 0; }
static object n_addh_reml(a) object a; { OMarray_Daddh(a, OMarray_Dreml(a)); return 0; }
static object n_addh_empty(a) object a; { OMarray_Daddh(a, OMarray_Dempty(a)); return 0; }
static object n_store_low_size(a) object a;
{ OMarray_Dstore(a, OMarray_Dlow(a), OMarray_Dsize(a)); return 0; }
static object n_abs_remh(a) object a; { return OMint_Dabs(OMarray_Dremh(a)); }
static object n_sub_remh_remh(a) object a;
{ return OMint_Dsub(OMarray_Dremh(a), OMarray_Dremh(a)); }
static object n_max_reml_reml(a) object a;
{ return OMint_Dmax(OMarray_Dreml(a), OMarray_Dreml(a)); }
static object n_min_remh_reml(a) object a;
{ return OMint_Dmin(OMarray_Dremh(a), OMarray_Dreml(a)); }
static object n_max_max_max(a) object a;
{ return OMint_Dmax(OMint_Dmax(OMarray_Dremh(a), OMarray_Dremh(a)), OMint_Dmin(OMarray_Dremh(a), OMarray_Dremh(a))); }
static object n_lt_remh_size(a) object a;
{ return OMint_Dlt(OMarray_Dremh(a), OMarray_Dsize(a)); }
static object n_and_remh(a) object a;
{ return OMbool_Dand(OMint_Dlt(OMarray_Dremh(a), 0), OMint_Dlt(OMarray_Dremh(a), 0)); }
static object n_or_remh(a) object a;
{ return OMbool_Dor(OMint_Dlt(OMarray_Dremh(a), 0), OMint_Dlt(OMarray_Dremh(a), 0)); }
static object n_null_equal_remh(a) object a;
{ return OMnull_Dequal(OMarray_Dremh(a), OMarray_Dremh(a)); }
static object n_null_copy_remh(a) object a; { return OMnull_Dcopy(OMarray_Dremh(a)); }
static object n_fetch_low_remh(a) object a;
{ return OMarray_Dfetch(a, OMint_Dadd(OMarray_Dlow(a), OMarray_Dremh(a))); }
static object n_div_remh_remh(a) object a;
{ int t1, t2; return OMint_Ddiv(OMarray_Dremh(a), OMarray_Dremh(a), t1, t2); }
static object n_mod_remh_remh(a) object a;
{ int t1, t2; return OMint_Dmod(OMarray_Dremh(a), OMarray_Dremh(a), t1, t2); }
/* on an array of arrays */
static object n_size_remh(a) object a; { return OMarray_Dsize(OMarray_Dremh(a)); }
static object n_high_reml(a) object a; { return OMarray_Dhigh(OMarray_Dreml(a)); }
static object n_low_remh(a) object a; { return OMarray_Dlow(OMarray_Dremh(a)); }
static object n_empty_remh(a) object a; { return OMarray_Dempty(OMarray_Dremh(a)); }
static object n_addh_remh_remh(a) object a;
{ OMarray_Daddh(OMarray_Dremh(a), OMarray_Dremh(a)); return 0; }
/* on an array of strings */
static object n_string_equal_remh(a) object a;
{ return OMstring_Dequal(OMarray_Dremh(a), OMarray_Dremh(a)); }
static object n_string_similar_reml(a) object a;
{ return OMstring_Dsimilar(OMarray_Dreml(a), OMarray_Dreml(a)); }

#define N(f, text) {text, (om_fn) n_##f, 0},
const struct om_entry om_nested[] = {
    N(addh_size, "addh(a, size(a))") N(addl_low, "addl(a, low(a))")
    N(addh_high, "addh(a, high(a))") N(addh_remh, "addh(a, remh(a))")
    N(addl_reml, "addl(a, reml(a))") N(addh_reml, "addh(a, reml(a))")
    N(addh_empty, "addh(a, empty(a))") N(store_low_size, "store(a, low(a), size(a))")
    N(abs_remh, "abs(remh(a))") N(sub_remh_remh, "sub(remh(a), remh(a))")
    N(max_reml_reml, "max(reml(a), reml(a))") N(min_remh_reml, "min(remh(a), reml(a))")
    N(max_max_max, "max(max(remh(a), remh(a)), min(remh(a), remh(a)))")
    N(lt_remh_size, "lt(remh(a), size(a))")
    N(and_remh, "and(lt(remh(a), 0), lt(remh(a), 0))")
    N(or_remh, "or(lt(remh(a), 0), lt(remh(a), 0))")
    N(null_equal_remh, "null$equal(remh(a), remh(a))") N(null_copy_remh, "null$copy(remh(a))")
    N(fetch_low_remh, "fetch(a, add(low(a), remh(a)))")
    N(div_remh_remh, "div(remh(a), remh(a))") N(mod_remh_remh, "mod(remh(a), remh(a))")
    N(size_remh, "size(remh(aa))") N(high_reml, "high(reml(aa))") N(low_remh, "low(remh(aa))")
    N(empty_remh, "empty(remh(aa))") N(addh_remh_remh, "addh(remh(aa), remh(aa))")
    N(string_equal_remh, "string$equal(remh(sa), remh(sa))")
    N(string_similar_reml, "string$similar(reml(sa), reml(sa))")
    {0, 0, 0}};
