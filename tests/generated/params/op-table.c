/* The operation table of this program, written by hand in the place of the
   pre-linker's op-table.c: what the information lines of params.c ask for.
   larger[int, 100] is instance 0 (reached by PV1 and PV3, so they share
   its own variables), larger[string, 0] instance 1; force[int] as a value
   is a one-argument instance that passes int's type id to AFforce.  Type
   ids: 1 for int, 2 for string, whatever TV variable names them. */
#include <norva/norva.h>
#include <norva/type.h>
#include <norva/glo.h>

extern int AFlarger();

int TV1_INstart__up = 1;
int TV2_INstart__up = 2;
int TV3_INstart__up = 1;
int TV4_INstart__up = 2;
int TV5_INstart__up = 2;

object WVcalls_INlarger[2];
bool IV_INlarger[2];

/* Operation lists: the count word, then the entries; an oplist is the
   address of entry 0. */
static object larger0_ops[] = {1, (object) OFint_Dlt};
static object larger0_vparms[] = {100};
static param_info larger0_pi = {larger0_ops + 1, 0, -1, larger0_vparms};
static object larger1_ops[] = {1, (object) OFstring_Dlt};
static object larger1_vparms[] = {0};
static param_info larger1_pi = {larger1_ops + 1, 1, -1, larger1_vparms};

int AF0larger(a, b)
     object a, b;
{
  return AFlarger(&larger0_pi, a, b);
}

int AF1larger(a, b)
     object a, b;
{
  return AFlarger(&larger1_pi, a, b);
}

int AF0force(a)
     object a;
{
  return AFforce(1, a);
}

object PV1_INstart__up = (object) AF0larger;
object PV2_INstart__up = (object) AF1larger;
object PV3_INstart__up = (object) AF0larger;
object PV4_INstart__up = (object) AF0force;
