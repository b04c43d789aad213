/* Every inline macro of the runtime headers, compiled as generated C is
   (gnu89, the generated-C flags, K&R heads) and wrapped in a routine of
   words, so that the equivalence tests can call each one next to the
   runtime operation it stands for.  The build compiles this file once with
   the C compiler of the build and once with clang.

   om_table maps each macro's name to its wrapper.  Macros without a
   result (addh, store, set, ...) return 0; div and mod get their two
   scratch temporaries here. */
#include <norva/norva.h>
#include <norva/type.h>
#include <norva/glo.h>

typedef object (*om_fn)();
struct om_entry {
    const char *name;
    om_fn fn;
};

#define V1(m) static object w_##m(a) object a; { return (object) m(a); }
#define V2(m) static object w_##m(a, b) object a, b; { return (object) m(a, b); }
#define S2(m) static object w_##m(a, b) object a, b; { m(a, b); return 0; }
#define S3(m) static object w_##m(a, b, c) object a, b, c; { m(a, b, c); return 0; }
#define T2(m) static object w_##m(a, b) object a, b; { int t1, t2; return m(a, b, t1, t2); }
#define E(m) {#m, (om_fn) w_##m}

/* operation macros of the inline table */
V2(OMnull_Dequal) V2(OMnull_Dsimilar) V1(OMnull_Dcopy)
V2(OMbool_Dand) V2(OMbool_Dor) V1(OMbool_Dnot) V2(OMbool_Dequal) V2(OMbool_Dsimilar)
V1(OMbool_Dcopy)
V2(OMint_Dadd) V2(OMint_Dsub) V2(OMint_Dmul) V1(OMint_Dminus) V2(OMint_Dlt) V2(OMint_Dle)
V2(OMint_Dge) V2(OMint_Dgt) V2(OMint_Dequal) V2(OMint_Dsimilar) V1(OMint_Dcopy) V1(OMint_Dabs)
V2(OMint_Dmax) V2(OMint_Dmin)
V1(OMchar_Dc2i) V2(OMchar_Dlt) V2(OMchar_Dle) V2(OMchar_Dge) V2(OMchar_Dgt) V2(OMchar_Dequal)
V2(OMchar_Dsimilar) V1(OMchar_Dcopy)
V1(OMstring_Dsize) V1(OMstring_Dempty) V2(OMstring_Dlt) V2(OMstring_Dle) V2(OMstring_Dge)
V2(OMstring_Dgt) V2(OMstring_Dequal) V2(OMstring_Dsimilar) V1(OMstring_Dcopy)
V2(OMarray_Dequal) V1(OMarray_Dlow) V1(OMarray_Dsize) V1(OMarray_Dhigh) V1(OMarray_Dempty)
S2(OMarray_Dset__low) S2(OMarray_Daddl) S2(OMarray_Daddh)
V1(OMsequence_Dsize) V1(OMsequence_Dempty)
V2(OMrecord_Dget) S3(OMrecord_Dset) V2(OMstruct_Dget) S3(OMstruct_Dset)
V2(OMoneof_Dis) V2(OMvariant_Dis) V2(OMvariant_Dequal)
V2(OMproctype_Dequal) V2(OMproctype_Dsimilar) V1(OMproctype_Dcopy)
V2(OMitertype_Dequal) V2(OMitertype_Dsimilar) V1(OMitertype_Dcopy)

/* operation macros of operations with a check */
V2(OMarray_Dfetch) S3(OMarray_Dstore) V1(OMarray_Dremh) V1(OMarray_Dreml) V1(OMarray_Dbottom)
V1(OMarray_Dtop)
V2(OMsequence_Dfetch) V1(OMsequence_Dbottom) V1(OMsequence_Dtop)
T2(OMint_Ddiv) T2(OMint_Dmod)
V2(OMstring_Dfetch)
V1(OMchar_Di2c)

/* check macros (OMarray_Dempty and OMsequence_Dempty, above, are also the
   checks of the operations on an end) */
V2(OMarray_Dbounds) V2(OMsequence_Dbounds) V1(OMint_Dzero__divide) V2(OMstring_Dbounds)
V1(OMchar_Dillegal__char)

/* constructor macros (OMarray_Dstore and OMrecord_Dset are above) */
S3(OMsequence_D__store) S3(OMstruct_D__set)

const struct om_entry om_table[] = {
    E(OMnull_Dequal), E(OMnull_Dsimilar), E(OMnull_Dcopy),
    E(OMbool_Dand), E(OMbool_Dor), E(OMbool_Dnot), E(OMbool_Dequal), E(OMbool_Dsimilar),
    E(OMbool_Dcopy),
    E(OMint_Dadd), E(OMint_Dsub), E(OMint_Dmul), E(OMint_Dminus), E(OMint_Dlt), E(OMint_Dle),
    E(OMint_Dge), E(OMint_Dgt), E(OMint_Dequal), E(OMint_Dsimilar), E(OMint_Dcopy),
    E(OMint_Dabs), E(OMint_Dmax), E(OMint_Dmin),
    E(OMchar_Dc2i), E(OMchar_Dlt), E(OMchar_Dle), E(OMchar_Dge), E(OMchar_Dgt),
    E(OMchar_Dequal), E(OMchar_Dsimilar), E(OMchar_Dcopy),
    E(OMstring_Dsize), E(OMstring_Dempty), E(OMstring_Dlt), E(OMstring_Dle), E(OMstring_Dge),
    E(OMstring_Dgt), E(OMstring_Dequal), E(OMstring_Dsimilar), E(OMstring_Dcopy),
    E(OMarray_Dequal), E(OMarray_Dlow), E(OMarray_Dsize), E(OMarray_Dhigh), E(OMarray_Dempty),
    E(OMarray_Dset__low), E(OMarray_Daddl), E(OMarray_Daddh),
    E(OMsequence_Dsize), E(OMsequence_Dempty),
    E(OMrecord_Dget), E(OMrecord_Dset), E(OMstruct_Dget), E(OMstruct_Dset),
    E(OMoneof_Dis), E(OMvariant_Dis), E(OMvariant_Dequal),
    E(OMproctype_Dequal), E(OMproctype_Dsimilar), E(OMproctype_Dcopy),
    E(OMitertype_Dequal), E(OMitertype_Dsimilar), E(OMitertype_Dcopy),
    E(OMarray_Dfetch), E(OMarray_Dstore), E(OMarray_Dremh), E(OMarray_Dreml),
    E(OMarray_Dbottom), E(OMarray_Dtop),
    E(OMsequence_Dfetch), E(OMsequence_Dbottom), E(OMsequence_Dtop),
    E(OMint_Ddiv), E(OMint_Dmod), E(OMstring_Dfetch), E(OMchar_Di2c),
    E(OMarray_Dbounds), E(OMsequence_Dbounds),
    E(OMint_Dzero__divide), E(OMstring_Dbounds), E(OMchar_Dillegal__char),
    E(OMsequence_D__store), E(OMstruct_D__set),
    {0, 0}};
