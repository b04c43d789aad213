/* The hand-written C of sieve_sort.clu: the same work with plain C arrays
   (a growing int and char buffer where the CLU program adds elements at
   the high end), the same checksums. */
#include <stdio.h>
#include <stdlib.h>

/* Runs three integer workloads and prints one checksum for each: counting the primes below a
   bound, sorting pseudo-random numbers, and hashing a generated text. main repeats each workload
   and folds the results together, so no work can be dropped and a wrong step shows in the output
   line. The sort and the text share mod and the same way of growing a buffer, doubling from 16
   elements, and each workload frees its buffer before it returns. */
static int sieve(int n) {
  char *composite = calloc(n, 1);
  int count = 0;
  for (int i = 2; i <= n - 1; i++) {
    if (!composite[i]) {
      count++;
      /* Tests i * i <= n - 1 by division, so the square cannot overflow: for n = 2000000 the last
         i to pass is 1414. */
      if (i <= (n - 1) / i)
        for (int j = i * i; j < n; j += i) composite[j] = 1;
    }
  }
  free(composite);
  return count;
}

/* For a positive b the result lies in 0..b-1, though C's remainder takes the sign of a: mod(-3,
   26) is -3 + 26 = 23. */
static int mod(int a, int b) {
  int r = a % b;
  return r < 0 ? r + b : r;
}

static void quicksort(int *a, int lo, int hi) {
  while (lo < hi) {
    int p = a[(lo + hi) / 2];
    int i = lo, j = hi;
    while (i <= j) {
      while (a[i] < p) i++;
      while (a[j] > p) j--;
      if (i <= j) {
        int t = a[i];
        a[i] = a[j];
        a[j] = t;
        i++;
        j--;
      }
    }
    /* Recurses into the shorter part and loops on the longer, which keeps the stack depth
       logarithmic even when the splits are uneven. */
    if (j - lo < hi - i) {
      quicksort(a, lo, j);
      lo = i;
    } else {
      quicksort(a, i, hi);
      hi = j;
    }
  }
}

static int sort_check(int n, int seed) {
  int *a = NULL, size = 0, cap = 0;
  int x = seed;
  for (int i = 1; i <= n; i++) {
    /* x stays below 1000003 after the first step, so the product is at most about 1.103e9 and fits
       an int. */
    x = mod(x * 1103 + 12345, 1000003);
    if (size == cap) {
      cap = cap ? 2 * cap : 16;
      a = realloc(a, cap * sizeof *a);
    }
    a[size++] = x;
  }
  quicksort(a, 0, size - 1);
  int sum = 0;
  for (int i = 0; i < size; i++) sum = mod(sum * 7 + a[i], 1000003);
  free(a);
  return sum;
}

static int text_hash(int n, int seed) {
  unsigned short *chars = NULL;
  int size = 0, cap = 0;
  for (int i = 1; i <= n; i++) {
    if (size == cap) {
      cap = cap ? 2 * cap : 16;
      chars = realloc(chars, cap * sizeof *chars);
    }
    chars[size++] = (unsigned short)(97 + mod(i * seed, 26));
  }
  int h = 0;
  for (int i = 0; i < size; i++) h = mod(h * 31 + chars[i], 1000003);
  free(chars);
  return h;
}

int main(void) {
  int primes = 0, sorted = 0, h = 0;
  for (int round = 1; round <= 10; round++) primes += sieve(2000000);
  for (int round = 1; round <= 5; round++) sorted += sort_check(200000, round);
  for (int round = 1; round <= 20; round++) h = mod(h + text_hash(100000, round), 1000003);
  printf("%d %d %d\n", primes, sorted, h);
  return 0;
}
