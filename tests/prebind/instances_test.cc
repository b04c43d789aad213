// Deciding the instances of a program from the information lines of its
// files: sharing, numbering, operation lists, type ids, own arrays, and
// the faults of a program as a whole.
#include "instances.h"
#include "op_table_file.h"

#include <gtest/gtest.h>

#include <set>

namespace prebind {
namespace {

// Narrows the library's UTF-16 messages for googletest and for comparison with plain literals.
// Each code unit from 128 up becomes one '?', so a character outside the basic plane shows as two.
std::string ascii(const std::u16string &s) {
  std::string out;
  for (char16_t c : s) out += c < 128 ? (char)c : '?';
  return out;
}

// Both pointers refer to string literals in these tests, so a source can be copied freely without
// owning its text.
struct source {
  const char16_t *name;
  const char16_t *text;
};

// Scans and adds the files in list order. The "first at" positions expected in the fault cases
// rely on it, since the file listed first is the one that counts as first.
program program_of(std::initializer_list<source> files) {
  program p;
  for (const source &f : files) p.add_file(f.name, scan_text(f.text));
  return p;
}

// For tests of valid programs. Scanning runs inside the try as well, so a fault in the text and a
// fault in the program both become a recorded failure with an empty table, and the test goes on to
// its lookups, which then report what they miss.
op_table table_of(std::initializer_list<source> files) {
  try {
    return build_op_table(program_of(files));
  } catch (const bad_input &e) {
    ADD_FAILURE() << ascii(e.message);
    return {};
  }
}

// The counterpart of table_of for programs that must be refused. An accepted program yields "no
// error", which matches no expected message and so fails the comparison. Exceptions other than
// bad_input pass through to googletest.
std::string error_of(std::initializer_list<source> files) {
  try {
    build_op_table(program_of(files));
  } catch (const bad_input &e) {
    return ascii(e.message);
  }
  return "no error";
}

// Finds an instance by its thunk name. The reference points into t, so the table must outlive it.
// The lookups here record failures with ADD_FAILURE because googletest's ASSERT macros work only
// in functions returning void.
const instance &named(const op_table &t, const std::string &thunk) {
  for (const instance &in : t.instances) {
    if (in.thunk == thunk) return in;
  }
  // Static so that the reference returned after a failed search stays valid once the function has
  // left.
  static instance none;
  ADD_FAILURE() << "no instance " << thunk;
  return none;
}

// Gives the thunk name that the entry word pv is bound to; feeding the result to named() leads
// from a call in a source file to the instance it reaches.
std::string entry(const op_table &t, const std::string &pv) {
  for (const entry_word &e : t.entries) {
    if (e.c_name == pv) return e.entry;
  }
  ADD_FAILURE() << "no entry word " << pv;
  return "";
}

// Gives the ids of one type-id variable. Inside a parameterized module there is one id per
// instance, indexed by instance number; elsewhere there is a single id. A missing variable gives
// an empty vector, so check the size before indexing where that matters.
std::vector<int> ids(const op_table &t, const std::string &tv) {
  for (const tid_definition &d : t.tids) {
    if (d.c_name == tv) return d.ids;
  }
  ADD_FAILURE() << "no type-id variable " << tv;
  return {};
}

int size_of(const op_table &t, const std::string &own) {
  for (const own_array &a : t.owns) {
    if (a.c_name == own) return a.size;
  }
  ADD_FAILURE() << "no own array " << own;
  // No array can have -1 elements, so the caller's comparison fails too.
  return -1;
}

using strings = std::vector<std::string>;

TEST(Instances, EqualCanonicalTextsAreOneInstanceAcrossFiles) {
  // Fields are put in name order before texts are compared, so record[b:int a:string] and
  // record[a:string b:int] are one parameter and three of the four calls share AF0p. Only b:bool
  // in the last call makes a second instance.
  op_table t = table_of({
      {u"p.c", u"/* param_mod_decl,apply,1,p*/\n"
               u"/* param_mod_call,clop,formal,p,formal1_,copy,no_param*/\n"},
      {u"s.c", u"/* param_mod_call,apply,PV1_INs,p,s,record[b:int a:string]*/\n"
               u"/* param_mod_call,apply,PV2_INs,p,s,record[a:string b:int]*/\n"},
      {u"t.c", u"/* param_mod_call,apply,PV1_INt,p,t,record[a:string b:int]*/\n"
               u"/* param_mod_call,apply,PV2_INt,p,t,record[a:string b:bool]*/\n"},
  });
  EXPECT_EQ(entry(t, "PV1_INs"), "AF0p");
  EXPECT_EQ(entry(t, "PV2_INs"), "AF0p");
  EXPECT_EQ(entry(t, "PV1_INt"), "AF0p");
  EXPECT_EQ(entry(t, "PV2_INt"), "AF1p");
  EXPECT_EQ(named(t, "AF0p").oplist, strings{"OF0record_Dcopy"});
  // The list follows the canonical field order, a:string before b:int, not the order in which the
  // first call wrote the fields.
  EXPECT_EQ(named(t, "OF0record_Dcopy").oplist, (strings{"OFstring_Dcopy", "OFint_Dcopy"}));
  EXPECT_EQ(named(t, "AF1p").oplist, strings{"OF1record_Dcopy"});
  // Two of p and two of record$copy. The copy operations of int and string are named in operation
  // lists but add no instances.
  EXPECT_EQ(t.instances.size(), 4u);
}

// Two files' str1 are different strings, and one content under two names
// is one string.
TEST(Instances, StringValueParametersAreKeyedByTheirContent) {
  // By content the five calls use three strings: x (str1 in s.c, str7 in t.c), bounds (SLBOUNDS
  // and the literal) and y (str1 in t.c). Numbers go by first appearance, so they get 0, 1 and 2
  // in that order.
  op_table t = table_of({
      {u"s.c", u"/* param_mod_decl,apply,0,p*/\n"
               u"/* param_mod_call,apply,PV1_INs,p,s,vparm[((string) &str1)]*/\n"
               u"/* param_mod_call,apply,PV2_INs,p,s,vparm[SLBOUNDS]*/\n"
               u"\n"
               u"STRING_REP(1) str1 = {1, {'x'}};\n"},
      {u"t.c", u"/* param_mod_call,apply,PV1_INt,p,t,vparm[((string) &str1)]*/\n"
               u"/* param_mod_call,apply,PV2_INt,p,t,vparm[((string) &str7)]*/\n"
               u"/* param_mod_call,apply,PV3_INt,p,t,vparm[\"bounds\"]*/\n"
               u"#include <norva/norva.h>\n"
               u"static STRING_REP(1) str1 = {1, {'y'}};\n"
               u"static STRING_REP(1) str7 = {1, {'x'}};\n"},
  });
  EXPECT_EQ(entry(t, "PV1_INs"), "AF0p");
  EXPECT_EQ(entry(t, "PV2_INt"), "AF0p");
  EXPECT_EQ(entry(t, "PV1_INt"), "AF2p");
  EXPECT_EQ(entry(t, "PV2_INs"), "AF1p");
  EXPECT_EQ(entry(t, "PV3_INt"), "AF1p");
  // op-table.c holds each content once, as a static constant of its own.
  std::vector<std::u16string> lines = op_table_lines(t);
  // Compares whole lines, so any change in spacing or punctuation of the generated C text fails
  // the test.
  auto has = [&](std::u16string_view line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  // Chars are written as decimal codes: 120 is 'x', the six codes of the next line spell bounds,
  // and 121 is 'y'. The sv constants count from 1 while instances count from 0, which is why AF2p
  // refers to sv3.
  EXPECT_TRUE(has(u"static STRING_REP(1) sv1 = {1, {120}};"));
  EXPECT_TRUE(has(u"static STRING_REP(6) sv2 = {6, {98, 111, 117, 110, 100, 115}};"));
  EXPECT_TRUE(has(u"static STRING_REP(1) sv3 = {1, {121}};"));
  EXPECT_TRUE(has(u"static object vp_AF0p[] = {(object) &sv1};"));
  EXPECT_TRUE(has(u"static object vp_AF2p[] = {(object) &sv3};"));
}

TEST(Instances, TypeIdsAreEqualExactlyWhenTheTypeTextsAre) {
  // The two calls in s.c give w the instances w[int] and w[string]. TV1_INw therefore holds the
  // ids of int and string, and TV2_INw those of array[int] and array[string], each in instance
  // order. The other lines name the same types directly, to be compared with these elements.
  op_table t = table_of({
      {u"w.c", u"/* param_mod_decl,apply,1,w*/\n"
               u"/* tid,TV1_INw,w,formal1_*/\n"
               u"/* tid,TV2_INw,w,array[formal1_]*/\n"},
      {u"s.c", u"/* param_mod_call,apply,PV1_INs,w,s,int*/\n"
               u"/* param_mod_call,apply,PV2_INs,w,s,string*/\n"
               u"/* tid,TV1_INs,s,int*/\n"
               u"/* tid,TV2_INs,s,array[int]*/\n"
               u"/* tid,TV3_INs,s,record[b:int a:int]*/\n"
               u"/* param_mod_call,force,PV3_INs,s,array[string]*/\n"},
      {u"t.c", u"/* tid,TV1_INt,t,record[a:int b:int]*/\n"
               u"/* tid,TV2_INt,t,string*/\n"
               u"/* tid,TV3_INt,t,w[int]*/\n"},
  });
  std::vector<int> w1 = ids(t, "TV1_INw"), w2 = ids(t, "TV2_INw");
  // The elements are indexed below, so a wrong size has to end the test here.
  ASSERT_EQ(w1.size(), 2u);
  ASSERT_EQ(w2.size(), 2u);
  EXPECT_EQ(ids(t, "TV1_INs"), std::vector<int>{w1[0]});
  EXPECT_EQ(ids(t, "TV2_INt"), std::vector<int>{w1[1]});
  EXPECT_EQ(ids(t, "TV2_INs"), std::vector<int>{w2[0]});
  // A force entry carries the id of its type in hidden. array[string] must get the same id here as
  // the one w[string] computes from array[formal1_].
  EXPECT_EQ(named(t, entry(t, "PV3_INs")).hidden, w2[1]);
  // The two records differ only in field order, so they are one type.
  EXPECT_EQ(ids(t, "TV3_INs"), ids(t, "TV1_INt"));
  // Distinct texts, distinct ids: int string array[int] array[string]
  // record[a:int b:int] w[int].
  std::set<int> all = {w1[0], w1[1], w2[0], w2[1], ids(t, "TV3_INs")[0], ids(t, "TV3_INt")[0]};
  EXPECT_EQ(all.size(), 6u);
  // The set above shows that the six ids differ; this shows that the table holds no further type,
  // such as a second entry for a reordered record.
  EXPECT_EQ(t.types.size(), 6u);
}

// c[array[t]] is reached only through q's operation lists; the numbers
// index the own arrays.
TEST(Instances, TheClosureNumbersRoutineAndClusterInstances) {
  // The roots are q[int], requested from both q.c and m.c, q[string] and c[int]$get. Each q
  // instance needs c[array[...]]$make, and that in turn needs the #initown of its own cluster
  // instance and the copy of the array type. This gives c three instances: c[int] is 0,
  // c[array[int]] is 1 and c[array[string]] is 2.
  op_table t = table_of({
      {u"c.c", u"/* param_mod_decl,cluster,c,1*/\n"
               u"/* own_var,c,object WVn_IN_Cc*/\n"
               u"/* own_var,c,bool IV_IN_Cc*/\n"
               u"/* param_mod_decl,clus_op,1,c,make*/\n"
               u"/* param_mod_call,clop,formal,c$make,c[formal1_],#initown,no_param*/\n"
               u"/* param_mod_call,clop,formal,c$make,formal1_,copy,no_param*/\n"
               u"/* param_mod_decl,clus_op,1,c,get*/\n"
               u"/* param_mod_call,clop,formal,c$get,c[formal1_],#initown,no_param*/\n"
               u"/* param_mod_decl,clus_op,0,c,#initown*/\n"},
      {u"q.c", u"/* param_mod_decl,apply,1,q*/\n"
               u"/* own_var,q,object WVx_INq*/\n"
               u"/* param_mod_call,clop,formal,q,c[array[formal1_]],make,no_param*/\n"
               u"/* param_mod_call,apply,PV1_INq,q,q,int*/\n"},
      {u"m.c", u"/* param_mod_call,apply,PV1_INstart__up,q,start_up,int*/\n"
               u"/* param_mod_call,apply,PV2_INstart__up,q,start_up,string*/\n"
               u"/* param_mod_call,clop,PV3_INstart__up,start_up,c[int],get,no_param*/\n"},
  });
  const instance &q0 = named(t, "AF0q");
  EXPECT_EQ(q0.oplist, strings{"OF0c_Dmake"});
  EXPECT_EQ(named(t, "AF1q").oplist, strings{"OF1c_Dmake"});
  EXPECT_EQ(entry(t, "PV1_INq"), "AF0q"); // an instance reached from inside q
  const instance &make0 = named(t, "OF0c_Dmake"), &make1 = named(t, "OF1c_Dmake");
  EXPECT_EQ(make0.text, u"c[array[int]]$make");
  // Cluster instances are numbered as they are met: c[int] by a root,
  // c[array[int]] and c[array[string]] later, through q's operation lists.
  EXPECT_EQ(make0.oplist, (strings{"IF1_IN_Cc", "OF0array_Dcopy"}));
  EXPECT_EQ(make1.oplist, (strings{"IF2_IN_Cc", "OF1array_Dcopy"}));
  // The two indices are independent: local_own_id counts instances of make, clus_own_id counts
  // instances of c. make first occurs for c[array[int]], so it is number 0 of make but number 1 of
  // c.
  EXPECT_EQ(make0.local_own_id, 0);
  EXPECT_EQ(make0.clus_own_id, 1);
  EXPECT_EQ(make1.local_own_id, 1);
  EXPECT_EQ(make1.clus_own_id, 2);
  const instance &get = named(t, entry(t, "PV3_INstart__up"));
  EXPECT_EQ(get.thunk, "OF0c_Dget");
  // c[int]$get is the first get and belongs to the first cluster instance, so both indices are 0
  // although OF0c_Dmake belongs to cluster instance 1.
  EXPECT_EQ(get.local_own_id, 0);
  EXPECT_EQ(get.clus_own_id, 0);
  EXPECT_EQ(get.oplist, strings{"IF0_IN_Cc"});
  const instance &init2 = named(t, "IF2_IN_Cc");
  EXPECT_EQ(init2.text, u"c[array[string]]$#initown");
  // For #initown both indices are the cluster number, in line with its IF number.
  EXPECT_EQ(init2.local_own_id, 2);
  EXPECT_EQ(init2.clus_own_id, 2);
  // The param_mod_decl line of #initown gives 0 where make and get give 1, and nothing in c.c
  // refers to a formal on its behalf, so there is no list.
  EXPECT_FALSE(init2.has_oplist);
  // Both own arrays of c need an element for each of its three instances, and the array of q one
  // for each of q[int] and q[string].
  EXPECT_EQ(size_of(t, "WVn_IN_Cc"), 3);
  EXPECT_EQ(size_of(t, "IV_IN_Cc"), 3);
  EXPECT_EQ(size_of(t, "WVx_INq"), 2);
}

TEST(Instances, WhereClauseOperationListsHoldTheComponentsOperations) {
  // Components are written out of name order in PV1_INs and PV4_INs to show that the lists are
  // sorted: c:int a:string b:bool must yield string, bool, int.
  op_table t = table_of({
      {u"s.c", u"/* built-in param,record$similar1,PV1_INs,s,b:int a:null*/\n"
               u"/* built-in param,array$fill_copy,PV2_INs,s,int*/\n"
               u"/* built-in param,sequence$fill_copy,PV3_INs,s,char*/\n"
               u"/* built-in param,oneof$decode,PV4_INs,s,c:int a:string b:bool*/\n"
               u"/* built-in param,variant$similar,PV5_INs,s,x:array[real]*/\n"
               u"/* built-in param,array$size,PV6_INs,s,int*/\n"
               u"/* built-in param,struct$equal,PV7_INs,s,a:proctype b:any*/\n"
               u"/* built-in param,array$print,PV8_INs,s,mytype*/\n"
               u"/* built-in param,sequence$equal,PV9_INs,s,sequence[itertype]*/\n"},
  });
  struct row {
    const char *pv, *thunk;
    int nargs;
    strings oplist;
  };
  // The component operation is not always the namesake of the outer one: similar1 needs equal, and
  // fill_copy needs copy. In the last row the element type is itself sequence[itertype], so the
  // outer instance takes number 0 and the inner one number 1. PV6_INs has no row, as it is checked
  // separately below.
  const row rows[] = {
      {"PV1_INs", "OF0record_Dsimilar1", 2, {"OFnull_Dequal", "OFint_Dequal"}},
      {"PV2_INs", "OF0array_Dfill__copy", 3, {"OFint_Dcopy"}},
      {"PV3_INs", "OF0sequence_Dfill__copy", 2, {"OFchar_Dcopy"}},
      {"PV4_INs", "OF0oneof_Ddecode", 1, {"OFstring_Ddecode", "OFbool_Ddecode", "OFint_Ddecode"}},
      {"PV5_INs", "OF0variant_Dsimilar", 2, {"OF0array_Dsimilar"}},
      {"PV7_INs", "OF0struct_Dequal", 2, {"OFproctype_Dequal", "OFany_Dequal"}},
      {"PV8_INs", "OF0array_Dprint", 2, {"OFmytype_Dprint"}},
      {"PV9_INs", "OF0sequence_Dequal", 2, {"OF1sequence_Dequal"}},
  };
  for (const row &r : rows) {
    // Ends the test on a wrong entry, since the remaining checks would then look at an unrelated
    // instance.
    ASSERT_EQ(entry(t, r.pv), r.thunk);
    const instance &in = named(t, r.thunk);
    EXPECT_EQ(in.nargs, r.nargs) << r.thunk;
    EXPECT_EQ(in.oplist, r.oplist) << r.thunk;
  }
  // The instances reached only through another operation list must have lists of their own, down
  // to a type without parameters.
  EXPECT_EQ(named(t, "OF0array_Dsimilar").oplist, strings{"OFreal_Dsimilar"});
  EXPECT_EQ(named(t, "OF1sequence_Dequal").oplist, strings{"OFitertype_Dequal"});
  // An operation without a where clause is the runtime's own.
  EXPECT_EQ(entry(t, "PV6_INs"), "OFarray_Dsize");
}

TEST(Instances, SelectorOperationsPassTheirFieldOrTagNumber) {
  // The number passed is the selector's position in name order, counted from 1. In record[c:int
  // a:int b:int] the order is a, b, c, so get_c passes 3; in struct[b:int a:int] replace_a passes
  // 1 though a is written second.
  op_table t = table_of({
      {u"p.c", u"/* param_mod_decl,apply,1,p*/\n"
               u"/* param_mod_call,clop,formal,p,formal1_,get_b,no_param*/\n"},
      {u"s.c", u"/* built-in param,record$get_c,PV1_INs,s,c:int a:int b:int*/\n"
               u"/* built-in param,struct$replace_a,PV2_INs,s,b:int a:int*/\n"
               u"/* built-in param,variant$change_y,PV3_INs,s,x:int y:int*/\n"
               u"/* built-in param,oneof$value_x,PV4_INs,s,x:int y:int*/\n"
               u"/* built-in param,record$set_b,PV5_INs,s,b:int a:int*/\n"
               u"/* param_mod_call,apply,PV6_INs,p,s,record[b:int a:int]*/\n"},
  });
  struct row {
    const char *pv, *thunk, *generic;
    int hidden, nargs;
  };
  // The selector stays in the thunk name, with its underscore doubled, but is dropped from
  // generic, so all gets of records share OFrecord_Dget and differ in hidden. The operations that
  // store a value take one argument more than those that read one.
  const row rows[] = {
      {"PV1_INs", "OF0record_Dget__c", "OFrecord_Dget", 3, 1},
      {"PV2_INs", "OF0struct_Dreplace__a", "OFstruct_Dreplace", 1, 2},
      {"PV3_INs", "OF0variant_Dchange__y", "OFvariant_Dchange", 2, 2},
      {"PV4_INs", "OF0oneof_Dvalue__x", "OFoneof_Dvalue", 1, 1},
      {"PV5_INs", "OF0record_Dset__b", "OFrecord_Dset", 2, 2},
  };
  for (const row &r : rows) {
    ASSERT_EQ(entry(t, r.pv), r.thunk);
    const instance &in = named(t, r.thunk);
    EXPECT_EQ(in.generic, r.generic);
    EXPECT_EQ(in.hidden, r.hidden) << r.thunk;
    EXPECT_EQ(in.nargs, r.nargs) << r.thunk;
  }
  // Follows PV6_INs to its instance of p and from there to the only operation in its list. The
  // selector is resolved only once formal1_ is known to be the record. at(0) throws on an empty
  // list instead of reading past it.
  const instance &through_formal = named(t, named(t, entry(t, "PV6_INs")).oplist.at(0));
  // Number 1, not 0, because get_c above already took 0: instances are counted over the generic
  // record get, not separately for each selector.
  EXPECT_EQ(through_formal.thunk, "OF1record_Dget__b");
  EXPECT_EQ(through_formal.hidden, 2);
}

// files does not own its elements. They live as long as the array of cases that is initialized in
// place below, so do not build a bad_program in a function and return it.
struct bad_program {
  std::initializer_list<source> files;
  const char *message;
};

TEST(Instances, FaultsOfTheProgramNameTheirFileAndLine) {
  const char16_t *larger = u"/* param_mod_decl,apply,2,larger*/\n";
  // Positions are part of what is checked. In the first case the option line pushes the second
  // declaration to b.c:2. A fault that shows only after substitution points at the line inside the
  // module and names the instance, as in "in p[int]", not the call that asked for it. For a
  // malformed string constant a column follows: in 3:19, column 19 is the 2 in STRING_REP(2). The
  // last three cases each reach a different limit: one chain of array types goes too deep, two
  // calls per level double the instances, and struct[a:X b:X] doubles the parameter text.
  const bad_program cases[] = {
      {{{u"a.c", larger}, {u"b.c", u"/* option, debug */\n/* param_mod_decl,apply,2,larger*/\n"}},
       "prebind: b.c:2: larger is declared again (first at a.c:1)"},
      {{{u"a.c", u"/* param_mod_decl,cluster,c,1*/\n"},
        {u"b.c", u"/* param_mod_decl,apply,1,c*/\n"}},
       "prebind: b.c:1: c is declared as a procedure or iterator and as a cluster (at a.c:1)"},
      {{{u"a.c", larger},
        {u"b.c", u"/* param_mod_call,apply,PV1_INs,larger,s,int*/\n"
                 u"/* param_mod_call,apply,PV1_INs,larger,s,int*/\n"}},
       "prebind: b.c:2: PV1_INs is defined again (first at b.c:1)"},
      {{{u"a.c", u"/* param_mod_call,clop,formal,s,formal1_,lt,no_param*/\n"}},
       "prebind: a.c:1: a reference that depends on a formal, in s, which no param_mod_decl line "
       "declares"},
      {{{u"a.c", larger},
        {u"b.c", u"/* param_mod_call,clop,formal,larger,formal1_,lt,no_param*/\n"}},
       "prebind: b.c:1: larger is declared in a.c, not in this file"},
      {{{u"a.c", larger}, {u"b.c", u"/* param_mod_call,apply,PV1_INs,larger,s,formal1_*/\n"}},
       "prebind: b.c:1: the entry PV1_INs depends on a formal; it must be \"formal\""},
      {{{u"a.c", u"/* param_mod_call,apply,PV1_INs,smaller,s,int*/\n"}},
       "prebind: a.c:1: no file declares the parameterized procedure or iterator smaller"},
      {{{u"a.c", u"/* param_mod_decl,cluster,c,1*/\n"},
        {u"b.c", u"/* param_mod_call,clop,PV1_INs,s,c[int],put,no_param*/\n"}},
       "prebind: b.c:1: the cluster c (a.c:1) has no operation put"},
      {{{u"a.c", u"/* param_mod_call,clop,PV1_INs,s,table[int],put,no_param*/\n"}},
       "prebind: a.c:1: no file declares the parameterized cluster table"},
      {{{u"a.c", u"/* param_mod_call,clop,PV1_INs,s,int,add,vparm[1]*/\n"}},
       "prebind: a.c:1: int$add takes no parameters of its own"},
      {{{u"a.c", larger},
        {u"b.c", u"/* param_mod_call,apply,PV1_INs,larger,s,int*/\n"
                 u"/* param_mod_call,apply,PV2_INs,larger,s,int int*/\n"}},
       "prebind: b.c:2: larger is given 2 parameters here and 1 elsewhere"},
      {{{u"a.c", larger},
        {u"b.c", u"/* param_mod_call,apply,PV1_INs,larger,s,int*/\n"
                 u"/* param_mod_call,apply,PV2_INs,larger,s,vparm[3]*/\n"}},
       "prebind: b.c:2: parameter 1 of larger is a value here and a type elsewhere"},
      {{{u"a.c", u"/* param_mod_decl,apply,1,p*/\n/* "
                 u"param_mod_call,clop,formal,p,formal2_,lt,no_param*/\n"},
        {u"b.c", u"/* param_mod_call,apply,PV1_INs,p,s,int*/\n"}},
       "prebind: a.c:2: in p[int]: formal2_ has no actual parameter (1 given)"},
      {{{u"a.c", u"/* param_mod_decl,apply,1,p*/\n/* tid,TV1_INp,p,c[vparm[formal1_]]*/\n"},
        {u"b.c", u"/* param_mod_call,apply,PV1_INs,p,s,int*/\n"}},
       "prebind: a.c:2: in p[int]: formal1_ is used as a value, but its actual parameter is a "
       "type"},
      {{{u"a.c", u"/* tid,TV1_INs,s,formal1_*/\n"}},
       "prebind: a.c:1: TV1_INs depends on a formal, but no param_mod_decl line declares s"},
      {{{u"a.c", u"/* own_var,box,object WVx_IN_Cbox*/\n"}},
       "prebind: a.c:1: WVx_IN_Cbox belongs to box, which no param_mod_decl line declares"},
      {{{u"a.c", u"/* built-in param,record$get_z,PV1_INs,s,a:int*/\n"}},
       "prebind: a.c:1: record[a:int] has no field z"},
      {{{u"a.c", u"/* built-in param,oneof$make_z,PV1_INs,s,a:int*/\n"}},
       "prebind: a.c:1: oneof[a:int] has no tag z"},
      {{{u"a.c", u"/* param_mod_call,apply,PV1_INs,p,s,vparm[((string) &str1)]*/\n"
                 u"\n"
                 u"static STRING_REP(2) str1 = {1, {'x'}};\n"}},
       "prebind: a.c:3:19: the size is not the number of chars"},
      // Instantiation that does not end: deeper and deeper, wider and
      // wider, longer and longer.
      {{{u"g.c", u"/* param_mod_decl,apply,1,grow*/\n"
                 u"/* param_mod_call,apply,formal,grow,grow,array[formal1_]*/\n"
                 u"/* param_mod_call,apply,PV1_INs,grow,s,int*/\n"}},
       "prebind: g.c:2: instantiation does not end: grow[array[array[array[array[array[array["
       "array[array[arra... lies more than 100 instances deep (does a module instantiate "
       "itself with a growing parameter?)"},
      {{{u"g.c", u"/* param_mod_decl,apply,1,grow*/\n"
                 u"/* param_mod_call,apply,formal,grow,grow,array[formal1_]*/\n"
                 u"/* param_mod_call,apply,formal,grow,grow,sequence[formal1_]*/\n"
                 u"/* param_mod_call,apply,PV1_INs,grow,s,int*/\n"}},
       "prebind: g.c:3: instantiation does not end: more than 100000 instances"},
      {{{u"g.c", u"/* param_mod_decl,apply,1,grow*/\n"
                 u"/* param_mod_call,apply,formal,grow,grow,struct[a:formal1_ b:formal1_]*/\n"
                 u"/* param_mod_call,apply,PV1_INs,grow,s,int*/\n"}},
       "prebind: g.c:2: instantiation does not end: the parameters of grow[struct[a:struct[a:"
       "struct[a:struct[a:struct[a:struct[... are longer than 65536 characters"},
  };
  for (const bad_program &c : cases) {
    // The whole message is compared, including the point where a long instance name is cut off
    // with "...". EXPECT lets the remaining cases run after a mismatch.
    EXPECT_EQ(error_of(c.files), c.message);
  }
}

TEST(OpTableText, ArraysOfRoutinesWithoutInstancesHaveOneElement) {
  // p is declared but no file calls it, so it has no instances. Standard C has no arrays of length
  // zero, so the definitions must still have one element to compile and to satisfy references from
  // p.c.
  op_table t = table_of({
      {u"p.c", u"/* param_mod_decl,apply,1,p*/\n"
               u"/* own_var,p,object WVx_INp*/\n"
               u"/* own_var,p,bool IV_INp*/\n"
               u"/* tid,TV1_INp,p,formal1_*/\n"},
  });
  std::vector<std::u16string> lines = op_table_lines(t);
  auto has = [&](std::u16string_view line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has(u"object WVx_INp[1];"));
  EXPECT_TRUE(has(u"bool IV_INp[1];"));
  EXPECT_TRUE(has(u"int TV1_INp[1] = {0};"));
}

TEST(OpTableText, ValueParametersAreWrittenAsTheirWords) {
  // A value parameter is passed as one machine word, so each kind of constant has to come out as
  // an integer or as an address cast to object.
  op_table t = table_of({
      {u"p.c", u"/* param_mod_decl,apply,0,p*/\n"
               u"/* param_mod_decl,apply,0,q*/\n"
               u"/* param_mod_call,apply,PV1_INs,p,s,vparm[-2147483648] vparm['\\n'] vparm[TRUE] "
               u"vparm[NIL] vparm[0x7e7e]*/\n"
               u"/* param_mod_call,apply,PV2_INs,q,s,vparm[OFreal_Dlit(1.5)] "
               u"vparm[OFreal_Dlit(-0.)] vparm[SLNULL]*/\n"
               // The largest real: its shortest digits lie above FLT_MAX as a
               // double, which the C compiler's literal rounds to it.
               u"/* param_mod_decl,apply,0,r*/\n"
               u"/* param_mod_call,apply,PV3_INs,r,s,vparm[OFreal_Dlit(3.4028235e+38)]*/\n"},
  });
  std::vector<std::u16string> lines = op_table_lines(t);
  auto has = [&](std::u16string_view line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  // In C, -2147483648 is a minus applied to a constant too large for a 32-bit int, hence the
  // subtraction. The rest are the code of newline, 10, then TRUE as 1, NIL as 0, and 0x7e7e as 126
  // * 256 + 126 = 32382.
  EXPECT_TRUE(has(u"static object vp_AF0p[] = {(-2147483647 - 1), 10, 1, 0, 32382};"));
  // Reals are written as the bits of a single-precision float read as a signed int: 1.5 is
  // 0x3fc00000, or 1069547520, and -0. has only the sign bit set, which is the smallest int. The
  // sign of zero must therefore survive parsing. SLNULL is passed by its name.
  EXPECT_TRUE(has(u"static object vp_AF0q[] = {1069547520, (-2147483647 - 1), (object) SLNULL};"));
  // 2139095039 is 0x7f7fffff, the bits of FLT_MAX. One more would be infinity, so the value has to
  // be rounded to float and not refused or overflowed.
  EXPECT_TRUE(has(u"static object vp_AF0r[] = {2139095039};"));
}

TEST(OpTableText, ATableWithNothingToDefineIsTheHeadAlone) {
  std::vector<std::u16string> lines = op_table_lines(op_table{});
  // Guards the indexing below; six lines means that no definition follows the head.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], u"#include <norva/norva.h>");
  EXPECT_EQ(lines[5], u"#include <norva/glo.h>");
}

TEST(OpTableText, CommentsCannotBeClosedByTheTextsTheyShow) {
  // The string holds the comment's closing mark, so the scanner must also read past it inside
  // quotes to find the real end of the information line.
  op_table t = table_of({
      {u"p.c", u"/* param_mod_decl,apply,0,p*/\n"
               u"/* param_mod_call,apply,PV1_INs,p,s,vparm[\"*/\"]*/\n"},
  });
  std::vector<std::u16string> lines = op_table_lines(t);
  // The backslash separates the star from the slash, so the C compiler does not end the comment in
  // the middle of the shown text.
  EXPECT_NE(std::find(lines.begin(), lines.end(), u"/* p[\"*\\/\"] */"), lines.end());
}

} // namespace
} // namespace prebind
