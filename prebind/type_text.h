// type_text.h: the canonical type texts and actual-parameter texts of the
// information lines, read into terms that can be compared, printed and
// instantiated.
//
//   type    := "any" | "proctype" | "itertype" | "formal" n "_"
//            | name [ "[" actuals "]" ]
//            | selector "[" name ":" type { " " name ":" type } "]"
//   actuals := actual { " " actual }
//   actual  := type | "vparm[" C literal "]"
//
// A selector is record, struct, oneof or variant.  The C literal of a value
// parameter is the generator's text of a bool, char, int, null, real or
// string literal, or "formal" n "_" for a value formal; it may hold blanks,
// commas and brackets inside its quotes and parentheses.  A string literal
// names a constant of its own file, so the reader takes the content through
// a lookup (literal.h): two files' "((string) &str1)" are different
// strings, and equal contents are one value.
//
// Terms are immutable and shared.  Their text (`text`) is canonical: fields
// of a selector in the order of their names' codes, values by what they
// are, not how they were written; two terms are the same type exactly when
// their texts are equal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace prebind {

// A value parameter.  Strings keep their characters, every other kind the
// word that stands for the value at run time.
struct value {
  enum class kind { int_, char_, bool_, null_, real_, string_ };
  kind k = kind::int_;
  int32_t word = 0;
  std::u16string chars;
};

struct type_node;
using type_ref = std::shared_ptr<const type_node>;

// One actual parameter: a type, a value, or the name of a value formal.
struct actual {
  enum class kind { type, value, value_formal };
  kind k = kind::type;
  type_ref type;  // kind::type
  value val;      // kind::value
  int formal = 0; // kind::value_formal: n of "formal" n "_"
};

struct field {
  std::u16string name;
  type_ref type;
};

struct type_node {
  enum class form { any, proctype, itertype, formal, named, selector };
  form f = form::any;
  // named: the DU name (int, array, a cluster); selector: the generator.
  std::u16string name;
  int formal = 0;              // form::formal: n of "formal" n "_"
  std::vector<actual> actuals; // form::named; empty without parameters
  std::vector<field> fields;   // form::selector, by name
  bool depends = false;        // a formal occurs in it
};

// Canonical texts.
std::u16string text(const type_node &t);
std::u16string text(const std::vector<actual> &actuals);
std::u16string text(const value &v);
bool depends(const std::vector<actual> &actuals);

bool is_selector(std::u16string_view name);

// A fault of a text: the 0-based position in the text read and what is
// wrong there.
struct syntax_error {
  size_t at;
  std::u16string message;
};

// The content of a string constant named in a literal ("str3" of
// "((string) &str3)"); signals syntax_error when the file has none.
using string_lookup = std::function<std::u16string(std::u16string_view name)>;

// The deepest nesting of brackets a type text may have: far beyond any
// program, low enough that the recursive readers and walks of a term stay
// within the stack.
constexpr int LARGEST_NESTING = 1000;

// Reads terms from a text, left to right; every reader stops where its
// term ends.  Signals syntax_error.
class text_reader {
public:
  text_reader(std::u16string_view text, size_t at, string_lookup strings);

  type_ref read_type();
  std::vector<actual> read_actuals();
  // The fields of a selector written without its name and brackets, as in
  // the parameter text of a built-in operation.
  std::vector<field> read_fields();

  size_t position() const { return at_; }
  bool at_end() const { return at_ == text_.size(); }
  bool looking_at(std::u16string_view s) const;
  // Moves past s when the text continues with it.
  bool take(std::u16string_view s);
  char16_t peek() const { return at_end() ? 0 : text_[at_]; }
  std::u16string_view rest() const { return text_.substr(at_); }
  void advance(size_t n = 1) { at_ += n; }
  void expect(std::u16string_view s, std::u16string_view what);
  // A CLU identifier; empty when none starts here.
  std::u16string read_name();
  [[noreturn]] void fail(std::u16string message) const;
  [[noreturn]] void fail_at(size_t at, std::u16string message) const;

private:
  std::u16string_view text_;
  size_t at_;
  string_lookup strings_;
  int nesting_ = 0; // the brackets open around the type being read

  actual read_actual();
  value read_literal(size_t from, size_t to);
  size_t literal_end(size_t from) const;
  int read_formal_number();
};

// The text of one value literal as the generator writes it (the inside of
// "vparm[" ... "]"), or "formal" n "_".
actual read_literal_text(std::u16string_view text, const string_lookup &strings);

// A value formal or type formal that has no actual parameter, or the wrong
// kind of one.
struct substitution_error {
  int formal;
  std::u16string message;
};

// The term with every formal n replaced by args[n - 1].  Signals
// substitution_error.
type_ref substitute(const type_ref &t, const std::vector<actual> &args);
std::vector<actual> substitute(const std::vector<actual> &actuals, const std::vector<actual> &args);

// Makers, for the resolver and the tests.
type_ref make_named(std::u16string name, std::vector<actual> actuals = {});
type_ref make_selector(std::u16string name, std::vector<field> fields);
actual type_actual(type_ref t);

} // namespace prebind
