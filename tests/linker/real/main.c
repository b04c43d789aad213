/* Written by hand in the form the compiler generates, for the link
   driver's test of a real link: the main module of a two-file program.

   start_up = proc ()
       po: stream := stream$primary_output()
       stream$putl(po, greet("norbind"))
       stream$putl(po, greet("")) except when empty:
           stream$putl(po, "empty caught") end
       stream$putl(po, int$unparse(6 * 7))
       end start_up
*/
#include <norva/norva.h>
#include <norva/type.h>
#include <norva/glo.h>

static STRING_REP(7) str1 = {7, {'n', 'o', 'r', 'b', 'i', 'n', 'd'}};
static STRING_REP(5) str2 = {5, {'e', 'm', 'p', 't', 'y'}};
static STRING_REP(12) str3 = {12, {'e', 'm', 'p', 't', 'y', ' ', 'c', 'a', 'u', 'g', 'h', 't'}};
static STRING_REP(8) str4 = {8, {'s', 't', 'a', 'r', 't', '_', 'u', 'p'}};

extern int AFgreet();

/* begin module */
/* c_function_name, AFstart__up */
/* clu_operation_name, start_up */
int AFstart__up()
{
  object LVpo;
  object T1;

  /* begin body */
  if (OFstream_Dprimary__output() == SIG)
    {
      goto except0;
    }
  LVpo = retval_area[0];
  if (AFgreet(((string) &str1)) == SIG)
    {
      goto except0;
    }
  T1 = retval_area[0];
  if (OFstream_Dputl(LVpo, T1) == SIG)
    {
      goto except0;
    }
  if (AFgreet(SLNULL) == SIG)
    {
      goto except1;
    }
  T1 = retval_area[0];
  if (OFstream_Dputl(LVpo, T1) == SIG)
    {
      goto except1;
    }
  if (FALSE)
    {
    except1:
      if (OMstring_Dequal(signame, ((string) &str2)))
        {
          if (OFstream_Dputl(LVpo, ((string) &str3)) == SIG)
            {
              goto except0;
            }
        }
      else
        {
          goto except0;
        }
    }
  if (OFint_Dmul(6, 7) == SIG)
    {
      goto except0;
    }
  T1 = retval_area[0];
  if (OFint_Dunparse(T1) == SIG)
    {
      goto except0;
    }
  T1 = retval_area[0];
  if (OFstream_Dputl(LVpo, T1) == SIG)
    {
      goto except0;
    }
  return RET;
  /* end body */
except0:
  out_handler(((string) &str4));
  return(SIG);
}
/* end module */
