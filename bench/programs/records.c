/* Records: an array of records built by adding at the high end, then
   updated in place; records and the array from the collector. */
#include <gc.h>
#include <stdio.h>

struct point {
  int x, y;
};

struct points {
  int size, room;
  struct point **elts;
};

static void addh(struct points *a, struct point *p) {
  if (a->size == a->room) {
    a->room = a->room ? a->room * 2 : 4;
    a->elts = GC_REALLOC(a->elts, a->room * sizeof *a->elts);
  }
  a->elts[a->size++] = p;
}

int main(void) {
  GC_INIT();
  int sum = 0;
  for (int round = 1; round <= 4; round++) {
    struct points *pts = GC_MALLOC(sizeof *pts);
    for (int i = 1; i <= 500000; i++) {
      struct point *p = GC_MALLOC(sizeof *p);
      p->x = i;
      p->y = i % 100;
      addh(pts, p);
    }
    for (int k = 0; k < pts->size; k++) {
      struct point *p = pts->elts[k];
      p->x = p->x + p->y;
      sum = (sum + p->x) % 1000003;
    }
  }
  printf("%d\n", sum);
  return 0;
}
