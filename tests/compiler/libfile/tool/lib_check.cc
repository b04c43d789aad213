// lib_check: library files between the specs pass and the checker, as a
// test program.
//
//   lib_check [--no-keep] <base> [<item>...]
//
// Builds the compiler's long-lived objects as start-up does, reads the base
// (a library file, name ending in ".lib", is merged; any other file goes
// through the specs pass) and keeps what it gave as the permanent base
// unless --no-keep is given, then runs the items in order:
//   <file>.lib        merged
//   <file>            the specs pass over it, from the base
//   --dump=<file>     the module library dumped
//   --unmerge=<file>  unmerged
//   --newlib          every unprotected unit's specification forgotten
//   --snapshot        every unit's specification, kind and dates noted
//   --compare         the units compared with the snapshot
// and writes on the primary output what they report: the specs pass's
// messages with the modules each file left undefined ("undefined <name>:
// <users>"), "Merging <file>: <reason>" (and "Unmerging", "Dumping") for
// a library file that failed, and for --compare each difference and then
// "same specifications: <n> units".  The exit status is 0 when every item
// passed, else 1.
#include "libfile.h"

#include "specs_pass.h"

#include "ce.h"
#include "cmpvar.h"
#include "du.h"
#include "p_env.h"
#include "parser.h"
#include "parser_reader.h"
#include "runtime_calls.h"
#include "stuffs.h"
#include "xlib.h"

#include "clu_call.h"

#include <algorithm>
#include <map>
#include <set>

using namespace compiler;

namespace {

class undefined_table : public reference_recorder {
public:
  std::map<text, std::set<text>> refs;
  void record(const checked_definition &c, bool) override {
    for (const du *u : c.undefined) refs[u->get_unique()].insert(c.user);
  }
  void installed(const text &) override {}
};

bool ends_with(const text &s, std::u16string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class session {
public:
  session(::stuffs &s, object out) : s_(s), out_(out) {}

  bool item(const text &arg) {
    if (arg == u"--newlib") {
      du::reset();
      return true;
    }
    if (arg == u"--snapshot") return snapshot();
    if (arg == u"--compare") return compare();
    if (arg.starts_with(u"--dump="))
      return library_op(u"Dumping ", arg.substr(7), [](auto f) { xlib::dump(f); });
    if (arg.starts_with(u"--unmerge="))
      return library_op(u"Unmerging ", arg.substr(10), [](auto f) { xlib::unmerge(f); });
    if (ends_with(arg, u".lib"))
      return library_op(u"Merging ", arg, [](auto f) { xlib::merge(f); });
    return specs_file(arg);
  }

private:
  void line(const text &t) { frontend::put_line_quietly(out_, t); }

  template <class F> bool library_op(const text &verb, const text &path, F op) {
    try {
      op(frontend::parse_file_name(path));
      return true;
    } catch (const clu::signal &e) {
      if (!e.is(frontend::sig_not_possible)) throw;
      line(verb + path + u": " + e.message());
      return false;
    }
  }

  bool specs_file(const text &path) {
    s_.out.set(out_);
    object input;
    try {
      input = frontend::open_stream(frontend::parse_file_name(path), u"read");
    } catch (const clu::signal &e) {
      line(u"reading " + path + u": " + e.message());
      return false;
    }
    s_.input.set(input);
    s_.id_string.clear();
    s_.ce->reset();
    s_.modules.clear();
    s_.penv->reset(*s_.ce, input, out_);
    s_.cenv->reset(*s_.ce, out_);
    parser_reader reader(*s_.penv, path);
    undefined_table undefined;
    bool ok;
    try {
      date source = date_of(clu::call_ptr<norva_date_s>(OFstream_Dget__date(input)));
      ok = do_specs(s_, reader, undefined, source);
    } catch (const clu::signal &e) {
      line(u"failure: " + e.message());
      ok = false;
    } catch (const std::exception &e) {
      std::string what = e.what();
      line(u"failure: " + text(what.begin(), what.end()));
      ok = false;
    }
    frontend::close(input);
    for (const auto &[name, users] : undefined.refs) {
      if (std::find(s_.modules.begin(), s_.modules.end(), name) != s_.modules.end()) continue;
      text l = u"undefined " + name + u":";
      for (const text &u : users) l += u" " + u;
      line(l);
    }
    return ok;
  }

  struct noted {
    duspecs *specs;
    du_kind kind;
    date cdate, pdate;
  };

  bool snapshot() {
    noted_.clear();
    for (du *d : du::all()) {
      if (!d->is_none())
        noted_[d] = {d->get_dump_info().specs, d->get_kind(), d->get_cdate(), d->get_pdate()};
    }
    return true;
  }

  bool compare() {
    int same = 0, differ = 0;
    auto differs = [&](du *d, const char16_t *what) {
      line(u"differs " + d->name + u": " + what);
      differ++;
    };
    for (du *d : du::all()) {
      auto it = noted_.find(d);
      if (it == noted_.end()) {
        if (!d->is_none()) differs(d, u"specifications not in the snapshot");
        continue;
      }
      const noted &n = it->second;
      if (d->is_none()) {
        differs(d, u"no specifications");
      } else if (!dusimilar(n.specs, d->get_dump_info().specs)) {
        differs(d, u"specifications");
      } else if (n.kind != d->get_kind()) {
        differs(d, u"kind");
      } else if (n.cdate != d->get_cdate() || n.pdate != d->get_pdate()) {
        differs(d, u"dates");
      } else {
        same++;
      }
    }
    line(u"same specifications: " + frontend_number(same) + u" units");
    return differ == 0;
  }

  static text frontend_number(int n) {
    std::string s = std::to_string(n);
    return text(s.begin(), s.end());
  }

  ::stuffs &s_;
  object out_;
  std::map<du *, noted> noted_;
};

} // namespace

extern "C" int AFstart__up(void) {
  return clu::run([] {
    std::vector<std::u16string> args = frontend::program_arguments();
    bool keep = true;
    if (!args.empty() && args[0] == u"--no-keep") {
      keep = false;
      args.erase(args.begin());
    }
    if (args.empty()) throw clu::failure(u"usage: lib_check [--no-keep] <base> [<item>...]");
    object out = frontend::primary_output();
    xlib::init();
    static ce env;
    object nothing = clu::call(OFstream_Dcreate__input(clu::str(u"")));
    static p_env penv(env, nothing, out);
    static c_env cenv(env, out);
    static ::stuffs s;
    s.ce = &env;
    s.penv = &penv;
    s.cenv = &cenv;
    s.out.set(out);
    s.first_out.set(out);
    s.input.set(nothing);
    s.mode = pass_mode::specs;
    cmpvar::set_stuffs(&s);
    session run(s, out);
    bool ok = run.item(args[0]);
    if (keep) {
      env.keep();
      du::keep();
    }
    for (std::size_t k = 1; k < args.size(); k++) ok = run.item(args[k]) && ok;
    frontend::flush(out);
    if (!ok) throw clu::failure(u"");
  });
}
