// info_line.h: the information lines in the head comment of a generated C
// file, read into records.
//
// A head line "/*" text "*/" is an information line when its text is a
// blank followed by one of the keywords below; every other head line (the
// version and option lines, db_info lines) is passed over.  The grammar
// (N a routine name: a CLU name, or cluster "$" operation; T a type text
// and A actual parameters, type_text.h; R "formal" or an entry-pointer
// name PV...; a count is decimal):
//
//   param_mod_decl,cluster,<cluster>,<count of formals>
//   param_mod_decl,clus_op,<nargs>,<cluster>,<op>
//   param_mod_decl,apply,<nargs>,<procedure or iterator>
//   param_mod_call,apply,R,<procedure or iterator>,N,A
//   param_mod_call,clop,R,N,T,<op>,A          (or "no_param" for A)
//   param_mod_call,force,R,N,T
//   built-in param,<generator>$<op>,R,N,<parameter text>
//   own_var,<module>,object WV...             (and ",bool IV...")
//   tid,TV...,N,T
//
// An operation name is a CLU name, with or without a leading "%" (which
// is dropped), or "#initown".  The parameter text of a built-in operation
// is what its type's text holds between the brackets: the element type of
// an array or sequence, the fields of a selector.
#pragma once

#include "type_text.h"

#include <string>
#include <string_view>
#include <variant>

namespace prebind {

// A parameterized module or one of its routines.
struct module_decl {
  enum class kind { cluster, cluster_op, routine };
  kind k = kind::routine;
  std::u16string cluster; // cluster, cluster_op
  std::u16string op;      // cluster_op
  std::u16string routine; // routine: the procedure or iterator
  int count = 0;          // cluster: its formals; else the routine's nargs
};

// A reference to an instance: of a procedure or iterator (apply), of an
// operation of a type (op: a user cluster, a type formal, or a built-in
// type's operation), or of force.
struct reference {
  enum class kind { apply, op, force };
  kind k = kind::apply;
  std::u16string entry;        // the PV name; empty for "formal"
  std::u16string routine;      // N, the routine the reference is written in
  std::u16string callee;       // apply: the procedure; op: the operation
  type_ref type;               // op and force
  std::vector<actual> actuals; // apply; op: the operation's own
  bool formal() const { return entry.empty(); }
};

// An own variable (or the own-initialisation flag) of a parameterized
// module: one element per instance.
struct own_var {
  std::u16string module;
  bool flag = false; // bool IV..., else object WV...
  std::u16string c_name;
};

// A type-id variable.
struct tid_var {
  std::u16string c_name;
  std::u16string routine;
  type_ref type;
};

using info = std::variant<std::monostate, module_decl, reference, own_var, tid_var>;

// Whether a line of a file's head is an information line: "/* " and a
// keyword.  Lines that start with "/*" and a keyword without the blank, or
// lack the closing "*/", are information lines too, so that reading them
// reports the fault.
bool is_info_line(std::u16string_view line);

// Reads an information line (the whole line, with "/*" and "*/").
// Signals syntax_error, its position counted in the line.
info read_info_line(std::u16string_view line, const string_lookup &strings);

// An operation name without the "%" of a hidden operation.
std::u16string_view plain_op(std::u16string_view op);

} // namespace prebind
