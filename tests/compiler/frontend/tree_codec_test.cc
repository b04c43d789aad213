// The syntax tree on the object stream: byte layouts word for word, round
// trips of a specification that holds every form of type, shared
// identifiers and cyclic kinds, and damaged files, which must end in a
// signal and never in a crash.
#include "tree_fixtures.h"

#include "tree_dump.h"
#include "tree_ops.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace tree_test;

namespace {

// A cluster's specification whose one operation has the type
//   proctype (any, cvt, t, array[int], foo$bar, record[a: int, b: string],
//             type, ?, xname t2[3], user_sel[a: int], other...)
//     returns (bool, int) signals (overflow(int))
// where t is a type parameter whose kind requires equal: proctype (t, t)
// returns (bool), so t refers back to itself through its kind, and int is
// one type node shared by every use.
struct sample {
  units lib;
  typespec *int_t = instance(lib.get(u"int"));
  typespec *bool_t = instance(lib.get(u"bool"));
  typespec *string_t = instance(lib.get(u"string"));
  idn *t = name(u"t");
  duspecs *specs = nullptr;

  sample() {
    typespec *t_type = type_of(typeabs::make_idn(t));
    typespec *equal_type = routine({t_type, t_type}, {bool_t}, {});
    t->kind = idnkind::make_type_parm({new_node<clusterop>(u"equal", seq<expr *>{}, equal_type)});

    typespec *type_t = type_of(typeabs::make_type(new_node<clutype>(lib.get(u"type"))));
    seq<typespec *> args{
        type_of(typeabs::make_any()),
        type_of(typeabs::make_cvt()),
        t_type,
        instance(lib.get(u"array"), {make_expr(exprabs::make_type_expr(int_t), type_t)}),
        type_of(typeabs::make_select(new_node<seltype>(
            lib.get(u"record"), seq<fieldspec *>{new_node<fieldspec>(u"a", int_t),
                                                 new_node<fieldspec>(u"b", string_t)}))),
        type_t,
        type_of(typeabs::make_unknown()),
        type_of(
            typeabs::make_xname(new_node<named_ref>(name(u"t2"), seq<expr *>{int_lit(3, int_t)}))),
        type_of(typeabs::make_xsel(new_node<xseltype>(
            name(u"user_sel"), seq<fieldspec *>{new_node<fieldspec>(u"a", int_t)}))),
        type_of(typeabs::make_other(othertype::make_instance(new_node<clutype>(lib.get(u"foo"))))),
        type_of(typeabs::make_other(
            othertype::make_op(new_node<clusterop>(u"bar", seq<expr *>{}, int_t)))),
        type_of(typeabs::make_other(othertype::make_result(int_t))),
    };
    typespec *op_type =
        routine(args, {bool_t, int_t}, {new_node<exception>(u"overflow", seq<typespec *>{int_t})});
    applyinfo *info = new_node<applyinfo>(seq<idn *>{}, op_type);
    typeset_value *req = new_node<typeset_value>(
        seq<clusterop *>{new_node<clusterop>(u"equal", seq<expr *>{}, equal_type)}, t);
    opspec *op = new_node<opspec>(info, u"create", seq<typeset_value *>{req});
    specs = duspecs::make_cluster(new_node<typeinfo>(seq<opspec *>{op}, seq<idn *>{t}));
  }

  typespec *routine(seq<typespec *> args, seq<typespec *> vals, seq<exception *> sigs) {
    return type_of(
        typeabs::make_apply(new_node<applytype>(args, lib.get(u"proctype"), sigs, vals)));
  }
};

duspecs *round_trip(duspecs *specs, units &lib) {
  std::vector<unsigned char> bytes = encoded([&](tree_encoder &out) { out.put(specs); });
  duspecs *back = nullptr;
  decoding(bytes, lib, [&](tree_decoder &in) { back = in.read<duspecs *>(); });
  return back;
}

// The file beside this test holding the expected text; NORVA_UPDATE_GOLDEN=1
// rewrites it from the actual text instead (review the change).
void expect_golden(const std::string &actual, const char *file) {
  std::string path = std::string(FRONTEND_TEST_DATA) + "/" + file;
  if (std::getenv("NORVA_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing " << path;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(actual, expected.str()) << "golden file " << path;
}

TEST(TreeEncoding, IdnIsARecordOfKindAndStringAndIsWrittenOnce) {
  idn *ab = name(u"ab");
  EXPECT_EQ(encoded([&](tree_encoder &out) {
              out.put(ab);
              out.put(ab);
            }),
            words({0, 2, 0, 8, 0, 2, 'a', 'b', 1}));
}

TEST(TreeEncoding, TypespecIsItsFormAloneAndExprHasNoIdentifierOfItsOwn) {
  units lib;
  typespec *int_t = instance(lib.get(u"int"));
  int_t->id = 4; // not written
  expr *five = int_lit(5, int_t);
  // exprabs (identifier, tag 16, 5), then the typespec's typeabs: cluster
  // (identifier, tag 3) of clutype (identifier, 2 fields, du "int", the
  // empty sequence); the second expr refers to both forms.
  std::vector<unsigned char> first = words({0, 16, 5, 0, 3, 0, 2, 3, 'i', 'n', 't', 0, 0});
  EXPECT_EQ(encoded([&](tree_encoder &out) {
              out.put(five);
              out.put(five);
            }),
            first + words({1, 2}));
}

TEST(TreeEncoding, ScalarsOfTheFormsTakeOneWord) {
  units lib;
  typespec *u = type_of(typeabs::make_unknown());
  struct Case {
    exprabs *form;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {exprabs::make_bool_lit(true), words({0, 6, 1})},
      {exprabs::make_char_lit(u'\u3042'), words({0, 8, 0x3042})},
      {exprabs::make_real_lit(1.5f), words({0, 22, 0x3fc00000})},
      {exprabs::make_null_lit(), words({0, 20, 0})},
      {exprabs::make_string_lit(u"\"x\""), words({0, 26, 3, '"', 'x', '"'})},
      {exprabs::make_assigned_lv(u"T1"), words({0, 4, 2, 'T', '1'})},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(encoded([&](tree_encoder &out) { out.put(c.form); }), c.bytes)
        << exprabs::tag_names[c.form->payload.index()];
    // and back
    exprabs *back = nullptr;
    decoding(c.bytes, lib, [&](tree_decoder &in) { back = in.read<exprabs *>(); });
    EXPECT_TRUE(similar(make_expr(back, u), make_expr(c.form, u)));
  }
}

TEST(TreeEncoding, ArraysCarryTheirLowBound) {
  arr<idn *> *vars = new_node<arr<idn *>>();
  vars->elts.push_back(name(u"x"));
  EXPECT_EQ(encoded([&](tree_encoder &out) { out.put(vars); }),
            words({0, 1, 1, 0, 2, 0, 8, 0, 1, 'x'}));
}

TEST(TreeRoundTrip, EveryFormOfTypeComesBackAsItWas) {
  sample s;
  units lib;
  duspecs *back = round_trip(s.specs, lib);
  EXPECT_EQ(dump(back), dump(s.specs));
  expect_golden(dump(s.specs), "sample_specs.dump");
  // Read back, units are the library's own, found by name.
  const applytype *op = back->as_cluster()->opers[0]->info->type->typeabs->as_apply();
  EXPECT_EQ(op->du, lib.get(u"proctype"));
  EXPECT_EQ(op->args.size(), 12);
  {
    lenient_similarity lenient;
    EXPECT_TRUE(similar(back, s.specs));
  }
}

TEST(TreeRoundTrip, SharedAndCyclicObjectsKeepTheirShape) {
  sample s;
  units lib;
  duspecs *back = round_trip(s.specs, lib);
  const typeinfo *info = back->as_cluster();
  idn *t = info->parms[0];
  EXPECT_NE(t, s.t) << "a decoded identifier is a new node";
  EXPECT_EQ(t->str, u"t");
  // t's kind requires equal: proctype (t, t) returns (bool), whose
  // arguments are t itself again.
  const clusterop *equal_op = t->kind->as_type_parm()[0];
  const applytype *equal_type = equal_op->type->typeabs->as_apply();
  EXPECT_EQ(equal_type->args[0]->typeabs->as_idn(), t);
  EXPECT_EQ(equal_type->args[1]->typeabs, equal_type->args[0]->typeabs)
      << "one typespec written twice is one form read back";
  // The where-clause requirement names the same t.
  EXPECT_EQ(info->opers[0]->reqs[0]->var, t);
  // A decoded typespec has id 0 and is a node of its own; its form is shared.
  const applytype *op = info->opers[0]->info->type->typeabs->as_apply();
  EXPECT_EQ(op->vals[1]->id, 0);
  EXPECT_NE(op->vals[1], op->signals[0]->types[0]);
  EXPECT_EQ(op->vals[1]->typeabs, op->signals[0]->types[0]->typeabs);
  EXPECT_TRUE(equal(op->vals[1], op->vals[0])) << "two nodes not yet interned are equal";
}

TEST(TreeRoundTrip, StatementsAndDefinitionsUseTheGenericEncodings) {
  units lib;
  typespec *u = type_of(typeabs::make_unknown());
  idn *x = name(u"x");
  stmt *assign = new_node<stmt>(
      7, stmtabs::make_assn(new_node<assn>(seq<decl *>{}, idns_or_decls::make_idns({x}),
                                           seq<expr *>{int_lit(1, u)})));
  stmt *ret = new_node<stmt>(8, stmtabs::make_return_({name_expr(x, u)}));
  applydefn *p = new_node<applydefn>();
  p->args = {new_node<decl>(seq<idn *>{x}, u)};
  p->body = {assign, ret};
  p->gen = lib.get(u"proctype");
  p->idn = name(u"p");
  p->type = u;
  p->vars = new_node<arr<idn *>>();
  p->vars->elts = {x};
  definition *d = definition::make_apply(p);
  std::vector<unsigned char> bytes = encoded([&](tree_encoder &out) { out.put(d); });
  definition *back = nullptr;
  decoding(bytes, lib, [&](tree_decoder &in) { back = in.read<definition *>(); });
  EXPECT_EQ(dump(back), dump(d));
}

// The sample's bytes, for the damage tests.
std::vector<unsigned char> sample_bytes() {
  sample s;
  return encoded([&](tree_encoder &out) { out.put(s.specs); });
}

TEST(TreeDecoding, EveryPrefixOfAFileEndsInEndOfFile) {
  std::vector<unsigned char> bytes = sample_bytes();
  ASSERT_EQ(decode_outcome<duspecs *>(bytes), "");
  for (std::size_t n = 0; n < bytes.size(); n++) {
    std::vector<unsigned char> prefix(bytes.begin(), bytes.begin() + (std::ptrdiff_t)n);
    EXPECT_EQ(decode_outcome<duspecs *>(prefix), "end_of_file") << n << " bytes";
  }
}

TEST(TreeDecoding, DamagedWordsEndInASignalOrAValidTree) {
  std::vector<unsigned char> bytes = sample_bytes();
  const int32_t damage[] = {-1, 0, 1, 2, 3, 7, 12, 30, 1000, 0x7fffffff};
  for (std::size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    for (int32_t w : damage) {
      std::vector<unsigned char> b = bytes;
      std::vector<unsigned char> word = words({w});
      std::copy(word.begin(), word.end(), b.begin() + (std::ptrdiff_t)at);
      std::string outcome = decode_outcome<duspecs *>(b);
      EXPECT_TRUE(outcome == "" || outcome == "end_of_file" ||
                  outcome == "not_possible: bad format" || outcome == "not_possible: wrong id")
          << outcome << " at byte " << at;
    }
  }
}

TEST(TreeDecoding, DamageOfEachKindGivesItsSignal) {
  // clutype: identifier, field count, du, then a sequence of expr.
  std::vector<unsigned char> du_x = words({1, 'x'});
  struct Case {
    const char *what;
    std::vector<unsigned char> bytes;
    const char *outcome;
  } cases[] = {
      {"the well-formed value", words({0, 2}) + du_x + words({0, 0}), ""},
      {"a back-reference to the record where a sequence is due", words({0, 2}) + du_x + words({1}),
       "not_possible: wrong id"},
      {"an identifier beyond the history", words({0, 2}) + du_x + words({5}),
       "not_possible: wrong id"},
      {"a field count that is not the type's", words({0, 3}) + du_x + words({0, 0}),
       "not_possible: bad format"},
      {"a negative size", words({0, 2}) + du_x + words({0, -1}), "not_possible: bad format"},
      {"a size the file cannot hold", words({0, 2}) + du_x + words({0, 100000}), "end_of_file"},
      {"a text longer than the file", words({0, 2, 1000000, 'x'}), "end_of_file"},
  };
  for (const Case &c : cases) EXPECT_EQ(decode_outcome<clutype *>(c.bytes), c.outcome) << c.what;

  EXPECT_EQ(decode_outcome<typespec *>(words({0, 12})), "not_possible: bad format") << "tag 12";
  EXPECT_EQ(decode_outcome<typespec *>(words({0, 0})), "not_possible: bad format") << "tag 0";
  EXPECT_EQ(decode_outcome<typespec *>(words({0, 1, 5})), "not_possible: bad format")
      << "a null that is not 0";
  EXPECT_EQ(decode_outcome<exprabs *>(words({0, 6, 2})), "not_possible: bad format")
      << "a bool that is neither 0 nor 1";
  // A back-reference to a record of another type with as many fields: the
  // seltype of a select form met again where its fieldspec is due.
  EXPECT_EQ(decode_outcome<typeabs *>(words({0, 7, 0, 2, 1, 'r', 0, 1, 2})),
            "not_possible: wrong id");
}

// Nested minus forms: two levels each (the expr and its form), three more
// for the innermost expression (bad) and its type.  Every typespec after the
// first refers back to the first one's form.
std::vector<unsigned char> nested_minus(int levels) {
  std::vector<unsigned char> out;
  auto add = [&](std::initializer_list<int32_t> ws) {
    std::vector<unsigned char> b = words(ws);
    out.insert(out.end(), b.begin(), b.end());
  };
  for (int i = 0; i < levels; i++) add({0, 18});
  add({0, 5, 0, 0, 9, 0});
  int32_t unknown_id = levels + 2; // after the minus forms and the bad form
  for (int i = 0; i < levels; i++) add({unknown_id});
  return out;
}

TEST(TreeDecoding, NestingIsBoundedInsteadOfOverflowingTheStack) {
  EXPECT_EQ(decode_outcome<expr *>(nested_minus((max_tree_depth - 3) / 2)), "");
  EXPECT_EQ(decode_outcome<expr *>(nested_minus(max_tree_depth / 2)),
            "not_possible: nesting too deep");
}

TEST(TreeEncoding, NestingIsBoundedInsteadOfOverflowingTheStack) {
  typespec *u = type_of(typeabs::make_unknown());
  // Three levels an operator: the expr, its form and the infix record.
  expr *ok = left_chain(max_tree_depth / 3 - 2, u);
  EXPECT_NO_THROW(encoded([&](tree_encoder &out) { out.put(ok); }));
  expr *deep = left_chain(max_tree_depth / 3 + 2, u);
  try {
    encoded([&](tree_encoder &out) { out.put(deep); });
    ADD_FAILURE() << "encoded";
  } catch (const clu::signal &s) {
    EXPECT_TRUE(s.is(u"not_possible"));
    EXPECT_EQ(s.message(), u"nesting too deep");
  }
}

} // namespace
