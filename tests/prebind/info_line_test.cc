// The information-line reader: what each well-formed line reads as, and
// where and why a malformed or truncated line is refused.
#include "info_line.h"

#include <gtest/gtest.h>

#include <map>

namespace prebind {
namespace {

// Makes text printable by putting '?' for each unit from 128 up. The expected text "routine ?x" in
// the good cases depends on this replacement.
std::string ascii(const std::u16string &s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? (char)c : '?';
  return out;
}

// The constants of the file the lines come from.
std::u16string constant(std::u16string_view name) {
  // Stands for the string constants of a generated file. The content of sl2 holds a "]", so a
  // reader that put the content in place of the name before looking for the closing bracket would
  // stop too early.
  static const std::map<std::u16string, std::u16string> constants = {{u"str1", u"pear"},
                                                                     {u"sl2", u"x]y"}};
  auto c = constants.find(std::u16string(name));
  // The position thrown here is 0, since a lookup by name knows nothing of the line. The str9 case
  // expects column 53, where the name begins, so the reader has to supply the position itself.
  if (c == constants.end()) throw syntax_error{0, u"no constant " + std::u16string(name)};
  return c->second;
}

// A record as one line of text, for the tables.
std::string describe(const info &record) {
  // Flattens a record into one line, so that a table row can check all the printed fields with one
  // string comparison. It has one overload for each kind of record; a new alternative in info
  // needs another, or the visit below does not compile.
  struct visitor {
    std::string operator()(std::monostate) { return "ignored"; }
    std::string operator()(const module_decl &d) {
      switch (d.k) {
      case module_decl::kind::cluster:
        return "cluster " + ascii(d.cluster) + " formals " + std::to_string(d.count);
      case module_decl::kind::cluster_op:
        return "op " + ascii(d.cluster) + "$" + ascii(d.op) + " nargs " + std::to_string(d.count);
      case module_decl::kind::routine:
        return "routine " + ascii(d.routine) + " nargs " + std::to_string(d.count);
      }
      // Reached only for a kind that the switch does not list; the empty text then matches no
      // expected row.
      return "";
    }
    std::string operator()(const reference &r) {
      // Indexed by the numeric value of the reference kind, so the order here must follow that
      // enumeration, and a new kind needs an entry here too.
      static const char *kinds[] = {"apply", "op", "force"};
      std::string s = std::string(kinds[(int)r.k]) + " " +
                      (r.formal() ? std::string("formal") : ascii(r.entry)) + " in " +
                      ascii(r.routine);
      // Callee, type and actuals are printed only when present, so a field that is set by mistake
      // shows up as extra text. A force reference prints no callee, and an apply reference no
      // type.
      if (!r.callee.empty()) s += " callee " + ascii(r.callee);
      // "(depends)" shows the flag stored in the type, which is set when a formal occurs anywhere
      // inside it, as in record[a:sequence[any] b:formal1_]. Actuals get no such mark, even when
      // they hold formals.
      if (r.type) s += " type " + ascii(text(*r.type)) + (r.type->depends ? " (depends)" : "");
      if (!r.actuals.empty()) s += " actuals " + ascii(text(r.actuals));
      return s;
    }
    std::string operator()(const own_var &v) {
      return "own " + ascii(v.module) + (v.flag ? " flag " : " var ") + ascii(v.c_name);
    }
    std::string operator()(const tid_var &t) {
      // The depends flag is not printed here, so a tid line for formal1_ reads as plain "type
      // formal1_".
      return "tid " + ascii(t.c_name) + " in " + ascii(t.routine) + " type " + ascii(text(*t.type));
    }
  };
  return std::visit(visitor{}, record);
}

struct good_case {
  const char16_t *line;
  const char *reads_as;
};

TEST(InfoLine, WellFormedLinesReadAsTheirRecords) {
  const good_case cases[] = {
      {u"/* param_mod_decl,cluster,box,2*/", "cluster box formals 2"},
      {u"/* param_mod_decl,clus_op,1,box,make*/", "op box$make nargs 1"},
      {u"/* param_mod_decl,clus_op,0,box,#initown*/", "op box$#initown nargs 0"},
      {u"/* param_mod_decl,clus_op,2,box,%aux*/", "op box$aux nargs 2"},
      {u"/* param_mod_decl,apply,4,gen*/", "routine gen nargs 4"},
      {u"/* param_mod_call,apply,PV1_INstart__up,larger,start_up,int vparm[100]*/",
       "apply PV1_INstart__up in start_up callee larger actuals int 100"},
      {u"/* param_mod_call,apply,formal,p,q,array[formal1_] vparm[formal2_]*/",
       "apply formal in q callee p actuals array[formal1_] formal2_"},
      // Every literal form; quotes and parentheses hold blanks, commas and
      // brackets; strings are read by content.
      {u"/* param_mod_call,apply,PV2_INs,p,s,vparm['a'] vparm[']'] vparm['\\''] vparm['\\n'] "
       u"vparm['\\177'] vparm['\\454'] vparm[0x012c]*/",
       "apply PV2_INs in s callee p actuals 'a' ']' '\\'' '\\u{a}' '\\u{7f}' '\\u{12c}' "
       "'\\u{12c}'"},
      {u"/* param_mod_call,apply,PV3_INs,p,s,vparm[TRUE] vparm[FALSE] vparm[NIL] vparm[-5] "
       u"vparm[-2147483648] vparm[OFreal_Dlit(1.5)] vparm[OFreal_Dlit(.25)]*/",
       "apply PV3_INs in s callee p actuals true false nil -5 -2147483648 1.5 .25"},
      {u"/* param_mod_call,apply,PV4_INs,p,s,vparm[((string) &str1)] vparm[sl2] "
       u"vparm[((string) &sl2)] vparm[SLBOUNDS] vparm[SLNULL] vparm[\"a, b] \\\"c\\\"\"]*/",
       "apply PV4_INs in s callee p actuals \"pear\" \"x]y\" \"x]y\" \"bounds\" \"\" "
       "\"a, b] \\\"c\\\"\""},
      {u"/* param_mod_call,clop,formal,larger,formal1_,lt,no_param*/",
       "op formal in larger callee lt type formal1_ (depends)"},
      {u"/* param_mod_call,clop,PV1_INs,s,box[int vparm[((string) &str1)]],make,no_param*/",
       "op PV1_INs in s callee make type box[int \"pear\"]"},
      {u"/* param_mod_call,clop,formal,c$%aux,c[formal1_],%peek,formal2_ vparm[3]*/",
       "op formal in c$aux callee peek type c[formal1_] (depends) actuals formal2_ 3"},
      {u"/* param_mod_call,clop,formal,c$#initown,c[formal1_],#initown,no_param*/",
       "op formal in c$#initown callee #initown type c[formal1_] (depends)"},
      // "no_param" only as the whole text; a type may begin so.
      {u"/* param_mod_call,clop,formal,p,formal1_,op,no_params*/",
       "op formal in p callee op type formal1_ (depends) actuals no_params"},
      {u"/* param_mod_call,force,PV4_INstart__up,start_up,int*/",
       "force PV4_INstart__up in start_up type int"},
      {u"/* param_mod_call,force,formal,p,record[b:formal1_ a:sequence[any]]*/",
       "force formal in p type record[a:sequence[any] b:formal1_] (depends)"},
      {u"/* param_mod_call,force,PV1_INp,p,oneof[x:proctype y:itertype]*/",
       "force PV1_INp in p type oneof[x:proctype y:itertype]"},
      // "formal1_x" is a name, not a formal.
      {u"/* param_mod_call,force,PV1_INp,p,formal1_x*/", "force PV1_INp in p type formal1_x"},
      {u"/* built-in param,array$similar,PV1_INs,s,int*/",
       "op PV1_INs in s callee similar type array[int]"},
      {u"/* built-in param,record$get_s,formal,p,s:string n:formal1_*/",
       "op formal in p callee get_s type record[n:formal1_ s:string] (depends)"},
      {u"/* own_var,larger,object WVcalls_INlarger*/", "own larger var WVcalls_INlarger"},
      {u"/* own_var,box,bool IV_IN_Cbox*/", "own box flag IV_IN_Cbox"},
      {u"/* own_var,box$get,object WVn_INbox_Dget*/", "own box$get var WVn_INbox_Dget"},
      {u"/* tid,TV1_INp,p,formal1_*/", "tid TV1_INp in p type formal1_"},
      // Two-byte characters in CLU names.
      {u"/* param_mod_decl,apply,1,\u8868x*/", "routine ?x nargs 1"},
      {u"/* Generated by norva (version 0.1) */", "ignored"},
      {u"/* option, debug */", "ignored"},
      {u"/* db_info, tid, TV1_INp, 4 */", "ignored"},
  };
  for (const good_case &c : cases) {
    try {
      // Reading and describing are checked together, so a mismatch may come from either the reader
      // or describe.
      EXPECT_EQ(describe(read_info_line(c.line, constant)), c.reads_as) << ascii(c.line);
    } catch (const syntax_error &e) {
      // The position in the exception counts from 0 and the tables count from 1, hence the 1
      // added.
      ADD_FAILURE() << ascii(c.line) << ": column " << e.at + 1 << ": " << ascii(e.message);
    }
  }
}

struct bad_case {
  const char16_t *line;
  size_t column; // from 1
  const char *message;
};

TEST(InfoLine, MalformedAndTruncatedLinesNameTheColumnAndTheFault) {
  // The column depends on the fault. An unclosed "array[int" is reported where the "]" was
  // expected, at 45, but an unclosed "vparm[" where it begins, at 36. Quotes and parentheses hide
  // a "]": in vparm[(1] the bracket belongs to the open parenthesis, so the parameter counts as
  // not closed. The int limits are those of 32 bits: 2147483648 is refused here, while -2147483648
  // is among the good cases.
  const bad_case cases[] = {
      // Truncated: the line ends before "*/".
      {u"/* param_mod_decl,apply,2,larger", 33, "the information line does not end with \"*/\""},
      {u"/* param_mod_call,apply,PV1_INs,larger,s,int vparm[10", 54,
       "the information line does not end with \"*/\""},
      {u"/*", 3, "the information line does not end with \"*/\""},
      // Truncated: fields missing.
      {u"/* param_mod_decl,apply,2,*/", 27, "expected a procedure or iterator name"},
      {u"/* param_mod_decl,cluster,box*/", 30, "expected \",\" after the cluster name"},
      {u"/* param_mod_decl,clus_op,1,box,*/", 33, "expected an operation name"},
      {u"/* param_mod_call,apply,PV1_INs,larger,s,*/", 42, "expected a type"},
      {u"/* param_mod_call,clop,formal,s,formal1_,lt*/", 44,
       "expected \",\" after the operation name"},
      {u"/* param_mod_call,force,formal,p*/", 33, "expected \",\" after the routine name"},
      {u"/* tid,TV1_INp,p*/", 17, "expected \",\" after the routine name"},
      {u"/* own_var,box*/", 15, "expected \",\" after the module name"},
      {u"/* param_mod_call,apply,formal,p,s,array[int*/", 45,
       "expected \"]\" after the parameters of array"},
      // Malformed fields.
      {u"/*param_mod_decl,apply,2,larger*/", 3, "expected a blank after \"/*\""},
      {u"/* param_mod_decl,thing,1,box*/", 19, "expected cluster, clus_op or apply"},
      {u"/* param_mod_call,apply2,formal,p,s,int*/", 19, "expected apply, clop or force"},
      {u"/* param_mod_decl,apply,x,larger*/", 25, "expected the count of arguments"},
      {u"/* param_mod_decl,apply,99999,larger*/", 25, "the count of arguments is too large"},
      {u"/* param_mod_call,apply,QV1,larger,s,int*/", 25, "expected \"formal\" or a PV name"},
      {u"/* param_mod_call,apply,PV1 x,larger,s,int*/", 25, "expected a C name"},
      {u"/* param_mod_call,apply,formal,p,s,int  string*/", 40, "expected a type"},
      {u"/* param_mod_call,apply,formal,p,s,int,*/", 39,
       "unexpected text after the actual parameters"},
      {u"/* param_mod_call,apply,formal,p,s$,int*/", 36, "expected an operation name"},
      {u"/* param_mod_call,clop,formal,s,record,get_a,no_param*/", 33, "record needs its fields"},
      {u"/* param_mod_call,clop,formal,s,record[a:int a:int],get_a,no_param*/", 46,
       "the field a is named twice"},
      {u"/* param_mod_call,clop,formal,s,record[a int],get_a,no_param*/", 41,
       "expected \":\" after the field name a"},
      {u"/* param_mod_call,force,formal,s,any[int]*/", 37,
       "any takes no parameters in a type text"},
      {u"/* param_mod_call,force,formal,s,formal1_[int]*/", 42, "a formal takes no parameters"},
      {u"/* built-in param,table$similar,PV1_INs,s,int*/", 19,
       "expected array, sequence, record, struct, oneof or variant"},
      {u"/* built-in param,array similar,PV1_INs,s,int*/", 24, "expected \"$\" after the type"},
      {u"/* built-in param,array$similar,PV1_INs,s,int string*/", 43,
       "array takes one type parameter"},
      {u"/* built-in param,sequence$copy,PV1_INs,s,vparm[1]*/", 43,
       "sequence takes one type parameter"},
      {u"/* own_var,box,int WVx*/", 16, "expected \"object \" or \"bool \""},
      {u"/* own_var,box,object IVx*/", 23, "expected a C name beginning with WV"},
      {u"/* own_var,box,bool WVx*/", 21, "expected a C name beginning with IV"},
      {u"/* tid,XV1,s,int*/", 8, "expected a C name beginning with TV"},
      {u"/* tid,TV1_INs,s,int extra*/", 21, "unexpected text after the type"},
      // Value parameters: the literal, its quotes and brackets.
      {u"/* param_mod_call,apply,formal,p,s,vparm[1*/", 36, "\"vparm[\" is not closed"},
      {u"/* param_mod_call,apply,formal,p,s,vparm[(1]*/", 36, "\"vparm[\" is not closed"},
      {u"/* param_mod_call,apply,formal,p,s,vparm[1)]*/", 43,
       "unbalanced \")\" in a value parameter"},
      {u"/* param_mod_call,apply,formal,p,s,vparm['a]*/", 42, "the char literal is not closed"},
      {u"/* param_mod_call,apply,formal,p,s,vparm[\"a]*/", 42, "the string literal is not closed"},
      {u"/* param_mod_call,apply,formal,p,s,vparm[]*/", 42, "empty value parameter"},
      {u"/* param_mod_call,apply,formal,p,s,vparm[12x]*/", 42, "bad int literal"},
      {u"/* param_mod_call,apply,formal,p,s,vparm[2147483648]*/", 42, "bad int literal"},
      {u"/* param_mod_call,apply,formal,p,s,vparm['ab']*/", 44,
       "a char literal holds one character"},
      {u"/* param_mod_call,apply,formal,p,s,vparm['\\9']*/", 43, "bad escape in a literal"},
      {u"/* param_mod_call,apply,formal,p,s,vparm[0x]*/", 42, "expected hexadecimal digits"},
      {u"/* param_mod_call,apply,formal,p,s,vparm[OFreal_Dlit(1.5x)]*/", 54, "bad real literal"},
      {u"/* param_mod_call,apply,formal,p,s,vparm[OFreal_Dlit(1e99)]*/", 54, "bad real literal"},
      {u"/* param_mod_call,apply,formal,p,s,vparm[\"ab\"c]*/", 46, "text after the string literal"},
      {u"/* param_mod_call,apply,formal,p,s,vparm[two words]*/", 42, "unknown value parameter"},
      {u"/* param_mod_call,apply,formal,p,s,vparm[((string) &str9)]*/", 53, "no constant str9"},
  };
  for (const bad_case &c : cases) {
    try {
      info record = read_info_line(c.line, constant);
      // Describes the record that was wrongly accepted, which shows how the reader understood the
      // line.
      ADD_FAILURE() << ascii(c.line) << " reads as " << describe(record);
    } catch (const syntax_error &e) {
      // Message and column are checked separately and neither check stops the test, so one run
      // reports both differences for every row.
      EXPECT_EQ(ascii(e.message), c.message) << ascii(c.line);
      EXPECT_EQ(e.at + 1, c.column) << ascii(c.line);
    }
  }
}

TEST(InfoLine, InformationLinesAreTheHeadLinesWithAKeyword) {
  // The test for an information line looks at the keyword at the head and not at the rest. Lines
  // with a broken rest must still pass it, so that read_info_line can report them instead of their
  // being skipped as ordinary comments.
  EXPECT_TRUE(is_info_line(u"/* param_mod_decl,apply,2,larger*/"));
  EXPECT_TRUE(is_info_line(u"/* built-in param,array$copy,PV1_INs,s,int*/"));
  EXPECT_TRUE(is_info_line(u"/* tid,TV1_INs,s,int"));         // truncated: read, refused
  EXPECT_TRUE(is_info_line(u"/*own_var,p,object WVx_INp*/")); // no blank: read, refused
  EXPECT_FALSE(is_info_line(u"/* Generated by norva (version 0.1) */"));
  // The word tid occurs here, but not as the first word, so it does not count.
  EXPECT_FALSE(is_info_line(u"/* db_info, tid, TV1_INp, 4 */"));
  // The keyword must be a whole word: "tidy" begins with "tid" but is not it.
  EXPECT_FALSE(is_info_line(u"/* tidy up */"));
  EXPECT_FALSE(is_info_line(u"int TV1;"));
}

// ---- type texts ----------------------------------------------------------------

type_ref type_of(std::u16string_view s) {
  // Reads a bare type text with no information line around it, using the same constants as the
  // line tests.
  text_reader r(s, 0, constant);
  type_ref t = r.read_type();
  // Reading a type stops where the type ends, so without this check any text left over would go
  // unnoticed and a comparison could pass on a prefix.
  EXPECT_TRUE(r.at_end()) << ascii(std::u16string(s));
  return t;
}

// Reads a list of actual parameters separated by blanks. Their order matters to substitution: the
// first belongs to formal1_, the second to formal2_.
std::vector<actual> actuals_of(std::u16string_view s) {
  text_reader r(s, 0, constant);
  std::vector<actual> a = r.read_actuals();
  EXPECT_TRUE(r.at_end()) << ascii(std::u16string(s));
  return a;
}

// The text of a type serves as its identity, so two spellings of one type must give the same text
// and two different types must not.
TEST(TypeText, EqualTypesHaveEqualTextsHoweverWritten) {
  // Fields by name, values by what they are.
  EXPECT_EQ(text(*type_of(u"record[b:int a:string]")), text(*type_of(u"record[a:string b:int]")));
  // '\141' is 1*64 + 4*8 + 1 = 97, the code of 'a'.
  EXPECT_EQ(text(*type_of(u"t[vparm['a']]")), text(*type_of(u"t[vparm['\\141']]")));
  EXPECT_EQ(text(*type_of(u"t[vparm[0x012c]]")), text(*type_of(u"t[vparm['\\454']]")));
  // A named constant is replaced by its content, so the name str1 leaves no trace in the text.
  EXPECT_EQ(text(*type_of(u"t[vparm[((string) &str1)]]")), text(*type_of(u"t[vparm[\"pear\"]]")));
  // The two numbers differ by 1e-10, which is below the spacing of single-precision values near
  // 0.1 (about 7e-9). They would still be distinct as doubles, so the text must reflect the
  // coarser value.
  EXPECT_EQ(text(*type_of(u"t[vparm[OFreal_Dlit(0.1)]]")),
            text(*type_of(u"t[vparm[OFreal_Dlit(.1000000001)]]")));
  // and different ones differ.
  EXPECT_NE(text(*type_of(u"t[vparm[97]]")), text(*type_of(u"t[vparm['a']]")));
  // The kind of a value is part of its text: 1 and TRUE stay apart, as do 0 and NIL, and the
  // string "1" and the int 1 below.
  EXPECT_NE(text(*type_of(u"t[vparm[1]]")), text(*type_of(u"t[vparm[TRUE]]")));
  EXPECT_NE(text(*type_of(u"t[vparm[0]]")), text(*type_of(u"t[vparm[NIL]]")));
  EXPECT_NE(text(*type_of(u"t[vparm[\"1\"]]")), text(*type_of(u"t[vparm[1]]")));
  // One string holding a blank against two strings. Blanks also separate actuals, so the quotes
  // have to stay in the text to keep the two apart.
  EXPECT_NE(text(*type_of(u"t[vparm[\"a b\"]]")), text(*type_of(u"t[vparm[\"a\"] vparm[\"b\"]]")));
  // The contents are a single quote mark and a single backslash. Both need an escape in the text,
  // and the escaped forms must differ.
  EXPECT_NE(text(*type_of(u"t[vparm[\"\\\"\"]]")), text(*type_of(u"t[vparm[\"\\\\\"]]")));
  EXPECT_NE(text(*type_of(u"record[a:int]")), text(*type_of(u"struct[a:int]")));
  EXPECT_NE(text(*type_of(u"t[int]")), text(*type_of(u"t")));
}

TEST(TypeText, SubstitutionReplacesTypeAndValueFormals) {
  // The position in this list gives the number of the formal: array[int] replaces formal1_ and the
  // value 3 replaces formal2_.
  std::vector<actual> args = actuals_of(u"array[int] vparm[3]");
  type_ref t = substitute(type_of(u"c[formal1_ record[x:formal1_] vparm[formal2_]]"), args);
  // formal1_ is replaced both at the top level and inside the record field, so the substitution
  // has to go down through nested types. The value formal becomes a bare 3, because the text
  // writes values without "vparm[ ]".
  EXPECT_EQ(ascii(text(*t)), "c[array[int] record[x:array[int]] 3]");
  // The flag must be worked out again for the new type: the original depended on formals, but none
  // is left after the substitution.
  EXPECT_FALSE(t->depends);
  // A term without formals is shared, not copied.
  type_ref plain = type_of(u"array[string]");
  // Compares the references themselves and not their texts, so a fresh copy with an equal text
  // would fail.
  EXPECT_EQ(substitute(plain, args), plain);
}

TEST(TypeText, SubstitutionRefusesMissingAndMismatchedActuals) {
  // Two actuals, a type and then a value. That makes formal3_ one past the end, and lets each of
  // the other two formals be used as the wrong kind.
  std::vector<actual> args = actuals_of(u"int vparm[3]");
  const std::pair<const char16_t *, const char *> cases[] = {
      {u"c[formal3_]", "formal3_ has no actual parameter (2 given)"},
      {u"c[formal2_]", "formal2_ is used as a type, but its actual parameter is a value"},
      {u"c[vparm[formal1_]]", "formal1_ is used as a value, but its actual parameter is a type"},
  };
  for (const auto &[type, message] : cases) {
    try {
      // The result is dropped because only the exception matters; coming back normally leads to
      // the failure on the next line.
      substitute(type_of(type), args);
      ADD_FAILURE() << ascii(type);
    } catch (const substitution_error &e) {
      EXPECT_EQ(ascii(e.message), message);
    }
  }
}

} // namespace
} // namespace prebind
