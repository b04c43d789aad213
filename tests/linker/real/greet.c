/* Written by hand in the form the compiler generates, for the link
   driver's test of a real link: one module of a two-file program.

   greet = proc (who: string) returns (string) signals (empty)
       if string$empty(who) then signal empty end
       return ("hello, " || who)
       end greet
*/
#include <norva/norva.h>
#include <norva/type.h>
#include <norva/glo.h>

static STRING_REP(7) str1 = {7, {'h', 'e', 'l', 'l', 'o', ',', ' '}};
static STRING_REP(5) str2 = {5, {'e', 'm', 'p', 't', 'y'}};
static STRING_REP(5) str3 = {5, {'g', 'r', 'e', 'e', 't'}};

/* begin module */
/* c_function_name, AFgreet */
/* clu_operation_name, greet */
int AFgreet(LVwho)
     object LVwho;
{
  object T1;

  /* begin body */
  if (OFstring_Dempty(LVwho) == SIG)
    {
      goto except0;
    }
  T1 = retval_area[0];
  if (T1)
    {
      signame = ((string) &str2);
      return(SIG);
    }
  if (OFstring_Dconcat(((string) &str1), LVwho) == SIG)
    {
      goto except0;
    }
  return RET;
  /* end body */
  noretval(((string) &str3));
  return(SIG);
except0:
  out_handler(((string) &str3));
  return(SIG);
}
/* end module */
