/*
 * Works out which C function every entry pointer refers to and which instances of parameterized
 * modules are needed for that. References that depend on no formal are the roots: resolving one
 * either names an ordinary function or finds or makes an instance. New routine instances go into a
 * queue, and filling their operation lists resolves further references, which may add more
 * instances until nothing new turns up. Maps keyed by the text of types and actuals make equal
 * instances coincide. Type-id and own variables come last, because their sizes follow from the
 * finished set of instances.
 */
#include "instances.h"

#include "builtin_ops.h"
#include "cname.h"

#include <deque>
#include <map>
#include <set>

namespace prebind {

namespace {

namespace cname = norva::cname;

std::u16string decimal(long n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// C names read from information lines are checked C identifiers.
std::string ascii(std::u16string_view s) {
  return std::string(s.begin(), s.end());
}

// A text quoted in a message, cut to a readable length.
std::u16string shortened(std::u16string_view s) {
  // The limit includes the dots: a text of 61 characters keeps its first 57 and gets "...", 60 in
  // all.
  constexpr size_t longest = 60;
  if (s.size() <= longest) return std::u16string(s);
  return std::u16string(s.substr(0, longest - 3)) + u"...";
}

// How many instantiations lie between a root reference and the present one (0 at a root), and the
// line that messages point to.
struct context {
  int depth;
  location where;
};

// Instances are numbered from 0 in the order they are first met; their number becomes the size of
// the cluster's own variables.
struct cluster_def {
  int count = 0;
  location where;
  std::map<std::u16string, int> instances; // text of the actuals -> number
};

// A routine of a parameterized module: a procedure or iterator, or an
// operation of a cluster with parameters (or with parameters of its own).
struct routine_def {
  std::u16string name; // N: "p" or "c$op"
  std::u16string cluster;
  std::u16string op;
  bool in_cluster = false;
  int nargs = 0;
  location where;
  std::string generic;
  // These point into the program's references, so the program must stay alive and unchanged while
  // the builder works.
  std::vector<const located<reference> *> formal_refs; // oplist order
  bool shaped = false;                                 // by the first instance:
  std::vector<actual::kind> shape;                     // the kinds of its actuals
  // The value is a place in the table of all instances, not the routine's own instance number.
  std::map<std::u16string, int> by_key;                // actuals -> instance index
  // make_oplists looks an instance up here by its local_own_id, so the actuals must be appended in
  // the same order as the numbers are drawn.
  std::vector<std::vector<actual>> actuals;            // by instance number
};

class builder {
public:
  explicit builder(const program &p) : p_(p) {}

  // The order matters. Roots can be resolved only when the declarations are known, and the lists
  // need the formal references collected. Tids and owns count instances, so they must wait until
  // make_oplists has emptied the queue. The table is moved out at the end, so a builder serves for
  // one call.
  op_table build() {
    read_decls();
    read_formal_refs();
    read_roots();
    make_oplists();
    define_tids();
    define_owns();
    return std::move(t_);
  }

private:
  // The instance is held by index because the instance table grows and may move its elements. The
  // routine can be held by pointer because a std::map does not move its nodes.
  struct pending {
    int index;
    routine_def *routine;
    int depth;
  };

  const program &p_;
  op_table t_;
  std::map<std::u16string, cluster_def> clusters_;
  std::map<std::u16string, routine_def> routines_;
  std::map<std::u16string, int> builtins_; // "array[int]$similar", "force[int]"
  std::map<std::string, int> numbers_;     // next instance number per generic routine
  std::map<std::u16string, int> type_ids_;
  std::set<std::string> externs_;
  // Shared by entries, tids and owns, so a C name used twice is caught even when the two uses are
  // of different kinds.
  std::map<std::u16string, location> defined_;
  std::deque<pending> queue_;

  [[noreturn]] void fail(const location &l, std::u16string_view text) const { p_.fail(l, text); }

  // ---- declarations and references -------------------------------------------

  void read_decls() {
    for (const auto &[d, where] : p_.decls) {
      if (d.k == module_decl::kind::cluster) {
        declare_cluster(d, where);
      } else {
        declare_routine(d, where);
      }
    }
    // Runs after all declarations are read, so their order does not matter. define_owns finds a
    // module by name alone, trying routines first; a name with both meanings would be ambiguous
    // there. Operations cannot clash, since their keys contain "$".
    for (const auto &[name, c] : clusters_) {
      auto r = routines_.find(name);
      if (r != routines_.end()) {
        fail(r->second.where, name +
                                  u" is declared as a procedure or iterator and as a "
                                  u"cluster (at " +
                                  p_.where(c.where) + u")");
      }
    }
  }

  void declare_cluster(const module_decl &d, const location &where) {
    // try_emplace leaves an existing entry as it is, so the message can still give the place of
    // the first declaration.
    auto [c, fresh] = clusters_.try_emplace(d.cluster);
    if (!fresh) {
      fail(where, u"the cluster " + d.cluster + u" is declared again (first at " +
                      p_.where(c->second.where) + u")");
    }
    c->second.count = d.count;
    c->second.where = where;
  }

  // An operation is stored under a key such as "set$insert", a procedure under its bare name. The
  // cluster itself need not be declared: a cluster without parameters may have an operation with
  // parameters of its own.
  void declare_routine(const module_decl &d, const location &where) {
    bool in_cluster = d.k == module_decl::kind::cluster_op;
    std::u16string name = in_cluster ? d.cluster + u"$" + d.op : d.routine;
    auto [r, fresh] = routines_.try_emplace(name);
    if (!fresh) {
      fail(where, name + u" is declared again (first at " + p_.where(r->second.where) + u")");
    }
    routine_def &rd = r->second;
    rd.name = name;
    rd.in_cluster = in_cluster;
    rd.cluster = d.cluster;
    rd.op = d.op;
    rd.nargs = d.count;
    rd.where = where;
    rd.generic = in_cluster ? cname::conv_opfun(d.cluster, d.op) : cname::conv_appfun(d.routine);
  }

  // Entry k of a routine's operation lists is its k-th formal-dependent
  // reference, in the order of the lines.
  void read_formal_refs() {
    for (const located<reference> &r : p_.references) {
      if (!r.item.formal()) continue;
      auto d = routines_.find(r.item.routine);
      if (d == routines_.end()) {
        fail(r.where, u"a reference that depends on a formal, in " + r.item.routine +
                          u", which no param_mod_decl line declares");
      }
      // The entry numbers of a list follow from the order of lines in one file; references from
      // another file would be mixed into that order.
      if (d->second.where.file != r.where.file) {
        fail(r.where, r.item.routine + u" is declared in " + p_.files[d->second.where.file] +
                          u", not in this file");
      }
      d->second.formal_refs.push_back(&r);
    }
  }

  void read_roots() {
    for (const located<reference> &r : p_.references) {
      if (r.item.formal()) continue;
      // An apply reference carries no type, so its type must not be looked at here.
      bool depends = r.item.k == reference::kind::apply
                         ? prebind::depends(r.item.actuals)
                         : r.item.type->depends || prebind::depends(r.item.actuals);
      if (depends) {
        fail(r.where, u"the entry " + r.item.entry +
                          u" depends on a formal; it must be "
                          u"\"formal\"");
      }
      define(r.item.entry, r.where);
      std::string entry = resolve(r.item, {0, r.where});
      t_.entries.push_back({ascii(r.item.entry), entry});
    }
  }

  void define(const std::u16string &c_name, const location &where) {
    auto [d, fresh] = defined_.try_emplace(c_name, where);
    if (!fresh) {
      fail(where, c_name + u" is defined again (first at " + p_.where(d->second) + u")");
    }
  }

  // ---- what a reference reaches ------------------------------------------------

  std::string resolve(const reference &r, const context &c) {
    // Returns the C name the reference is to be bound to: the thunk of an instance, or the
    // function itself where no instance is needed.
    switch (r.k) {
    case reference::kind::apply: {
      auto d = routines_.find(r.callee);
      if (d == routines_.end() || d->second.in_cluster) {
        fail(c.where, u"no file declares the parameterized procedure or iterator " + r.callee);
      }
      return routine_instance(d->second, r.actuals, c);
    }
    case reference::kind::force:
      return force_instance(r.type, c);
    case reference::kind::op:
      break;
    }
    return resolve_op(r.type, r.callee, r.actuals, c);
  }

  // Tries the possibilities from the particular to the general: the form of the type, then a
  // declared cluster, then a declared operation of an undeclared cluster, then array and sequence,
  // and at last an ordinary function. Because declarations are asked first, a declared cluster
  // named "array" would be taken before the built-in one.
  std::string resolve_op(const type_ref &t, const std::u16string &op,
                         const std::vector<actual> &own, const context &c) {
    switch (t->f) {
    case type_node::form::formal:
      fail(c.where, u"a formal where a type is needed");
    case type_node::form::any:
    case type_node::form::proctype:
    case type_node::form::itertype:
      no_own(t, op, own, c);
      return direct(cname::conv_opfun(text(*t), op));
    case type_node::form::selector: {
      no_own(t, op, own, c);
      // An operation that needs an operation of its components is tried first, then one that names
      // a field or tag. What remains needs no instance and goes to one function named after the
      // generator alone, whatever the fields are.
      if (const generic_op *g = find_where_op(t->name, op)) return where_instance(t, *g, c);
      std::u16string field;
      if (const generic_op *g = find_selector_op(t->name, op, field)) {
        return selector_instance(t, op, *g, field, c);
      }
      return direct(cname::conv_opfun(t->name, op));
    }
    case type_node::form::named:
      break;
    }
    std::u16string routine = t->name + u"$" + op;
    auto cl = clusters_.find(t->name);
    if (cl != clusters_.end()) {
      // instance_text and cluster_number later split the joined list at this count, so it has to
      // agree with the type before the list is built.
      if ((int)t->actuals.size() != cl->second.count) {
        fail(c.where, t->name + u" has " + decimal(cl->second.count) + u" parameters, not " +
                          decimal((long)t->actuals.size()) + u" as in " + shortened(text(*t)));
      }
      auto d = routines_.find(routine);
      if (d == routines_.end()) {
        fail(c.where, u"the cluster " + t->name + u" (" + p_.where(cl->second.where) +
                          u") has no operation " + op);
      }
      // The cluster's actuals come first and the operation's own follow: for set[int] with an
      // operation given bool, x holds int and then bool.
      std::vector<actual> x = t->actuals;
      x.insert(x.end(), own.begin(), own.end());
      return routine_instance(d->second, std::move(x), c);
    }
    // An operation with parameters of its own, in a cluster without.
    auto d = routines_.find(routine);
    // Without a cluster declaration the operation's own actuals are the whole list, and the type
    // must not have any.
    if (d != routines_.end()) {
      if (!t->actuals.empty()) {
        fail(c.where, t->name + u" has no parameters, but " + shortened(text(*t)) + u" has");
      }
      return routine_instance(d->second, own, c);
    }
    if (t->name == u"array" || t->name == u"sequence") {
      if (t->actuals.size() != 1 || t->actuals[0].k != actual::kind::type) {
        fail(c.where, t->name + u" takes one type parameter, not " + shortened(text(*t)));
      }
      no_own(t, op, own, c);
      if (const generic_op *g = find_where_op(t->name, op)) return where_instance(t, *g, c);
      return direct(cname::conv_opfun(t->name, op));
    }
    // A type that still has actuals here fits no declaration and no built-in generator, so it
    // cannot be an ordinary cluster.
    if (!t->actuals.empty()) {
      fail(c.where, u"no file declares the parameterized cluster " + t->name);
    }
    no_own(t, op, own, c);
    return direct(cname::conv_opfun(t->name, op));
  }

  void no_own(const type_ref &t, const std::u16string &op, const std::vector<actual> &own,
              const context &c) {
    if (own.empty()) return;
    fail(c.where, shortened(text(*t)) + u"$" + op + u" takes no parameters of its own");
  }

  // The set keeps repeated names out, and the vector keeps the order in which names were first
  // used.
  std::string direct(std::string name) {
    if (externs_.insert(name).second) t_.externs.push_back(name);
    return name;
  }

  // A generic routine not seen before starts at 0, since operator[] creates a zero entry.
  int next_number(const std::string &generic) { return numbers_[generic]++; }

  void check_count(const context &c) {
    // Tested before an instance is added, so the table may hold exactly LARGEST_COUNT instances
    // and the next one fails.
    if (t_.instances.size() >= (size_t)LARGEST_COUNT) {
      fail(c.where,
           u"instantiation does not end: more than " + decimal(LARGEST_COUNT) + u" instances");
    }
  }

  // ---- instances -------------------------------------------------------------------

  std::string routine_instance(routine_def &r, std::vector<actual> x, const context &c) {
    // Checked before the lookup, so a use with other kinds of parameters is refused even if its
    // text equals that of a known instance.
    check_shape(r, x, c);
    std::u16string key = text(x);
    auto found = r.by_key.find(key);
    // Recursion ends here: an instance is entered in by_key before its operation list is made, so
    // a routine that refers to itself with the same actuals finds its own thunk. The limits below
    // therefore concern new instances only.
    if (found != r.by_key.end()) return t_.instances[found->second].thunk;

    std::u16string what = instance_text(r, x);
    if (c.depth > LARGEST_DEPTH) {
      fail(c.where, u"instantiation does not end: " + shortened(what) + u" lies more than " +
                        decimal(LARGEST_DEPTH) +
                        u" instances deep (does a module instantiate itself with a growing "
                        u"parameter?)");
    }
    if (key.size() > LARGEST_TEXT) {
      fail(c.where, u"instantiation does not end: the parameters of " + shortened(what) +
                        u" are longer than " + decimal((long)LARGEST_TEXT) + u" characters");
    }
    check_count(c);

    instance in;
    in.k = instance::kind::routine;
    in.generic = direct(r.generic);
    int n = next_number(r.generic);
    in.thunk = r.in_cluster ? cname::conv_opent(n, r.cluster, r.op) : cname::conv_appent(n, r.name);
    in.nargs = r.nargs;
    in.text = what;
    in.local_own_id = n;
    in.clus_own_id = cluster_number(r, x);
    // Only the values are kept in vparms, in their order; for the actuals int, 3, bool, 7 it holds
    // 3 and 7.
    for (const actual &a : x) {
      if (a.k == actual::kind::value) in.vparms.push_back(a.val);
    }
    int index = (int)t_.instances.size();
    t_.instances.push_back(std::move(in));
    r.by_key.emplace(key, index);
    // x is moved away here, so whatever is derived from it must be computed above this line.
    r.actuals.push_back(std::move(x));
    // The operation list is left to make_oplists instead of being made here, so a chain of routine
    // instances lengthens the queue and not the call stack.
    queue_.push_back({index, &r, c.depth});
    return t_.instances[index].thunk;
  }

  // Every instance of a routine has the same number of parameters of each
  // kind, in the same places.
  void check_shape(routine_def &r, const std::vector<actual> &x, const context &c) {
    std::vector<actual::kind> shape;
    for (const actual &a : x) shape.push_back(a.k);
    // The first instance sets the pattern: after p[int, 3], a use as p[3, int] fails at parameter
    // 1 and p[int] fails for its number of parameters.
    if (!r.shaped) {
      r.shaped = true;
      r.shape = shape;
      return;
    }
    if (shape.size() != r.shape.size()) {
      fail(c.where, r.name + u" is given " + decimal((long)shape.size()) +
                        u" parameters here and " + decimal((long)r.shape.size()) + u" elsewhere");
    }
    for (size_t i = 0; i < shape.size(); i++) {
      if (shape[i] != r.shape[i]) {
        fail(c.where, u"parameter " + decimal((long)i + 1) + u" of " + r.name + u" is a " +
                          (shape[i] == actual::kind::type ? u"type" : u"value") + u" here and a " +
                          (r.shape[i] == actual::kind::type ? u"type" : u"value") + u" elsewhere");
      }
    }
  }

  std::u16string instance_text(const routine_def &r, const std::vector<actual> &x) {
    if (!r.in_cluster) return r.name + u"[" + text(x) + u"]";
    auto cl = clusters_.find(r.cluster);
    // A cluster without a declaration has no parameters, so all the actuals are shown behind the
    // operation's name.
    size_t count = cl == clusters_.end() ? 0 : (size_t)cl->second.count;
    std::vector<actual> cluster(x.begin(), x.begin() + (long)count);
    std::vector<actual> own(x.begin() + (long)count, x.end());
    std::u16string s = r.cluster;
    if (!cluster.empty()) s += u"[" + text(cluster) + u"]";
    s += u"$" + r.op;
    if (!own.empty()) s += u"[" + text(own) + u"]";
    return s;
  }

  // The number of the cluster instance an operation instance belongs to:
  // -1 for a procedure or iterator, 0 in a cluster without parameters.
  int cluster_number(const routine_def &r, const std::vector<actual> &x) {
    if (!r.in_cluster) return -1;
    auto cl = clusters_.find(r.cluster);
    if (cl == clusters_.end()) return 0;
    std::vector<actual> params(x.begin(), x.begin() + cl->second.count);
    // Keyed by the cluster's actuals alone, so different operations of set[int] get the same
    // number and share the cluster's own variables. The new entry is already counted in size(),
    // hence the minus one: the first gets 0, the second 1.
    auto [at, fresh] = cl->second.instances.try_emplace(text(params), 0);
    if (fresh) at->second = (int)cl->second.instances.size() - 1;
    return at->second;
  }

  std::string where_instance(const type_ref &t, const generic_op &g, const context &c) {
    std::u16string key = text(*t) + u"$" + std::u16string(g.op);
    auto found = builtins_.find(key);
    if (found != builtins_.end()) return t_.instances[found->second].thunk;
    check_count(c);
    instance in;
    in.k = instance::kind::where_op;
    in.generic = direct(cname::conv_opfun(t->name, g.op));
    in.thunk = cname::conv_opent(next_number(in.generic), t->name, g.op);
    in.nargs = g.nargs;
    in.text = key;
    in.has_oplist = true;
    int index = (int)t_.instances.size();
    t_.instances.push_back(std::move(in));
    // Entered before the components are resolved. That step can add instances and move the table,
    // so from here on the new instance is reached by its index and not by a reference.
    builtins_.emplace(key, index);
    std::vector<type_ref> components;
    if (t->f == type_node::form::selector) {
      for (const field &f : t->fields) components.push_back(f.type);
    } else {
      components.push_back(t->actuals[0].type);
    }
    std::vector<std::string> oplist;
    std::u16string component(g.component);
    // One entry per component, in the order of the fields: a record with fields of type int and
    // bool gets the component operation of int, then that of bool. A component that is itself an
    // array or a selector may lead back into where_instance.
    for (const type_ref &part : components) {
      oplist.push_back(resolve_op(part, component, {}, {c.depth + 1, c.where}));
    }
    t_.instances[index].oplist = std::move(oplist);
    return t_.instances[index].thunk;
  }

  std::string selector_instance(const type_ref &t, const std::u16string &op, const generic_op &g,
                                const std::u16string &name, const context &c) {
    std::u16string key = text(*t) + u"$" + op;
    auto found = builtins_.find(key);
    if (found != builtins_.end()) return t_.instances[found->second].thunk;
    // Fields count from 1 and 0 means not found. The number becomes the instance's hidden value,
    // so the second field gives 2.
    int number = 0;
    for (size_t i = 0; i < t->fields.size(); i++) {
      if (t->fields[i].name == name) number = (int)i + 1;
    }
    if (number == 0) {
      bool tags = t->name == u"oneof" || t->name == u"variant";
      fail(c.where, shortened(text(*t)) + (tags ? u" has no tag " : u" has no field ") + name);
    }
    check_count(c);
    instance in;
    in.k = instance::kind::selector_op;
    // The generic name leaves out the fields, so the same operation on two record types shares one
    // function. The two instances differ in their thunk number and may differ in their hidden
    // position.
    in.generic = direct(cname::conv_opfun(t->name, op));
    in.thunk = cname::conv_opent(next_number(in.generic), t->name, op);
    in.nargs = g.nargs;
    in.text = key;
    in.hidden = number;
    // The size is read before the push, so it is the index the new instance will get.
    builtins_.emplace(key, (int)t_.instances.size());
    t_.instances.push_back(std::move(in));
    return t_.instances.back().thunk;
  }

  std::string force_instance(const type_ref &t, const context &c) {
    std::u16string key = u"force[" + text(*t) + u"]";
    auto found = builtins_.find(key);
    if (found != builtins_.end()) return t_.instances[found->second].thunk;
    check_count(c);
    instance in;
    in.k = instance::kind::force;
    in.generic = direct(cname::conv_appfun(u"force"));
    in.thunk = cname::conv_appent(next_number(in.generic), u"force");
    in.nargs = 1;
    in.text = key;
    // All force instances share one generic function; the type id is what tells them apart.
    in.hidden = type_id(*t);
    builtins_.emplace(key, (int)t_.instances.size());
    t_.instances.push_back(std::move(in));
    return t_.instances.back().thunk;
  }

  int type_id(const type_node &t) {
    std::u16string key = text(t);
    // Ids start at 1 and follow the order of t_.types, so the text of id n is element n - 1. The
    // size is taken before the insertion: the first type gets 0 + 1.
    auto [at, fresh] = type_ids_.try_emplace(key, (int)type_ids_.size() + 1);
    if (fresh) t_.types.push_back(key);
    return at->second;
  }

  // ---- the closure -------------------------------------------------------------------

  void make_oplists() {
    // resolve may append to the queue while this loop runs, so it ends only when no list calls for
    // a new instance. The job is copied because pop_front destroys the element.
    while (!queue_.empty()) {
      pending job = queue_.front();
      queue_.pop_front();
      routine_def &r = *job.routine;
      // Such an instance keeps has_oplist as it was set by default, and no list is stored for it.
      if (r.formal_refs.empty()) continue;
      // The instance's actual parameters: its number indexes them.
      std::vector<actual> x = r.actuals[t_.instances[job.index].local_own_id];
      std::vector<std::string> oplist;
      for (const located<reference> *ref : r.formal_refs) {
        reference concrete = instantiate(ref->item, x, *ref, job.index);
        oplist.push_back(resolve(concrete, {job.depth + 1, ref->where}));
      }
      // The instance is looked up again by index, because the calls to resolve may have moved the
      // table.
      t_.instances[job.index].has_oplist = true;
      t_.instances[job.index].oplist = std::move(oplist);
    }
  }

  reference instantiate(const reference &r, const std::vector<actual> &x,
                        const located<reference> &at, int index) {
    reference out = r;
    try {
      // An apply reference has no type to substitute in. A failed substitution is reported at the
      // line of the reference, together with the instance in which it arose.
      if (r.type) out.type = substitute(r.type, x);
      out.actuals = substitute(r.actuals, x);
    } catch (const substitution_error &e) {
      fail(at.where, u"in " + shortened(t_.instances[index].text) + u": " + e.message);
    }
    return out;
  }

  // ---- variables ---------------------------------------------------------------------

  void define_tids() {
    for (const auto &[tid, where] : p_.tids) {
      define(tid.c_name, where);
      tid_definition d;
      d.c_name = ascii(tid.c_name);
      // A type without formals is the same in every instance, so one id is enough and the routine
      // need not be declared.
      if (!tid.type->depends) {
        d.ids.push_back(type_id(*tid.type));
        t_.tids.push_back(std::move(d));
        continue;
      }
      auto r = routines_.find(tid.routine);
      if (r == routines_.end()) {
        fail(where, tid.c_name + u" depends on a formal, but no param_mod_decl line declares " +
                        tid.routine);
      }
      // Element n holds the id for the routine's instance number n, since actuals is in that
      // order. With no instances the array is empty.
      d.array = true;
      for (const std::vector<actual> &x : r->second.actuals) {
        try {
          d.ids.push_back(type_id(*substitute(tid.type, x)));
        } catch (const substitution_error &e) {
          fail(where, u"in " + shortened(instance_text(r->second, x)) + u": " + e.message);
        }
      }
      t_.tids.push_back(std::move(d));
    }
  }

  void define_owns() {
    for (const auto &[own, where] : p_.owns) {
      define(own.c_name, where);
      own_array a;
      a.c_name = ascii(own.c_name);
      a.flag = own.flag;
      auto r = routines_.find(own.module);
      auto cl = clusters_.find(own.module);
      // A routine has one element per instance of its own, whereas a cluster has one per distinct
      // list of cluster actuals, however many operations use it. Either size may be 0.
      if (r != routines_.end()) {
        a.size = (int)r->second.actuals.size();
      } else if (cl != clusters_.end()) {
        a.size = (int)cl->second.instances.size();
      } else {
        fail(where, own.c_name + u" belongs to " + own.module +
                        u", which no param_mod_decl line declares");
      }
      t_.owns.push_back(std::move(a));
    }
  }
};

} // namespace

op_table build_op_table(const program &p) {
  return builder(p).build();
}

} // namespace prebind
