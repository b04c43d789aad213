/* put_line = proc (s: string): writes s and a newline on the standard
   output.  Written by hand, not generated: it stands in for stream$putl on
   the primary output, which the programs of this corpus do not use, so that
   they depend on nothing but the C interface under test.  Linked into
   every program of the corpus. */
#include <norva/norva.h>
#include <norva/type.h>
#include <norva/glo.h>
#include <stdio.h>

int AFput__line(LVs)
     object LVs;
{
  char *text = (char *) OFstring_D__s2cs(LVs);
  if (text == 0)
    {
      sigarg_area[0] = (object) SLNULL;
      signame = SLFAILURE;
      return(SIG);
    }
  fputs(text, stdout);
  fputc('\n', stdout);
  return(RET);
}
