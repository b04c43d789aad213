/* Iterators: the multiples of 3 or 5 below a bound, from a generator
   function that keeps its state in a struct, summed by a loop. */
#include <stdio.h>

struct multiples {
  int i, n;
};

static int next(struct multiples *g, int *m) {
  while (g->i < g->n) {
    int i = g->i++;
    if (i % 3 == 0 || i % 5 == 0) {
      *m = i;
      return 1;
    }
  }
  return 0;
}

int main(void) {
  int total = 0;
  for (int round = 1; round <= 10; round++) {
    struct multiples g = {1, 3000000};
    int m;
    while (next(&g, &m)) total = (total + m) % 1000003;
  }
  printf("%d\n", total);
  return 0;
}
