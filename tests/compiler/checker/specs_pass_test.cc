// The specs pass over definitions a stand-in parser hands over: bodies
// dropped, a definition that uses a module defined later deferred and
// installed in the second pass with the other's interface, references
// recorded once they count, dates and kinds installed; check_one's
// comparison with a recorded specification.
#include "checker_fixtures.h"

#include "specs_pass.h"

#include "cmpvar.h"
#include "runtime_calls.h"

#include <map>

using namespace checker_test;

namespace {

// The definitions of a file, as the parser would give them.
class list_reader : public definition_reader {
public:
  // Tests fill this in source order before the pass runs; each entry pairs a definition with its
  // parse error level.
  std::vector<parsed> defs;
  bool hacked = false;
  std::optional<parsed> next() override {
    // Running off the end yields nullopt, which ends the file. The position never moves back, so a
    // second run on the same reader sees only definitions added since.
    if (at_ >= defs.size()) return std::nullopt;
    return defs[at_++];
  }
  bool is_hacked() const override { return hacked; }
  void set_hacked(bool on) override { hacked = on; }
  text source_name() const override { return u"file.spc"; }

private:
  std::size_t at_ = 0;
};

// Turns each callback into one line of text in a single log, so a test can compare both what was
// recorded and how records and installations interleave.
class recorder : public reference_recorder {
public:
  std::vector<std::string> log;
  void record(const checked_definition &c, bool keep_externals) override {
    std::string line = narrow(c.user) + (c.ok ? " ok" : " failed");
    // Externals appear only when the caller says they are to be kept, while undefined modules are
    // logged regardless. A deferred definition therefore shows "undef:" entries and no "ext:"
    // ones.
    if (keep_externals) {
      for (const text &e : c.externals) line += " ext:" + narrow(e);
    }
    for (const du *u : c.undefined) line += " undef:" + narrow(u->name);
    log.push_back(line);
  }
  void installed(const text &module) override { log.push_back("installed " + narrow(module)); }
};

class SpecsPass : public checker {
public:
  // One idn for each spelling. Bindings are held in the idn's kind, so a definition and its uses
  // must share the same object to see each other.
  std::map<text, idn *> tokens;
  ::stuffs record;
  list_reader reader;
  recorder rec;
  date when = make_date(2, 3, 2004, 5, 6, 7);

  // Points the record at the fixture's own environments and output, then registers it with cmpvar.
  // That pointer refers to a member of this object, so the destructor clears it before the member
  // goes away.
  SpecsPass() {
    record.ce = &env;
    record.cenv = &cenv;
    record.out.set(out_.get());
    record.mode = pass_mode::specs;
    record.kind = du_kind::spc;
    cmpvar::set_stuffs(&record);
  }
  ~SpecsPass() override { cmpvar::set_stuffs(nullptr); }

  idn *id(const text &s) {
    // A reference to the map's slot: a new name starts as null and is filled in place, and later
    // calls return the same idn.
    idn *&i = tokens[s];
    if (!i) i = name(s.c_str());
    return i;
  }
  applydefn *routine(const text &n, int32_t line, seq<decl *> args) {
    applydefn *a = new_node<applydefn>();
    a->args = args;
    a->gen = cenv.get_proc_();
    a->idn = id(n);
    a->start_line = line;
    a->type = cenv.get_unknown_type();
    a->vars = new_node<arr<idn *>>();
    // A body the pass must not look at: checking it would fail.
    a->body = {new_node<stmt>(line, stmtabs::make_break_())};
    return a;
  }
  typedefn *cluster(const text &n, int32_t line, applydefn *op) {
    typedefn *t = new_node<typedefn>();
    t->defns = {op};
    t->idn = id(n);
    // Going through id() gives the very idn that routine() put in the operation, so the list and
    // the definition agree on identity.
    t->is_list = {id(op->idn->str)};
    t->start_line = line;
    t->up_type = t->down_type = cenv.get_unknown_type();
    return t;
  }
  // The type is given only by name, which lets an argument refer to a module whose definition
  // comes later in the list.
  decl *arg(const text &n, const text &type) {
    return new_node<decl>(seq<idn *>{id(n)}, fresh(typeabs::make_idn(id(type))));
  }
  void add(definition *d, int32_t level = 0) { reader.defs.push_back({d, level}); }
};

// In the first pass a names b, which is not yet specified, so a is put off while b is checked and
// installed. The second pass checks a again and installs it, which is why a occurs twice in
// record.modules, around b.
TEST_F(SpecsPass, AModuleUsingOneDefinedLaterIsInstalledInTheSecondPass) {
  text a = unique_name("a"), b = unique_name("b");
  add(definition::make_apply(routine(a, 1, {arg(u"x", b)})));
  add(definition::make_cluster(cluster(b, 3, routine(u"op", 4, {}))));
  EXPECT_TRUE(do_specs(record, reader, rec, when));
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(rec.log, (std::vector<std::string>{
                         narrow(a) + " ok undef:" + narrow(b), // deferred: externals dropped
                         narrow(b) + " ok ext:" + narrow(b),
                         "installed " + narrow(b),
                         // Its own unit now has specifications, and b was
                         // resolved in the first pass already.
                         narrow(a) + " ok ext:" + narrow(a) + " ext:" + narrow(a),
                         "installed " + narrow(a),
                     }));
  du *da = xlib::lookup(a), *db = xlib::lookup(b);
  ASSERT_FALSE(da->is_none());
  ASSERT_FALSE(db->is_none());
  const applyinfo *sa = da->get_dump_info().specs->as_apply();
  EXPECT_EQ(sa->type->typeabs->as_apply()->args[0]->typeabs->as_cluster()->du, db);
  EXPECT_EQ(da->get_kind(), du_kind::spc);
  EXPECT_EQ(da->get_pdate(), when);
  EXPECT_EQ(da->get_cdate(), when);
  EXPECT_EQ(record.modules, (std::vector<text>{a, b, a}));
}

TEST_F(SpecsPass, DeferredEquatesAreCheckedAgainAndInstallNothing) {
  text b = unique_name("b");
  equate *e = new_node<equate>(
      id(u"x"), 1,
      equateval::make_expr(make_expr(exprabs::make_idn(id(b)), cenv.get_unknown_type())));
  add(definition::make_equates({e}));
  add(definition::make_apply(routine(b, 2, {})));
  // Taken before the pass, to show afterwards that handling equates left the date of proc's unit
  // alone.
  date before = cenv.get_proc_()->get_pdate();
  EXPECT_TRUE(do_specs(record, reader, rec, when));
  EXPECT_EQ(messages(), "");
  ASSERT_EQ(rec.log.size(), 4u); // equates, b, installed b, equates again
  EXPECT_EQ(rec.log[2], "installed " + narrow(b));
  // The equates have no module name of their own, so the record carries the reader's source name.
  EXPECT_EQ(rec.log[3], "equates(file.spc) ok");
  EXPECT_EQ(cenv.get_proc_()->get_pdate(), before);
  // The equate names the module now specified.
  EXPECT_EQ(id(u"x")->kind->as_constant()->exprabs->as_apply_ref()->du, xlib::lookup(b));
}

// The three definitions cover three outcomes: p at level 1 is checked and passes, q at level 2
// never reaches the recorder, and r fails its check. None is installed, not even p, because one
// failure fails the whole file.
TEST_F(SpecsPass, DefinitionsWithParseErrorsOrCheckErrorsFailTheFile) {
  text p = unique_name("p"), q = unique_name("q"), r = unique_name("r");
  add(definition::make_apply(routine(p, 1, {})), 1);
  add(definition::make_apply(routine(q, 2, {})), 2);
  applydefn *bad = routine(r, 3, {arg(u"x", u"y")});
  id(u"y")->kind = idnkind::make_var(cenv.get_int_type()); // a variable used as a type
  add(definition::make_apply(bad));
  EXPECT_FALSE(do_specs(record, reader, rec, when));
  EXPECT_EQ(messages(), "3:\tuse of variable 'y' as a type constant\n");
  // The definition with a recoverable parse message is still checked.
  EXPECT_EQ(rec.log, (std::vector<std::string>{narrow(p) + " ok ext:" + narrow(p),
                                               narrow(r) + " failed ext:" + narrow(r)}));
  EXPECT_TRUE(xlib::lookup(p)->is_none());
  EXPECT_TRUE(xlib::get_du(q)->is_none());
  EXPECT_TRUE(xlib::lookup(r)->is_none());
}

// The pass first records p as taking an int. After both environments are reset, check_one accepts
// a p taking an int and refuses one taking a bool.
TEST_F(SpecsPass, ACheckedModuleIsComparedWithItsRecordedSpecification) {
  text p = unique_name("p");
  add(definition::make_apply(
      routine(p, 1, {new_node<decl>(seq<idn *>{id(u"x")}, cenv.get_int_type())})));
  EXPECT_TRUE(do_specs(record, reader, rec, when));
  env.reset();
  cenv.reset(env, out_.get());
  // The same interface again passes; another one is refused.
  applydefn *same = routine(p, 1, {new_node<decl>(seq<idn *>{id(u"x")}, cenv.get_int_type())});
  // check_one is called directly here, so the body that routine() adds is emptied by hand.
  same->body = {};
  EXPECT_TRUE(check_one(record, reader, rec, definition::make_apply(same), true));
  applydefn *changed = routine(p, 1, {new_node<decl>(seq<idn *>{id(u"x")}, cenv.get_bool_type())});
  changed->body = {};
  EXPECT_FALSE(check_one(record, reader, rec, definition::make_apply(changed), true));
  EXPECT_EQ(messages(), "DU spec of " + narrow(p) + " isn't same as old.\n");
}

// The cluster and its operation both start with inits, and the operation also has the body from
// routine(), so the test shows that stripping reaches into the cluster's operations.
TEST_F(SpecsPass, StrippingLeavesOnlyHeaders) {
  applydefn *op = routine(u"op", 2, {});
  op->inits = {new_node<init>(2, owninit::make_decl(new_node<decl>()))};
  typedefn *t = cluster(u"c", 1, op);
  t->inits = op->inits;
  definition *d = definition::make_cluster(t);
  strip_bodies(d);
  EXPECT_TRUE(t->inits.empty() && op->inits.empty() && op->body.empty());
}

} // namespace
