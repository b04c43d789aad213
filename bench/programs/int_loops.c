/* Integer work: a loop of arithmetic, division and comparison over a range. */
#include <stdio.h>

int main(void) {
  int total = 0;
  for (int i = 1; i <= 60000000; i++) {
    int k = i % 1000 + i / 7;
    if (k > total)
      total = (total * 31 + k) % 1000003;
    else
      total = total + 1;
  }
  printf("%d\n", total);
  return 0;
}
