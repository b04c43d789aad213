/*
 * Turns an op_table into C text and, separately, puts a list of lines in place of a file. The
 * writer appends sections to out_ in a fixed order, because a C compiler reads the text from top
 * to bottom: declarations and string constants have to stand before the initializers that name
 * them. The string constants are numbered in a pass of their own before any text uses them. Output
 * goes to a temporary file that takes the target's name only after a successful close, and whose
 * destructor removes it on a failure.
 */
#include "op_table_file.h"

#include "clu_call.h"
#include "stream.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <unistd.h>

namespace prebind {

namespace {

std::u16string u(std::string_view s) {
  return std::u16string(s.begin(), s.end());
}

std::u16string decimal(long n) {
  return u(std::to_string(n));
}

// A word as a C constant: the most negative int cannot be written as a
// negated literal of type int.
std::u16string word_text(int32_t w) {
  if (w == INT32_MIN) return u"(-2147483647 - 1)";
  return decimal(w);
}

// A text inside a C comment: "*/" would end it.
std::u16string comment_text(std::u16string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); i++) {
    out += s[i];
    if (s[i] == u'*' && i + 1 < s.size() && s[i + 1] == u'/') out += u'\\';
  }
  return out;
}

std::u16string joined(const std::vector<std::u16string> &items) {
  std::u16string out;
  for (size_t i = 0; i < items.size(); i++) out += (i ? u", " : u"") + items[i];
  return out;
}

// "{n, a, b}" on one line when it is short, else one item a line.
void put_initializer(std::vector<std::u16string> &out, std::u16string head,
                     const std::vector<std::u16string> &items) {
  constexpr size_t width = 100;
  std::u16string one = head + u"{" + joined(items) + u"};";
  // Fewer than two items stay on one line at any length: the loop below starts at item 1 and
  // writes the closing brace with the last item, so a single item would never be closed.
  if (one.size() <= width || items.size() < 2) {
    out.push_back(one);
    return;
  }
  out.push_back(head + u"{" + items[0] + u",");
  for (size_t i = 1; i < items.size(); i++) {
    out.push_back(u"  " + items[i] + (i + 1 < items.size() ? u"," : u"};"));
  }
}

class writer {
public:
  explicit writer(const op_table &t) : t_(t) {}

  std::vector<std::u16string> lines() {
    put(u"/* The operation table of this program, written by prebind: the instances of");
    put(u"   its parameterized modules, their operation lists and param_info records,");
    put(u"   entry-pointer words, own variables and type ids. */");
    put(u"#include <norva/norva.h>");
    put(u"#include <norva/type.h>");
    put(u"#include <norva/glo.h>");
    put_externs();
    put_type_ids();
    put_owns();
    // Has to run before put_strings and put_instances: value_text looks names up with operator[],
    // which would yield an empty name for a content not collected here.
    collect_strings();
    put_strings();
    put_instances();
    put_entries();
    return std::move(out_);
  }

private:
  const op_table &t_;
  std::vector<std::u16string> out_;
  std::map<std::u16string, std::u16string> strings_; // content -> constant name
  // Points at the keys of strings_, in the order first met. Inserting into a std::map does not
  // move its keys, so the pointers stay good while strings_ grows.
  std::vector<const std::u16string *> string_order_;

  void put(std::u16string line) { out_.push_back(std::move(line)); }

  void section(std::u16string_view title) {
    put(u"");
    put(u"/* " + std::u16string(title) + u" */");
  }

  void put_externs() {
    if (t_.externs.empty()) return;
    section(u"Routines the instances call or list.");
    for (const std::string &name : t_.externs) put(u"extern int " + u(name) + u"();");
  }

  void put_type_ids() {
    if (t_.types.empty() && t_.tids.empty()) return;
    section(u"Type ids.");
    for (size_t i = 0; i < t_.types.size(); i++) {
      put(u"/*   " + decimal((long)i + 1) + u" " + comment_text(t_.types[i]) + u" */");
    }
    for (const tid_definition &d : t_.tids) {
      if (!d.array) {
        put(u"int " + u(d.c_name) + u" = " + decimal(d.ids.at(0)) + u";");
        continue;
      }
      std::vector<std::u16string> ids;
      for (int id : d.ids) ids.push_back(decimal(id));
      // Pushed before the size is taken, so a routine without instances gives [1] = {0}.
      if (ids.empty()) ids.push_back(u"0");
      put_initializer(out_, u"int " + u(d.c_name) + u"[" + decimal((long)ids.size()) + u"] = ",
                      ids);
    }
  }

  void put_owns() {
    if (t_.owns.empty()) return;
    section(u"Own variables, one element per instance.");
    for (const own_array &a : t_.owns) {
      put((a.flag ? u"bool " : u"object ") + u(a.c_name) + u"[" + decimal(a.size > 0 ? a.size : 1) +
          u"];");
    }
  }

  void collect_strings() {
    for (const instance &in : t_.instances) {
      for (const value &v : in.vparms) {
        if (v.k != value::kind::string_ || v.chars.empty()) continue;
        auto [at, fresh] = strings_.try_emplace(v.chars);
        if (!fresh) continue;
        // The size already counts the new entry, so names start at sv1: the contents ab, c, ab
        // give sv1, sv2 and no third constant.
        at->second = u"sv" + decimal((long)strings_.size());
        string_order_.push_back(&at->first);
      }
    }
  }

  void put_strings() {
    if (string_order_.empty()) return;
    section(u"String value parameters.");
    for (const std::u16string *s : string_order_) {
      std::vector<std::u16string> codes;
      // Characters go out as numbers, which needs no quoting and no source character set: AB as
      // sv1 becomes STRING_REP(2) sv1 = {2, {65, 66}}.
      for (char16_t c : *s) codes.push_back(decimal(c));
      std::u16string n = decimal((long)s->size());
      put(u"static STRING_REP(" + n + u") " + strings_[*s] + u" = {" + n + u", {" + joined(codes) +
          u"}};");
    }
  }

  std::u16string value_text(const value &v) {
    if (v.k != value::kind::string_) return word_text(v.word);
    if (v.chars.empty()) return u"(object) SLNULL";
    return u"(object) &" + strings_[v.chars];
  }

  static std::u16string parameters(int nargs, bool names) {
    if (nargs == 0) return u"void";
    std::vector<std::u16string> p;
    for (int i = 1; i <= nargs; i++) p.push_back(names ? u"object a" + decimal(i) : u"object");
    return joined(p);
  }

  static std::u16string arguments(int nargs) {
    std::u16string s;
    for (int i = 1; i <= nargs; i++) s += u", a" + decimal(i);
    return s;
  }

  void put_instances() {
    if (t_.instances.empty()) return;
    section(u"Instance entries.");
    for (const instance &in : t_.instances) {
      // The entries are declared before the first body, since an operation list may name an entry
      // that is defined further down.
      put(u"int " + u(in.thunk) + u"(" + parameters(in.nargs, false) + u");");
    }
    for (const instance &in : t_.instances) put_instance(in);
  }

  void put_instance(const instance &in) {
    std::u16string thunk = u(in.thunk);
    std::u16string oplist = u"0";
    put(u"");
    put(u"/* " + comment_text(in.text) + u" */");
    if (in.has_oplist) {
      // The count stands in front and the pointer handed on skips it: for entries f and g the
      // array is {2, f, g}, and the array + 1 has f at index 0 and the count at index -1.
      std::vector<std::u16string> items = {decimal((long)in.oplist.size())};
      for (const std::string &e : in.oplist) items.push_back(u"(object) " + u(e));
      put_initializer(out_, u"static object ol_" + thunk + u"[] = ", items);
      oplist = u"ol_" + thunk + u" + 1";
    }
    std::u16string hidden;
    // Picks the hidden first argument: a routine gets the address of its param_info, a where_op
    // the bare operation list, the other two kinds a number.
    switch (in.k) {
    case instance::kind::routine: {
      std::u16string vparms = u"0";
      if (!in.vparms.empty()) {
        std::vector<std::u16string> items;
        for (const value &v : in.vparms) items.push_back(value_text(v));
        put_initializer(out_, u"static object vp_" + thunk + u"[] = ", items);
        vparms = u"vp_" + thunk;
      }
      put(u"static param_info pi_" + thunk + u" = {" + oplist + u", " + decimal(in.local_own_id) +
          u", " + decimal(in.clus_own_id) + u", " + vparms + u"};");
      hidden = u"&pi_" + thunk;
      break;
    }
    case instance::kind::where_op:
      hidden = oplist;
      break;
    case instance::kind::selector_op:
    case instance::kind::force:
      hidden = decimal(in.hidden);
      break;
    }
    put(u"int " + thunk + u"(" + parameters(in.nargs, true) + u")");
    put(u"{");
    put(u"  return " + u(in.generic) + u"(" + hidden + arguments(in.nargs) + u");");
    put(u"}");
  }

  void put_entries() {
    if (t_.entries.empty()) return;
    section(u"Entry pointers.");
    for (const entry_word &e : t_.entries) {
      put(u"object " + u(e.c_name) + u" = (object) " + u(e.entry) + u";");
    }
  }
};

// A file created for the output; removed unless it was renamed.
class temporary_file {
public:
  explicit temporary_file(const std::string &target) {
    for (int k = 0; k < 100; k++) {
      path_ = target + "." + std::to_string(getpid()) + "-" + std::to_string(k) + ".tmp";
      // O_EXCL makes open fail on a name that exists, so no other file is overwritten; only that
      // failure is worth another k. The descriptor is closed at once because the stream opens the
      // file again by its path.
      int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
      if (fd >= 0) {
        close(fd);
        return;
      }
      if (errno != EEXIST) break;
    }
    path_.clear();
    syserror();
    throw clu::signal::pending();
  }
  ~temporary_file() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  const std::string &path() const { return path_; }
  void renamed() { path_.clear(); }

private:
  std::string path_;
};

} // namespace

std::vector<std::u16string> op_table_lines(const op_table &t) {
  return writer(t).lines();
}

void write_whole_file(const std::string &path, const std::vector<std::u16string> &lines) {
  temporary_file tmp(path);
  object s = clu::call(norva::stream_open_path(tmp.path().c_str(), clu::str("write"), 0));
  try {
    for (const std::u16string &line : lines) clu::check(OFstream_Dputl(s, clu::str(line)));
  } catch (const clu::signal &) {
    // The stream is closed before the temporary's destructor removes the file. The result is
    // dropped so that the first failure is the one reported.
    OFstream_Dclose(s);
    throw;
  }
  // Closing writes what is buffered: its failure is the file's.
  clu::check(OFstream_Dclose(s));
  // Reached only after a good close, so a partly written file never takes the target's name.
  // Target and temporary share a directory, as rename cannot cross file systems.
  if (std::rename(tmp.path().c_str(), path.c_str()) != 0) {
    syserror();
    throw clu::signal::pending();
  }
  tmp.renamed();
}

} // namespace prebind
