/* String building: concatenation chains of literals and numbers, each
   string a new collected block of its exact size. */
#include <gc.h>
#include <stdio.h>
#include <string.h>

struct str {
  int size;
  char chars[];
};

static struct str *make(const char *p, int n) {
  struct str *s = GC_MALLOC_ATOMIC(sizeof(struct str) + n);
  s->size = n;
  memcpy(s->chars, p, n);
  return s;
}

static struct str *unparse(int i) {
  char buf[16];
  return make(buf, snprintf(buf, sizeof buf, "%d", i));
}

/* One block for all the parts, as the chain does. */
static struct str *concat(struct str **parts, int n) {
  int size = 0;
  for (int k = 0; k < n; k++) size += parts[k]->size;
  struct str *s = GC_MALLOC_ATOMIC(sizeof(struct str) + size);
  s->size = 0;
  for (int k = 0; k < n; k++) {
    memcpy(s->chars + s->size, parts[k]->chars, parts[k]->size);
    s->size += parts[k]->size;
  }
  return s;
}

int main(void) {
  GC_INIT();
  int total = 0;
  struct str *item = make("item ", 5), *colon = make(": ", 2), *dot = make(".", 1);
  struct str *tail = make("tail", 4);
  for (int i = 1; i <= 2000000; i++) {
    struct str *parts[] = {item, unparse(i), colon, tail, dot};
    struct str *s = concat(parts, 5);
    total += s->size;
    if (i % 100000 == 0) tail = make(s->chars, s->size < 12 ? s->size : 12);
  }
  printf("%d\n", total);
  return 0;
}
