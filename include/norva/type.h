/* type.h: the cell layouts of the built-in aggregate types, which generated
 * code and the inline macros read directly.
 */
#ifndef NORVA_TYPE_H
#define NORVA_TYPE_H

#include "norva.h"

/* An array is a fixed header over a movable buffer of word slots.
   Element i is origin[i]; the array is empty when high_elt < low_elt. */
typedef struct array_rep_s {
  object *first_slot; /* slot 0 of the buffer */
  object *last_slot;  /* the buffer's last slot */
  object *low_elt;    /* the element with the low index */
  object *high_elt;   /* the element with the high index (low_elt - 1 when empty) */
  object *origin;     /* low_elt - low */
} array_rep;

/* A sequence: a size and its elements, element i (1-based) in elts[i-1]. */
typedef struct sequence_rep_s {
  int size;
  object elts[];
} sequence_rep;

/* Records and structs: word 0 is the cell's size in words (fields + 1),
   field k (1-based, alphabetical order of the names) is word k. */
typedef struct record_rep_s {
  int size;
  object fields[];
} record_rep;

/* A value of type any: a collected cell holding the type id of the value's
   own type and the value (see anyize and AFforce in glo.h). */
typedef struct any_rep_s {
  int tid;
  object value;
} any_rep;

#endif /* NORVA_TYPE_H */
