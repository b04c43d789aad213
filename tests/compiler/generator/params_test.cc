// Parameterized modules: the information lines that tell the pre-linker
// which instances a file uses, the C references to them (entry-pointer
// words, operation-list slots, type ids), the canonical texts of types and
// actual parameters, and the own variables of each instance.
#include "bodies_fixture.h"
#include "where_specs.h"

#include "param.h"

#include "clu_call.h"

using namespace gen_test;

namespace {

// The left side is taken by value, so appending to it leaves the caller's list as it was; one
// guard list can be compared alone and again behind other lines.
lines operator+(lines a, const lines &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The tests build small modules, generate C for them and compare two sides of each reference: the
// comment line written for the pre-linker and the C text that uses it. Both must agree on the
// number and on whether the reference depends on a formal, or an instance would be bound to the
// wrong place.
class Params : public generated {
protected:
  builtin_where_clauses where_;
  typespec *type_ = types_.type_();
  // This is only a reference to a formal named t. It has a meaning inside a module whose parms
  // declare t, which is what with_t arranges; a parameter the module does not declare ends in a
  // failure.
  typespec *t_ = types_.parameter(u"t");

  // The pre-linker's lines of the head comment.
  lines info() {
    // Lines are kept in file order and must start with a prefix at the first column, since they
    // are not trimmed. The four prefixes exclude each other, so no line is taken twice.
    lines out;
    for (const std::string &l : raw_lines()) {
      for (const char *k : {"/* param_mod_", "/* built-in param,", "/* own_var,", "/* tid,"}) {
        if (l.starts_with(k)) out.push_back(l);
      }
    }
    return out;
  }
  // The lines of the file holding text.
  lines containing(const std::string &text) {
    lines out;
    for (const std::string &l : raw_lines()) {
      if (l.find(text) != std::string::npos) out.push_back(trimmed(l));
    }
    return out;
  }

  // A type used as an actual parameter has to be an expression, whose own type is type.
  expr *type_value(typespec *t) { return type_arg(t, type_); }
  // A parameterized procedure or iterator of the unit n: n[parms]
  expr *instance(const text &n, seq<expr *> parms) {
    return b.e(exprabs::make_apply_ref(new_node<clutype>(xlib::get_du(n), parms)));
  }
  expr *force(typespec *t) { return b.e(exprabs::make_force(t)); }
  expr *any_of(expr *x) { return b.e(exprabs::make_anyize(x), types_.any_()); }
  // p[t: type] with the statements.
  applydefn *with_t(applydefn *d) {
    d->parms = {declared({u"t"}, type_)};
    return d;
  }
  // Statements come first here because most tests need nothing else; b.procedure wants them after
  // the arguments and results, so the order is turned round in the call.
  void generate_with_t(seq<stmt *> stmts, seq<decl *> args = {}, seq<typespec *> vals = {},
                       seq<init *> inits = {}) {
    generate(with_t(b.procedure(u"p", args, vals, stmts, inits)));
  }
};

// ---- references ----

TEST_F(Params, FormalDependentReferencesAreOplistSlotsInTheOrderOfTheCode) {
  // The first two calls depend on t and take slots 0 and 1 of the operation list. The last two
  // name the same instance q[int], yet each gets a word of its own, PV1 and PV2. Slots and words
  // are counted apart: the words start at 1 although two references came before them.
  generate_with_t({b.invoke(b.call(t_, u"lt", {b.var(u"x"), b.var(u"y")})),
                   b.invoke(b.call(instance(u"q", {type_value(t_)}), {b.var(u"x")})),
                   b.invoke(b.call(instance(u"q", {type_value(int_)}), {b.num(1)})),
                   b.invoke(b.call(instance(u"q", {type_value(int_)}), {b.num(2)}))},
                  {b.d({u"x", u"y"}, t_)});
  EXPECT_EQ(info(), (lines{"/* param_mod_decl,apply,2,p*/",
                           "/* param_mod_call,clop,formal,p,formal1_,lt,no_param*/",
                           "/* param_mod_call,apply,formal,q,p,formal1_*/",
                           "/* param_mod_call,apply,PV1_INp,q,p,int*/",
                           "/* param_mod_call,apply,PV2_INp,q,p,int*/"}));
  EXPECT_EQ(
      containing("(*((proctype)"),
      (lines{"if ((*((proctype)(pi->oplist[0])))(LVx, LVy) == SIG)",
             "if ((*((proctype)(pi->oplist[1])))(LVx) == SIG)",
             "if ((*((proctype)PV1_INp))(1) == SIG)", "if ((*((proctype)PV2_INp))(2) == SIG)"}));
  // Entry-pointer words are the pre-linker's: declared, never defined.
  EXPECT_EQ(externs(), (lines{"extern object\tPV1_INp;", "extern object\tPV2_INp;"}));
  EXPECT_EQ(head(), lines{});
  // A routine with formals receives pi ahead of its declared arguments. The count in its
  // param_mod_decl line leaves pi out: x and y make 2.
  EXPECT_EQ(between("int AFp(pi, LVx, LVy)", "{"),
            (lines{"param_info *pi;", "object LVx;", "object LVy;"}));
}

TEST_F(Params, EachRoutineNumbersItsReferencesFromTheStart) {
  // One expression node serves both c and d and still comes out as PV1_INc and PV1_INd, so the
  // reference must be named from the routine being generated, not from the node.
  expr *call_q = b.call(instance(u"q", {type_value(int_)}), {});
  generate(with_t(b.procedure(u"a", {}, {}, {b.invoke(b.call(t_, u"copy", {b.num(1)}))})));
  generate(with_t(b.procedure(u"b", {}, {}, {b.invoke(b.call(t_, u"copy", {b.num(1)}))})));
  generate(b.procedure(u"c", {}, {}, {b.invoke(call_q)}));
  generate(b.procedure(u"d", {}, {}, {b.invoke(call_q)}));
  EXPECT_EQ(containing("(*((proctype)"), (lines{"if ((*((proctype)(pi->oplist[0])))(1) == SIG)",
                                                "if ((*((proctype)(pi->oplist[0])))(1) == SIG)",
                                                "if ((*((proctype)PV1_INc))() == SIG)",
                                                "if ((*((proctype)PV1_INd))() == SIG)"}));
}

TEST_F(Params, BuiltInOperationsWithWhereClausesGoThroughInstances) {
  typespec *ai = types_.array_of(int_);
  typespec *at = types_.array_of(t_);
  // Similar, copy and print need an operation of the element type and so get an instance; size
  // does not, writes no line and is called directly as OFarray_Dsize, without a test for SIG.
  // Print is used as a value here, so its word is assigned and not called.
  generate_with_t({b.invoke(b.call(ai, u"similar", {b.var(u"a"), b.var(u"a")})),
                   b.invoke(b.call(at, u"copy", {b.var(u"b")})),
                   b.invoke(b.call(ai, u"size", {b.var(u"a")})),
                   b.assign({u"f"}, {b.op(ai, u"print")})},
                  {b.d({u"a"}, ai), b.d({u"b"}, at), b.d({u"f"}, types_.proctype_())});
  EXPECT_EQ(info(), (lines{"/* param_mod_decl,apply,3,p*/",
                           "/* built-in param,array$similar,PV1_INp,p,int*/",
                           "/* built-in param,array$copy,formal,p,formal1_*/",
                           "/* built-in param,array$print,PV2_INp,p,int*/"}));
  EXPECT_EQ(body(), (lines{"if ((*((proctype)PV1_INp))(LVa, LVa) == SIG)", "{", "goto except0;",
                           "}", "if ((*((proctype)(pi->oplist[0])))(LVb) == SIG)", "{",
                           "goto except0;", "}", "OFarray_Dsize(LVa);", "LVf = PV2_INp;"}));
}

TEST_F(Params, SelectorOperationsUsedAsValuesAreInstances) {
  // Fields in the order of their names' codes, whatever the order given:
  // "B" (66) before "a" (97).
  typespec *r = b.selector(u"record", {{u"a", string_}, {u"B", int_}});
  typespec *v = b.selector(u"variant", {{u"x", t_}});
  typespec *s = b.selector(u"struct", {{u"x", int_}, {u"y", int_}});
  // struct$equal gets an instance although both fields are int, since it is taken as a value. The
  // variant with a field of type t depends on the formal, so make_x becomes slot 0 and uses up no
  // PV number.
  generate_with_t({b.assign({u"f"}, {b.op(r, u"get_a")}), b.assign({u"f"}, {b.op(v, u"make_x")}),
                   b.assign({u"f"}, {b.op(s, u"equal")}),
                   b.invoke(b.call(r, u"set_B", {b.var(u"o"), b.num(1)}))},
                  {b.d({u"f"}, types_.proctype_()), b.d({u"o"}, r)});
  EXPECT_EQ(info(), (lines{"/* param_mod_decl,apply,2,p*/",
                           "/* built-in param,record$get_a,PV1_INp,p,B:int a:string*/",
                           "/* built-in param,variant$make_x,formal,p,x:formal1_*/",
                           "/* built-in param,struct$equal,PV2_INp,p,x:int y:int*/"}));
  // A selector operation called directly takes its field number.
  EXPECT_EQ(body(), (lines{"LVf = PV1_INp;", "LVf = (pi->oplist[0]);", "LVf = PV2_INp;",
                           "OFrecord_Dset(2, LVo, 1);"}));
}

TEST_F(Params, ForceAndAnyCarryTypeIds) {
  typespec *any = types_.any_();
  typespec *ai = types_.array_of(int_);
  // Three counters run side by side. Type ids go from TV1 to TV4 whether or not the type depends
  // on t. A called force passes its type id to AFforce, while a force taken as a value becomes a
  // reference to an instance: PV1 for int and slot 0 for t.
  generate_with_t(
      {b.assign({u"a"}, {any_of(b.var(u"x", t_))}), b.assign({u"a"}, {any_of(b.var(u"n", int_))}),
       b.invoke(b.call(force(t_), {b.var(u"a")})), b.invoke(b.call(force(ai), {b.var(u"a")})),
       b.assign({u"f"}, {force(int_)}), b.assign({u"f"}, {force(t_)})},
      {b.d({u"x"}, t_), b.d({u"n"}, int_), b.d({u"a"}, any), b.d({u"f"}, types_.proctype_())});
  EXPECT_EQ(info(),
            (lines{"/* param_mod_decl,apply,4,p*/", "/* tid,TV1_INp,p,formal1_*/",
                   "/* tid,TV2_INp,p,int*/", "/* tid,TV3_INp,p,formal1_*/",
                   "/* tid,TV4_INp,p,array[int]*/", "/* param_mod_call,force,PV1_INp,p,int*/",
                   "/* param_mod_call,force,formal,p,formal1_*/"}));
  EXPECT_EQ(body(),
            (lines{"LVa = anyize(TV1_INp[pi->local_own_id], LVx);", "LVa = anyize(TV2_INp, LVn);",
                   "if (AFforce(TV3_INp[pi->local_own_id], LVa) == SIG)", "{", "goto except0;", "}",
                   "if (AFforce(TV4_INp, LVa) == SIG)", "{", "goto except0;", "}", "LVf = PV1_INp;",
                   "LVf = (pi->oplist[0]);"}));
  // A type id of a formal-dependent type is one per routine instance.
  EXPECT_EQ(externs(),
            (lines{"extern object\tPV1_INp;", "extern int\tTV1_INp[];", "extern int\tTV2_INp;",
                   "extern int\tTV3_INp[];", "extern int\tTV4_INp;"}));
}

TEST_F(Params, ActualValueParametersAreTheirCLiterals) {
  // Actual parameters in a line are parted by blanks and closed by brackets, so the awkward
  // string, which holds a comma, a blank and a bracket, is written by the name of its constant.
  // The text "bounds" has the ready constant SLBOUNDS and needs none in the file.
  seq<expr *> values{b.num(-3), b.str(u"a, b]"), b.chr(u']'), b.boolean(true),
                     b.nil(),   b.real(1.5f),    b.str(u""),  b.str(u"bounds")};
  generate({b.invoke(b.call(instance(u"q", values), {}))});
  EXPECT_EQ(info(), (lines{"/* param_mod_call,apply,PV1_INp,q,p,vparm[-3] vparm[((string) &str1)] "
                           "vparm[']'] vparm[TRUE] vparm[NIL] vparm[OFreal_Dlit(1.5)] "
                           "vparm[SLNULL] vparm[SLBOUNDS]*/"}));
  // The constant the pre-linker reads for the string's content: static, in
  // the same file, at the start of its line.
  EXPECT_EQ(containing("str1 ="),
            (lines{"static STRING_REP(5) str1 = {5, {'a', ',', ' ', 'b', ']'}};"}));
}

TEST_F(Params, ValueFormalsAreReadThroughPiAndPassedOnAsFormals) {
  // The formal n is formal2_ in the line, where t and n are numbered together from 1, but
  // vparms[0] in the code, because t is a type and n is the first value. One actual that depends
  // on a formal is enough to send the whole call through slot 0, though "s" is constant.
  applydefn *d =
      b.procedure(u"rep", {}, {int_},
                  {b.invoke(b.call(instance(u"q", {b.var(u"n", int_), b.str(u"s")}), {})),
                   b.ret({b.var(u"n", int_)})});
  d->parms = {declared({u"t"}, type_), declared({u"n"}, int_)};
  generate(d);
  EXPECT_EQ(
      info(),
      (lines{"/* param_mod_decl,apply,0,rep*/",
             "/* param_mod_call,apply,formal,q,rep,vparm[formal2_] vparm[((string) &str1)]*/"}));
  EXPECT_EQ(body(), (lines{"if ((*((proctype)(pi->oplist[0])))() == SIG)", "{", "goto except0;",
                           "}", "retval_area[0] = (pi->vparms[0]);", "return RET;"}));
}

TEST_F(Params, OperationsOfClustersWithParametersOfTheirOwn) {
  // An operation with parameters of its own in a cluster without any, and
  // one of a cluster instance with its own parameters too.
  typespec *plain = types_.instance(u"conv");
  typespec *table = types_.instance(u"table", {type_value(int_), b.num(8)});
  // Unlike b.op, this gives the operation actual parameters of its own, apart from those of its
  // type.
  auto op = [&](typespec *type, const char16_t *name, seq<expr *> parms) {
    return b.e(exprabs::make_op(new_node<clusterop>(text(name), parms, type)));
  };
  // Three cases: to[string] of a plain cluster is a fixed instance and gets PV1; get[t] depends on
  // the formal and gets slot 0, with table's own parameters kept in the type's text; size has no
  // parameters on either side and is called directly as OFconv_Dsize.
  generate_with_t({b.invoke(b.call(op(plain, u"to", {type_value(string_)}), {})),
                   b.invoke(b.call(op(table, u"%get", {type_value(t_)}), {})),
                   b.invoke(b.call(op(plain, u"size", {}), {}))});
  EXPECT_EQ(info(), (lines{"/* param_mod_decl,apply,0,p*/",
                           "/* param_mod_call,clop,PV1_INp,p,conv,to,string*/",
                           "/* param_mod_call,clop,formal,p,table[int vparm[8]],get,formal1_*/"}));
  EXPECT_EQ(containing("conv"), (lines{"/* param_mod_call,clop,PV1_INp,p,conv,to,string*/",
                                       "if (OFconv_Dsize() == SIG)"}));

  // Declared: the operation's line counts the cluster's formals first.
  typespec *up = types_.instance(u"conv");
  // Only the operation has a formal here, not the cluster. So to takes pi in front of its argument
  // x, and its sister size takes nothing.
  applydefn *to = b.procedure(u"to", {b.d({u"x"}, int_)}, {}, {});
  to->parms = {declared({u"u"}, type_)};
  generate(b.cluster_def(u"conv", up, int_, {to, b.procedure(u"size", {}, {}, {})}));
  // The file's text builds up over both generate calls, so the line of the earlier call of to is
  // found again ahead of the declaration.
  EXPECT_EQ(containing("conv,to"), (lines{"/* param_mod_call,clop,PV1_INp,p,conv,to,string*/",
                                          "/* param_mod_decl,clus_op,1,conv,to*/"}));
  EXPECT_EQ(containing("int OFconv"), (lines{"int OFconv_Dto(pi, LVx)", "int OFconv_Dsize()"}));
}

// ---- texts ----

class TypeTexts : public Params {
protected:
  // The text of t inside p[t: type].
  std::pair<std::string, bool> text_of(typespec *t) {
    // Within p[t: type] the parameter t is the first formal, which is why its text is formal1_.
    // The leading "<" shows that p_typespec appends to the text and keeps what is already there.
    enter(with_t(proc(u"p")));
    text out = u"<";
    bool depends = param::p_typespec(env_, t, out);
    leave();
    return {narrow(out), depends};
  }
};

TEST_F(TypeTexts, AreCanonical) {
  typespec *t = t_;
  // Routine types lose their arguments, so itertype over t does not depend on t. Fields are put in
  // name order at each level: some and none come out as none, some, and the inner b and a as a, b.
  // Without that, equal types could yield different texts and so different instances.
  struct {
    typespec *type;
    std::string text;
    bool depends;
  } cases[] = {
      {types_.any_(), "<any", false},
      {b.routine_type(u"proctype", {int_}, {int_}), "<proctype", false},
      {b.routine_type(u"itertype", {t}, {t}), "<itertype", false},
      {int_, "<int", false},
      {t, "<formal1_", true},
      {types_.array_of(types_.array_of(t)), "<array[array[formal1_]]", true},
      {types_.instance(u"table", {type_value(string_), type_value(types_.array_of(int_))}),
       "<table[string array[int]]", false},
      {types_.instance(u"ring", {b.num(4), b.chr(u'x')}), "<ring[vparm[4] vparm['x']]", false},
      {b.selector(u"oneof", {{u"some", t}, {u"none", types_.null_()}}),
       "<oneof[none:null some:formal1_]", true},
      {b.selector(u"record", {{u"in", b.selector(u"struct", {{u"b", int_}, {u"a", bool_}})}}),
       "<record[in:struct[a:bool b:int]]", false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(text_of(c.type), std::make_pair(c.text, c.depends)) << c.text;
  }
  EXPECT_EQ(errors(), "");
}

// Reported once for each definition: after an earlier error of the same
// definition (the flag still set), the failure comes without a second line.
TEST_F(TypeTexts, AFormNoCheckedTypeHasEndsTheFile) {
  for (bool after_an_error : {false, true}) {
    for (typespec *t : {types_.cvt(), types_.unknown_(), types_.parameter(u"stranger")}) {
      // In the first round the flag is cleared before each type, which gives three lines. The
      // second round starts with the flag still set by the last of them, so the same three types
      // fail again without a word.
      if (!after_an_error) env_.reset_err();
      try {
        text_of(t);
        ADD_FAILURE() << "no failure";
      } catch (const clu::signal &s) {
        EXPECT_TRUE(s.is(u"failure"));
      }
    }
  }
  EXPECT_EQ(error_lines(), (lines(3, "internal error: param$p_typespec"))); // none in the second round
}

TEST_F(TypeTexts, AnActualParameterOfAnotherSortEndsTheFile) {
  // A call is neither a type, a constant nor a formal, so it has no text in the pre-linker's line.
  // The sort is reported as an error line, and the signal that follows carries a message of its
  // own.
  expr *call = b.call(u"f", {}, int_);
  try {
    generate({b.invoke(b.call(instance(u"q", {call}), {}))});
    FAIL() << "no failure";
  } catch (const clu::signal &s) {
    EXPECT_TRUE(s.is(u"failure"));
    EXPECT_EQ(s.message(), u"unknown parameter type");
  }
  EXPECT_EQ(error_lines(), (lines{"param expr sort is unknown"}));
}

TEST_F(TypeTexts, NamesThePrelinkerWouldMisreadAreRefused) {
  // A unit named like a formal, "vparm" with parameters as an actual
  // parameter, and "no_param" as an operation's whole parameter text would
  // each name another instance.
  typespec *formal_like = types_.instance(u"formal2_");
  typespec *vparm = types_.instance(u"vparm", {type_value(int_)});
  typespec *no_param = types_.instance(u"no_param");
  expr *op = b.e(
      exprabs::make_op(new_node<clusterop>(text(u"make"), seq<expr *>{type_value(no_param)}, t_)));
  generate_with_t({b.invoke(b.call(instance(u"q", {type_value(formal_like)}), {})),
                   b.invoke(b.call(instance(u"q", {type_value(vparm)}), {})),
                   b.invoke(b.call(op, {}))});
  // A refused name does not stop the work at once: all three are reported in the order of the
  // code, and the notice that the generator failed comes after them.
  EXPECT_EQ(error_lines(), (lines{"the type formal2_ cannot be named in the pre-linker's lines",
                                  "the type vparm cannot be named in the pre-linker's lines",
                                  "the type no_param cannot be named in the pre-linker's lines", "",
                                  "** generator failed ** module name is p"}));
}

TEST_F(TypeTexts, NamesThatOnlyResembleThemPass) {
  // vparm[...] as the type of an operation, no_param among other
  // parameters, names that only begin like a formal.
  typespec *vparm = types_.instance(u"vparm", {type_value(int_)});
  // no_param means "no parameters" when it stands alone as the last field. With int after it the
  // field reads "no_param int", which cannot be taken for that, and vparm[int] in the type's field
  // cannot be taken for a value.
  typespec *no_param = types_.instance(u"no_param");
  typespec *near = types_.instance(u"formal0_", {type_value(types_.instance(u"formal1_x")),
                                                 type_value(types_.instance(u"formal_")),
                                                 type_value(types_.instance(u"formal12"))});
  expr *op = b.e(exprabs::make_op(
      new_node<clusterop>(text(u"make"), seq<expr *>{type_value(no_param), type_value(int_)}, t_)));
  generate_with_t({b.invoke(b.call(vparm, u"create", {})), b.invoke(b.call(op, {})),
                   b.invoke(b.call(instance(u"q", {type_value(near)}), {}))});
  EXPECT_EQ(errors(), "");
  EXPECT_EQ(info(), (lines{"/* param_mod_decl,apply,0,p*/",
                           "/* param_mod_call,clop,PV1_INp,p,vparm[int],create,no_param*/",
                           "/* param_mod_call,clop,formal,p,formal1_,make,no_param int*/",
                           "/* param_mod_call,apply,PV2_INp,q,p,formal0_[formal1_x formal_ "
                           "formal12]*/"}));
}

// ---- declarations and own variables ----

TEST_F(Params, AnOperationOfAParameterizedClusterTakesPiWithoutFormalsOfItsOwn) {
  // The formal belongs to the cluster alone, yet both operations take pi, since their code depends
  // on the cluster's t. The count in a declaration line includes init and ivarp for an iterator:
  // get with one argument has 1, each with one argument has 3.
  typespec *up = types_.instance(u"box", {type_value(t_)});
  typedefn *def =
      b.cluster_def(u"box", up, t_,
                    {b.procedure(u"get", {b.d({u"b"}, types_.cvt())}, {t_}, {b.ret({b.var(u"b")})}),
                     b.iterator(u"each", {b.d({u"b"}, types_.cvt())}, {b.yield({b.var(u"b")})})});
  def->parms = {declared({u"t"}, type_)};
  generate(def);
  EXPECT_EQ(info(),
            (lines{"/* param_mod_decl,cluster,box,1*/", "/* param_mod_decl,clus_op,1,box,get*/",
                   "/* param_mod_decl,clus_op,3,box,each*/"}));
  EXPECT_EQ(containing("int OFbox"),
            (lines{"int OFbox_Dget(pi, LVb)", "int OFbox_Deach(pi, init, ivarp, LVb)"}));
}

TEST_F(Params, EveryClusterInstanceHasItsOwnVariablesAndInitialisesThemThroughItsOplist) {
  typespec *up = types_.instance(u"pile", {type_value(t_)});
  // Made and seen each refer to #initown first, so it holds slot 0 in both, and t$copy in seen
  // follows in slot 1. The own variable last has no initial value, so #initown assigns only count.
  typedefn *def = b.cluster_def(
      u"pile", up, types_.array_of(t_),
      {b.procedure(u"made", {}, {int_}, {b.ret({b.var(u"count")})}),
       b.procedure(u"%seen", {}, {}, {b.invoke(b.call(t_, u"copy", {b.var(u"last")}))})},
      {b.own({u"count"}, int_, b.num(0)), b.own({u"last"}, t_)});
  def->parms = {declared({u"t"}, type_)};
  generate(def);
  EXPECT_EQ(
      info(),
      (lines{"/* param_mod_decl,cluster,pile,1*/", "/* own_var,pile,object WVcount_IN_Cpile*/",
             "/* own_var,pile,object WVlast_IN_Cpile*/", "/* own_var,pile,bool IV_IN_Cpile*/",
             "/* param_mod_decl,clus_op,0,pile,made*/",
             "/* param_mod_call,clop,formal,pile$made,pile[formal1_],#initown,no_param*/",
             "/* param_mod_decl,clus_op,0,pile,seen*/",
             "/* param_mod_call,clop,formal,pile$seen,pile[formal1_],#initown,no_param*/",
             "/* param_mod_call,clop,formal,pile$seen,formal1_,copy,no_param*/",
             "/* param_mod_decl,clus_op,0,pile,#initown*/"}));
  // The flag is set to TRUE before the initialisation is called. An operation of the same instance
  // that runs during the initialisation then finds it set and does not start it a second time. The
  // index clus_own_id gives each cluster instance its own flag.
  lines guard{"if (IV_IN_Cpile[pi->clus_own_id] == FALSE)",
              "{",
              "IV_IN_Cpile[pi->clus_own_id] = TRUE;",
              "if ((*((proctype)(pi->oplist[0])))() == SIG)",
              "{",
              "goto except0;",
              "}",
              "}"};
  EXPECT_EQ(head(0), guard);
  EXPECT_EQ(body(0), (lines{"retval_area[0] = WVcount_IN_Cpile[pi->clus_own_id];", "return RET;"}));
  EXPECT_EQ(head(1), lines{"int t1;"} + guard);
  EXPECT_EQ(body(1),
            (lines{"t1 = WVlast_IN_Cpile[pi->clus_own_id];",
                   "if ((*((proctype)(pi->oplist[1])))(t1) == SIG)", "{", "goto except0;", "}"}));
  EXPECT_EQ(between("/* clu_operation_name, pile$#initown */", "/* end body */"),
            (lines{"int IF_IN_Cpile(pi)", "param_info *pi;", "{", "/* begin body */",
                   "WVcount_IN_Cpile[pi->clus_own_id] = 0;"}));
  // Both operations and #initown use these arrays, but each is declared once in the file. No size
  // is given, as the number of instances is not known here.
  EXPECT_EQ(externs(), (lines{"extern object\tWVcount_IN_Cpile[];",
                              "extern object\tWVlast_IN_Cpile[];", "extern bool\tIV_IN_Cpile[];"}));
}

TEST_F(Params, EveryRoutineInstanceHasItsOwnVariables) {
  // A routine's owns differ from a cluster's in two ways: the index is local_own_id, and the
  // initial values are assigned in the routine's head, with no call through the operation list.
  // The own variable seen has no initial value, so the head assigns only calls.
  applydefn *d =
      b.iterator(u"tally", {b.d({u"x"}, t_)},
                 {b.assign({u"calls"}, {b.call(int_, u"add", {b.var(u"calls"), b.num(1)})}),
                  b.yield({b.var(u"calls")})},
                 {b.own({u"calls"}, int_, b.num(0)), b.own({u"seen"}, bool_)});
  generate(with_t(d));
  EXPECT_EQ(
      info(),
      (lines{"/* param_mod_decl,apply,3,tally*/", "/* own_var,tally,object WVcalls_INtally*/",
             "/* own_var,tally,object WVseen_INtally*/", "/* own_var,tally,bool IV_INtally*/"}));
  // A blank after the brackets of a routine's own arrays.
  EXPECT_EQ(externs(), (lines{"extern object\tWVseen_INtally[] ;", "extern bool\tIV_INtally[];",
                              "extern object\tWVcalls_INtally[] ;"}));
  lines h = head();
  // Only the last five lines of the head are compared. The minimum keeps the iterator within a
  // shorter head, so such a head fails the comparison instead of reading before its start.
  EXPECT_EQ(lines(h.end() - std::min<std::size_t>(h.size(), 5), h.end()),
            (lines{"if (IV_INtally[pi->local_own_id] == FALSE)", "{",
                   "IV_INtally[pi->local_own_id] = TRUE;", "WVcalls_INtally[pi->local_own_id] = 0;",
                   "}"}));
  EXPECT_EQ(containing("retval_area[0] = WVcalls"),
            (lines{"retval_area[0] = WVcalls_INtally[pi->local_own_id];"}));
}

TEST_F(Params, OwnVariablesOfInstancesAreDescribedForTheDebugger) {
  cmpvar::set_debug(true);
  env_.reset(errors_.word(), frontend::null_device());
  generate_with_t({}, {}, {}, {b.own({u"n"}, int_)});
  typespec *up = types_.instance(u"box", {type_value(t_)});
  typedefn *def =
      b.cluster_def(u"box", up, t_, {b.procedure(u"get", {}, {}, {})}, {b.own({u"m"}, t_)});
  def->parms = {declared({u"t"}, type_)};
  generate(def);
  // The description gives the access text with its index, so the variable of one instance can be
  // found through that instance's pi. The last field is the id of the variable's type: 4 for int,
  // and for t the id of the node made in the fixture.
  EXPECT_EQ(containing("db_info, var, own"),
            (lines{"extern object\tWVn_INp[] \t/* db_info, var, own, apply, param, p, n, "
                   "WVn_INp[pi->local_own_id], 4 */;",
                   "extern object\tWVm_IN_Cbox[]\t/* db_info, var, own, clus, param, box, m, "
                   "WVm_IN_Cbox[pi->clus_own_id], " +
                       std::to_string(t_->id) + " */;"}));
}

} // namespace

namespace {

TEST_F(Params, TheInitialisationOfAClustersOwnsIsARoutineOfItsOwn) {
  // #initown is named c$#initown in its lines, and its references carry its
  // discriminator.
  typespec *up = types_.instance(u"box", {type_value(t_)});
  // The initial values are chosen to need each kind of reference: q[t] takes a slot, turning its
  // result into any takes a type id, and q[int] takes a word. All are numbered from the start
  // within #initown, not carried on from get.
  typedefn *def = b.cluster_def(
      u"box", up, t_, {b.procedure(u"get", {}, {}, {})},
      {b.own({u"held"}, types_.any_(), any_of(b.call(instance(u"q", {type_value(t_)}), {}, t_))),
       b.own({u"k"}, int_, b.call(instance(u"q", {type_value(int_)}), {}, int_))});
  def->parms = {declared({u"t"}, type_)};
  generate(def);
  lines all = info();
  EXPECT_EQ(lines(all.end() - 4, all.end()),
            (lines{"/* param_mod_decl,clus_op,0,box,#initown*/",
                   "/* param_mod_call,apply,formal,q,box$#initown,formal1_*/",
                   "/* tid,TV1_IN_IF_IN_Cbox,box$#initown,formal1_*/",
                   "/* param_mod_call,apply,PV1_IN_IF_IN_Cbox,q,box$#initown,int*/"}));
  // Body 0 is that of get and body 1 that of #initown. Two indexes meet in one statement: the own
  // variable belongs to the cluster instance and uses clus_own_id, while the type id belongs to
  // the routine instance and uses local_own_id.
  EXPECT_EQ(body(1),
            (lines{"if ((*((proctype)(pi->oplist[0])))() == SIG)", "{", "goto except0;", "}",
                   "WVheld_IN_Cbox[pi->clus_own_id] = "
                   "anyize(TV1_IN_IF_IN_Cbox[pi->local_own_id], retval_area[0]);",
                   "if ((*((proctype)PV1_IN_IF_IN_Cbox))() == SIG)", "{", "goto except0;", "}",
                   "WVk_IN_Cbox[pi->clus_own_id] = retval_area[0];"}));
}

} // namespace

namespace {

TEST_F(Params, WhatNeedsNoInstanceIsLeftToTheCaller) {
  // The caller then calls the generic routine directly.
  enter(proc(u"p"));
  typespec *ai = types_.array_of(int_);
  auto op = [&](typespec *type, const char16_t *name) {
    return new_node<clusterop>(text(name), seq<expr *>{}, type);
  };
  // The exception nonparameterized is an answer to the caller, not an error. The cases are a
  // built-in operation that needs nothing of its element type, a record's equal, an operation of a
  // cluster without parameters, and a routine type's operation.
  EXPECT_THROW(param::entryp_op(env_, op(ai, u"size"), nullptr), nonparameterized);
  EXPECT_THROW(param::entryp_op(env_, op(b.selector(u"record", {{u"a", int_}}), u"equal"), nullptr),
               nonparameterized);
  EXPECT_THROW(param::entryp_op(env_, op(types_.instance(u"counter"), u"create"), nullptr),
               nonparameterized);
  EXPECT_THROW(param::entryp_op(env_, op(types_.proctype_(), u"equal"), nullptr), nonparameterized);
  // An empty list of actual parameters makes q an ordinary routine, so entryp_apply answers in the
  // same way as entryp_op.
  EXPECT_THROW(
      param::entryp_apply(env_, new_node<clutype>(xlib::get_du(u"q"), seq<expr *>{}), nullptr),
      nonparameterized);
  EXPECT_TRUE(param::builtin_tgen(u"variant"));
  EXPECT_FALSE(param::builtin_tgen(u"int"));
  leave();
  // The refusal has to come before anything is written: a line left behind would ask the
  // pre-linker for an instance the code does not use.
  EXPECT_EQ(info(), lines{});
}

} // namespace
