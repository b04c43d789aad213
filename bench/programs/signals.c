/* Signals in a hot loop: a function that fails for one argument in eight,
   returning a code and its value, tested at each call. */
#include <stdio.h>

static int half(int i, int *result) {
  if (i % 8 == 7) {
    *result = i;
    return 0;
  }
  *result = i / 2;
  return 1;
}

int main(void) {
  int total = 0, odds = 0;
  for (int i = 1; i <= 20000000; i++) {
    int v;
    if (half(i, &v))
      total = (total + v) % 1000003;
    else
      odds = odds + v % 3;
  }
  printf("%d %d\n", total, odds);
  return 0;
}
