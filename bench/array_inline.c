/* The fetch loop that optimized generated code makes: the bounds check
   macro, then the fetch macro, over low..high.  Compiled as a generated C
   file. */
#include "norva/norva.h"
#include "norva/type.h"
#include "norva/glo.h"

int bench_inline_sum(a)
object a;
{
  int i, n, sum = 0;
  n = OMarray_Dhigh(a);
  for (i = OMarray_Dlow(a); i <= n; i++) {
    if (OMarray_Dbounds(a, i)) break;
    sum += OMarray_Dfetch(a, i);
  }
  return sum;
}
