/* Array work: the sieve of Eratosthenes over a boolean array, several
   times; the array comes from the collector. */
#include <gc.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  GC_INIT();
  int n = 2000000, count = 0;
  for (int round = 1; round <= 8; round++) {
    int *composite = GC_MALLOC_ATOMIC((n + 1) * sizeof(int));
    memset(composite, 0, (n + 1) * sizeof(int));
    count = 0;
    for (int i = 2; i <= n; i++) {
      if (!composite[i]) {
        count++;
        for (int j = i * 2; j <= n; j += i) composite[j] = 1;
      }
    }
  }
  printf("%d\n", count);
  return 0;
}
