// The tree's types as described once: tags numbered as written (the library
// format depends on them), fields in alphabetical order, payload access by
// tag, and the dump's form of each kind of value.
#include "tree_fixtures.h"

#include "tree_dump.h"

#include <gtest/gtest.h>

using namespace tree_test;

namespace {

// Tags count from 1 up to and including tag_count, so the loop skips index 0 of tag_names. In the
// returned list the name of tag n is therefore element n - 1.
template <class O> std::vector<std::string> tags_of() {
  std::vector<std::string> names;
  for (int i = 1; i <= O::tag_count; i++) names.push_back(tag_spelling(O::tag_names[i]));
  return names;
}

// Whole lists are compared, so a tag added, dropped or moved fails here. The names are in
// alphabetical order, which means a new tag in the middle of a list raises the number of each tag
// after it.
TEST(TreeTypes, TagsAreNumberedAsWritten) {
  using names = std::vector<std::string>;
  EXPECT_EQ(tags_of<idnkind>(), (names{"constant", "du", "op", "own_var", "type_local", "type_parm",
                                       "typeset", "unknown", "var", "vparm"}));
  EXPECT_EQ(tags_of<typeabs>(), (names{"any", "apply", "cluster", "cvt", "idn", "other", "select",
                                       "type", "unknown", "xname", "xsel"}));
  EXPECT_EQ(tags_of<exprabs>(),
            (names{"acons", "anyize",     "apply_ref", "assigned_lv", "bad",         "bool_lit",
                   "cand",  "char_lit",   "cor",       "down",        "fetch",       "force",
                   "get",   "idn",        "infix",     "int_lit",     "invoke",      "minus",
                   "not",   "null_lit",   "op",        "real_lit",    "ref_bracket", "scons",
                   "send",  "string_lit", "type_expr", "type_of",     "up"}));
  EXPECT_EQ(tags_of<stmtabs>(),
            (names{"assn",   "bad",  "body",   "break",     "continue", "decl",   "declinit",
                   "except", "exit", "for",    "forcestmt", "if",       "invoke", "resignal",
                   "return", "send", "signal", "sugarassn", "tagcase",  "while",  "yield"}));
  EXPECT_EQ(tags_of<definition>(), (names{"apply", "applytype", "cluster", "equates", "selector"}));
  EXPECT_EQ(tags_of<duspecs>(), (names{"apply", "applytype", "cluster", "none", "selector"}));
  // These two tie the enumerators to the positions in the lists above: "not" is the 19th name of
  // exprabs and "yield" the 21st and last of stmtabs. Names that are C++ keywords take a trailing
  // underscore as enumerators, but not in the spelling.
  EXPECT_EQ(static_cast<int>(exprabs_tag::not_), 19);
  EXPECT_EQ(static_cast<int>(stmtabs_tag::yield), 21);
}

TEST(TreeTypes, FieldsAreInAlphabeticalOrder) {
  // (Checked for every record when the tree is compiled; these are the two
  // long ones of definitions, whose order the library format shows.)
  std::vector<std::string> applydefn_fields(applydefn::field_names,
                                            applydefn::field_names + applydefn::field_count);
  EXPECT_EQ(applydefn_fields,
            (std::vector<std::string>{"args", "body", "end_line", "equates", "gen", "idn", "inits",
                                      "parms", "signals", "start_line", "type", "vals", "vars",
                                      "where"}));
  // For these two records only the number of fields is checked, not the names or their order.
  EXPECT_EQ(typedefn::field_count, 11);
  EXPECT_EQ(forstmt::field_count, 8);
}

TEST(TreeTypes, PayloadsAreReachedByTheirTag) {
  typespec *u = type_of(typeabs::make_unknown());
  exprabs *lit = exprabs::make_int_lit(7);
  EXPECT_EQ(lit->tag(), exprabs_tag::int_lit);
  EXPECT_TRUE(lit->is_int_lit());
  EXPECT_FALSE(lit->is_infix());
  EXPECT_EQ(lit->as_int_lit(), 7);
  // The exception is caught by hand because both its name and its text are compared, and the text
  // must give the type and the tag that was asked for. ADD_FAILURE does not leave the test, so the
  // checks below still run.
  try {
    lit->as_infix();
    ADD_FAILURE() << "no wrong_tag";
  } catch (const wrong_tag &e) {
    EXPECT_STREQ(e.name(), "wrong_tag");
    EXPECT_STREQ(e.what(), "wrong_tag: exprabs is not infix");
  }
  stmtabs *w = stmtabs::make_while_(new_node<whilestmt>());
  EXPECT_EQ(w->tag(), stmtabs_tag::while_);
  EXPECT_THROW(w->as_for_(), wrong_tag);
  expr *e = int_lit(1, u);
  e->exprabs = exprabs::make_null_lit(); // the checker replaces forms in place
  EXPECT_TRUE(e->exprabs->is_null_lit());
}

TEST(TreeDump, ShowsEachKindOfValue) {
  units lib;
  typespec *int_t = instance(lib.get(u"int"));
  int_t->id = 4;
  // The node x is both the callee and the last argument, while v is used once. The dump must tell
  // a shared node from one that is met a single time.
  idn *x = name(u"x");
  idn *v = name(u"v", idnkind::make_var(int_t));
  expr *call =
      make_expr(exprabs::make_invoke(new_node<invocation>(
                    name_expr(x, int_t),
                    seq<expr *>{make_expr(exprabs::make_string_lit(u"a\"b\n\u3042"), int_t),
                                make_expr(exprabs::make_char_lit(u'\''), int_t),
                                make_expr(exprabs::make_real_lit(2.5f), int_t),
                                make_expr(exprabs::make_bool_lit(false), int_t),
                                name_expr(v, int_t), name_expr(x, int_t)},
                    12)),
                int_t);
  // A node met more than once gets a number: &1 where it is first shown in full, *1 where it comes
  // back. Here x is 1 and int_t is 2, in the order the dump reaches them, and v has no number. A
  // repeated typespec shows its id, 4, and its form's tag but no fields, which keeps shared types
  // from being written out again.
  EXPECT_EQ(dump(call), R"(expr
  exprabs: exprabs.invoke invocation
    apply: expr
      exprabs: exprabs.idn &1 idn "x"
      typespec: typespec 4 &2 typeabs.cluster clutype
        du: du "int"
        parms: []
    args: [6]
      - expr
        exprabs: exprabs.string_lit "a\"b\n\u3042"
        typespec: typespec 4 *2 typeabs.cluster
      - expr
        exprabs: exprabs.char_lit '\''
        typespec: typespec 4 *2 typeabs.cluster
      - expr
        exprabs: exprabs.real_lit 2.5
        typespec: typespec 4 *2 typeabs.cluster
      - expr
        exprabs: exprabs.bool_lit false
        typespec: typespec 4 *2 typeabs.cluster
      - expr
        exprabs: exprabs.idn idn "v"
          kind: idnkind.var typespec 4 *2 typeabs.cluster
        typespec: typespec 4 *2 typeabs.cluster
      - expr
        exprabs: exprabs.idn *1 idn "x"
        typespec: typespec 4 *2 typeabs.cluster
    line: 12
  typespec: typespec 4 *2 typeabs.cluster
)");
}

// By the layout in the test above, an operand lies four columns deeper than the expression holding
// it, so the exprabs lines of the chain fall at columns 2, 6, 10 and so on. Thirty operators go
// well past column 80, and 82 = 2 + 4 * 20 is one of those columns.
TEST(TreeDump, DeepLinesCarryTheirIndentationAsANumber) {
  typespec *u = type_of(typeabs::make_unknown());
  std::string text = dump(left_chain(30, u));
  EXPECT_NE(text.find("\n{82} "), std::string::npos);
  // No line may begin with 81 or more spaces, so the number replaces the indentation instead of
  // being added to it.
  EXPECT_EQ(text.find("\n" + std::string(81, ' ')), std::string::npos);
}

} // namespace
