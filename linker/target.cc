#include "target.h"

#include "rt_env.h"
#include "shell.h"
#include "system_default.h"

namespace linker {

using clu::signal;

// ---- logger -------------------------------------------------------------------------

logger logger::create(int level, object stream) {
  return logger{level, clu::ref<void>((void *)(intptr_t)stream)};
}

void logger::message(int message_level, std::u16string_view text) const {
  if (message_level > level) return;
  try {
    put_line(stream.word(), text);
    clu::check(OFstream_Dflush(stream.word()));
  } catch (const signal &s) {
    if (!s.is(u"not_possible")) throw;
  }
}

// ---- making a target ----------------------------------------------------------------

namespace {

// Whether a target's file exists; a file that cannot even be examined
// (a directory without search permission on its path) ends the run with
// the system's reason.
bool exists(file_name fn) {
  try {
    return file_exists(fn);
  } catch (const signal &s) {
    if (!s.is(u"not_possible")) throw;
    throw clu::not_possible(unparse(fn) + u": " + s.message());
  }
}

// What a name holds; a name that cannot be examined ends the run as in
// exists.
file_kind examine(file_name fn) {
  try {
    return kind_of(fn);
  } catch (const signal &s) {
    if (!s.is(u"not_possible")) throw;
    throw clu::not_possible(unparse(fn) + u": " + s.message());
  }
}

// Whether a made target's file is there: only a regular file is, so that
// a directory (or a device) of that name is neither up to date nor made.
bool present(file_name fn) {
  return examine(fn) == file_kind::regular;
}

// A target's file as a regular file and its modification time, to see
// whether a command changed it.
struct file_state {
  bool present = false;
  int64_t seconds = 0;
  int32_t nanoseconds = 0;

  bool operator==(const file_state &) const = default;
};

file_state state_of(file_name fn) {
  file_state st;
  try {
    st.present = kind_of(fn) == file_kind::regular;
  } catch (const signal &s) {
    if (!s.is(u"not_possible")) throw;
  }
  st.present = st.present && norva::file_modified_time(fn, &st.seconds, &st.nanoseconds) == RET;
  return st;
}

// A command that failed or was stopped but wrote its target leaves a file
// that may be half written and that would pass for up to date on the next
// run: it is removed.  A file the command did not touch stays (it is older
// than what it is made from and is rebuilt next time).
void remove_if_changed(file_name fn, const file_state &before) {
  file_state after = state_of(fn);
  if (after.present && !(after == before)) AFdelete__file(fn);
}

// Every target of the graph below t, t included (a target reached twice
// is listed twice).
void collect(const target_ptr &t, std::vector<target_ptr> &out) {
  out.push_back(t);
  for (const target_ptr &p : t->prereqs) collect(p, out);
}

// Refuses an output that is no file name for a program or that names a
// file the run reads or makes on the way.
void check_output(const target_ptr &output, const std::vector<target_ptr> &graph) {
  file_name fn = output->get_name();
  std::u16string n = unparse(fn);
  if (n.empty()) throw clu::not_possible(u"output file name is empty");
  if ((name_of(fn).empty() && suffix_of(fn).empty()) || examine(fn) == file_kind::directory) {
    throw clu::not_possible(n + u": output file is a directory");
  }
  for (const target_ptr &t : graph) {
    if (t != output && same_file(fn, t->get_name())) {
      throw clu::not_possible(n + u": output file is one of the input files");
    }
  }
}

} // namespace

target_ptr target::create(file_name fn) {
  auto t = std::make_shared<target>();
  t->name = fn;
  return t;
}

void target::make(const logger &log, bool forced) const {
  bool fresh = present(name);
  for (const target_ptr &p : prereqs) {
    try {
      p->make(log, forced);
    } catch (const signal &s) {
      if (!s.is(u"up_to_date")) throw;
    }
    fresh = fresh && file_is_newer_than_file(name, p->name);
  }
  std::u16string n = unparse(name);
  if (!forced && fresh) throw signal(u"up_to_date");
  if (action.empty()) {
    if (exists(name)) return;
    throw clu::not_possible(n + u": nonexistent");
  }
  log.message(1, u"creating " + n);
  std::u16string command = expand_action();
  log.message(2, command);
  file_state before = state_of(name);
  shell_command run(command);
  if (run.stop_signal() != 0) {
    remove_if_changed(name, before);
    run.end_by_signal();
  }
  if (run.status() == 0 && present(name)) return;
  if (run.status() != 0) remove_if_changed(name, before);
  log.message(0, u"couldn't create " + n);
  throw clu::not_possible(u"compilation failure");
}

std::u16string target::expand_action() const {
  std::u16string out;
  size_t n = action.size();
  for (size_t i = 0; i < n; i++) {
    char16_t c = action[i];
    if (c != u'$' || i + 1 == n) {
      out += c;
    } else if (action[i + 1] == u'@') {
      out += shell_word(host_path(name));
      i++;
    } else if (action[i + 1] == u'<') {
      for (size_t k = 0; k < prereqs.size(); k++) {
        if (k > 0) out += u' ';
        out += shell_word(host_path(prereqs[k]->name));
      }
      i++;
    } else {
      // Any other character after "$" is looked at again.
      out += c;
    }
  }
  return out;
}

// ---- the graph of one run --------------------------------------------------------------

std::vector<target_ptr> source_targets(const user &u) {
  file_name op_table = make_file_name(u"", u"op-table", u"c");
  target_ptr table = target::create(op_table);
  std::vector<target_ptr> out;
  for (const file_ref &s : u.sources) {
    if (equal(s, op_table)) continue;
    target_ptr t = target::create(s);
    out.push_back(t);
    table->add_prereq(t);
  }
  for (const file_ref &o : u.objects) {
    file_name c = make_file_name(dir_of(o), name_of(o), u"c");
    if (exists(c)) table->add_prereq(target::create(c));
  }
  file_name runtime_c = make_file_name(u"~CLU/lib", u"libnorva", u"c");
  if (exists(runtime_c)) table->add_prereq(target::create(runtime_c));
  table->set_action(u.get_prebind() + u" $<");
  out.push_back(table);
  return out;
}

std::vector<target_ptr> object_targets(const user &u) {
  std::vector<target_ptr> out;
  for (const target_ptr &s : source_targets(u)) {
    target_ptr o = target::create(make_file_name(u"", name_of(s->name), u"o"));
    o->add_prereq(s);
    o->set_action(u.get_cc() + u" " + u.get_cc_flags() + u" -c $<");
    out.push_back(o);
  }
  for (const file_ref &o : u.objects) out.push_back(target::create(o));
  return out;
}

target_ptr output_target(const user &u, file_name f) {
  target_ptr t = target::create(f);
  for (const target_ptr &o : object_targets(u)) t->add_prereq(o);
  t->set_action(u.get_cc() + u" " + u.get_cc_flags() + u" $< " + u.get_libs() + u" -o $@");
  return t;
}

void check_outputs(const user &u, const target_ptr &primary) {
  std::vector<target_ptr> graph;
  collect(primary, graph);
  check_output(primary, graph);
  // With a converter, the linked file it converts is an output too.
  if (!u.get_coff2exe().empty()) check_output(primary->prereqs.front(), graph);
}

target_ptr primary_target(const user &u) {
  file_name output = u.get_output();
  if (u.get_coff2exe().empty()) return output_target(u, output);
  file_name linked = output;
  if (suffix_of(output) == u"exe") linked = make_file_name(dir_of(output), name_of(output), u"");
  target_ptr o = output_target(u, linked);
  target_ptr exe = target::create(make_file_name(dir_of(output), name_of(output), u"exe"));
  exe->add_prereq(o);
  exe->set_action(u.get_coff2exe() + u" $<");
  return exe;
}

} // namespace linker
