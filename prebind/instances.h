// instances.h: the instances a program uses and everything op-table.c
// defines for them, decided from the information lines of all its files.
//
// The roots are the constant references (those with an entry-pointer word
// PV...): each names one instance, or a routine that needs none.  An
// instance of a parameterized routine has an operation list whose entry k
// is what the routine's formal-dependent reference k reaches under the
// instance's actual parameters; making those entries may ask for further
// instances, and so on until nothing new is asked for.  Instances with the
// same routine and the same canonical actual parameters are one instance.
//
// A module that instantiates itself with a growing parameter (p[T] asking
// for p[array[T]]) would never end: a chain of instances deeper than
// LARGEST_DEPTH, more than LARGEST_COUNT instances or a parameter text
// longer than LARGEST_TEXT ends the run with an error instead.
//
// Type ids are numbered from 1 in the order the types are first met; two
// ids are equal exactly when the canonical type texts are.
#pragma once

#include "program.h"

#include <string>
#include <vector>

namespace prebind {

constexpr int LARGEST_DEPTH = 100;
constexpr int LARGEST_COUNT = 100000;
constexpr size_t LARGEST_TEXT = 65536;

struct instance {
  enum class kind { routine, where_op, selector_op, force };
  kind k = kind::routine;
  std::string thunk;   // the instance entry
  std::string generic; // the routine it calls
  int nargs = 0;       // the caller's arguments, which it passes on
  std::u16string text; // what it is an instance of: "larger[int 100]"
  // routine (when it has formal-dependent references) and where_op.
  bool has_oplist = false;
  std::vector<std::string> oplist;
  // routine: its param_info.
  int local_own_id = 0;
  int clus_own_id = -1;
  std::vector<value> vparms;
  // selector_op: the field or tag number; force: the type id.
  int hidden = 0;
};

struct own_array {
  std::string c_name;
  bool flag = false;
  int size = 1;
};

struct tid_definition {
  std::string c_name;
  bool array = false;   // one id per routine instance
  std::vector<int> ids; // one for a plain variable
};

struct entry_word {
  std::string c_name;
  std::string entry;
};

struct op_table {
  std::vector<instance> instances;
  std::vector<own_array> owns;
  std::vector<tid_definition> tids;
  std::vector<entry_word> entries;
  // Type ids with their texts, in id order.
  std::vector<std::u16string> types;
  // The routines that instances call or list and op-table.c does not
  // define, in the order first named.
  std::vector<std::string> externs;
};

// Signals bad_input.
op_table build_op_table(const program &p);

} // namespace prebind
