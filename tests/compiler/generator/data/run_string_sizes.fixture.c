/* forged_string(n): a string whose size says n codes, in a cell of two.
   It stands for a string too large to build in a test: a concatenation
   reads only its size before allocating its result, which fails, so
   nothing past the cell is read. */
#include <norva/norva.h>
#include <norva/type.h>
#include <norva/glo.h>

int AFforged__string(n)
     object n;
{
  string s = OFstring_D__alloc(2);
  s->chars[0] = 'a';
  s->chars[1] = 'b';
  s->size = n;
  retval_area[0] = (object) s;
  return RET;
}
