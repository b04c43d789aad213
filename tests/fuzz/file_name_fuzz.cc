// Fuzz target: file names under the profile of the process (the CTest
// runs it once as it is and once with NORVA_PLATFORM=dos).  The input is up
// to four texts separated by byte 0: a file name, a second file name (a
// directory to apply), a runtime working directory and a value of HOME.
// Bytes are characters; 0xFF and two more bytes make one 16-bit character
// (high byte first), so that any code, 0 included, can occur.
//
// Properties: every file name that parse, create or one of the procedures
// makes keeps the invariants of its profile, and its unparsed text parses
// to the same name field by field (and unparses to the same text again);
// create of its own fields gives it back; file_name_to_string of an
// absolute name that is no home reference is the host form of its
// directory_file_name.
#include "rt.h"
#include "fuzz_support.h"
#include "file_name.h"
#include "platform/host.h"

#include <gc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace norva;

namespace {

bool dos;

std::string show(string s) { return fuzz_support::shown(s); }

[[noreturn]] void finding(const char *what, file_name fn) {
  fprintf(stderr, "file_name_fuzz (%s): %s", dos ? "dos" : "posix", what);
  if (fn)
    fprintf(stderr, ": dir \"%s\" name \"%s\" suffix \"%s\"", show(fn->dir).c_str(),
            show(fn->name).c_str(), show(fn->suffix).c_str());
  fprintf(stderr, "\n");
  abort();
}

bool same(file_name a, file_name b) {
  return str_equal(a->dir, b->dir) && str_equal(a->name, b->name) &&
         str_equal(a->suffix, b->suffix);
}

bool holds(string s, unsigned c) {
  for (int i = 0; i < s->size; i++) {
    if (s->chars[i] == c) return true;
  }
  return false;
}

bool is_delim(unsigned c) { return c == '/' || (dos && c == '\\'); }

bool holds_delim(string s) {
  for (int i = 0; i < s->size; i++) {
    if (is_delim(s->chars[i])) return true;
  }
  return false;
}

bool holds_upper(string s) {
  for (int i = 0; i < s->size; i++) {
    if (s->chars[i] >= 'A' && s->chars[i] <= 'Z') return true;
  }
  return false;
}

bool equals(string s, const char *text) { return str_equal(s, str_ascii(text)); }

bool letter(unsigned c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A normalised dos entry: name and suffix as create keeps them.
bool dos_entry_ok(string name, string suffix) {
  if (suffix->size == 0 && (equals(name, ".") || equals(name, ".."))) return true;
  if (holds(name, '.') || holds(name, ':') || holds(suffix, ':') || holds(suffix, '.')) return false;
  if (name->size > 8 || suffix->size > 3) return false;
  if (suffix->size == 0 && equals(name, "~CLU")) return true;
  return !holds_upper(name) && !holds_upper(suffix);
}

// The invariants of a value that create made.
void check_invariants(file_name fn) {
  string dir = fn->dir, name = fn->name, suffix = fn->suffix;
  if (holds_delim(name) || holds_delim(suffix) || holds(suffix, '.'))
    finding("a delimiter or dot in the name or suffix", fn);
  if (suffix->size && !name->size) finding("a suffix without a name", fn);
  int from = 0;
  if (dos) {
    if (dir->size >= 2 && letter(dir->chars[0]) && dir->chars[1] == ':') {
      if (dir->chars[0] < 'a') finding("a drive letter in upper case", fn);
      from = 2;
    }
    if (holds(dir, '/')) finding("a '/' in a dos directory", fn);
    if (name->size && !dos_entry_ok(name, suffix)) finding("an entry that is not normalised", fn);
  }
  int n = dir->size;
  if (n - from > 1 && is_delim(dir->chars[n - 1])) finding("a directory ending in a delimiter", fn);
  // Each entry: not empty, and under dos normalised.
  int i = from;
  if (i < n && is_delim(dir->chars[i])) i++;
  while (i < n) {
    int j = i;
    while (j < n && !is_delim(dir->chars[j])) j++;
    if (j == i) finding("an empty directory entry", fn);
    if (dos) {
      string e = str_alloc(j - i);
      memcpy(e->chars, dir->chars + i, 2 * (size_t)(j - i));
      if (OFfile__name_Dparse(e) != RET) finding("a directory entry that does not parse", fn);
      file_name ef = ptr<norva_file_name_s>(retval_area[0]);
      if (ef->dir->size || !dos_entry_ok(ef->name, ef->suffix))
        finding("a directory entry that is not normalised", fn);
    }
    i = j + 1;
  }
}

// The round trip of a value made by create: its text parses to the same
// name, create of its own fields gives it back.
void check_value(file_name fn) {
  check_invariants(fn);
  string text = fn_unparse(fn);
  file_name again = fn_parse(text);
  if (!again) finding("the unparsed text does not parse", fn);
  if (!same(again, fn)) finding("the unparsed text parses to another name", fn);
  if (!str_equal(fn_unparse(again), text)) finding("unparse is not stable", fn);
  file_name created = fn_create(fn->dir, fn->name, fn->suffix);
  if (!created || !same(created, fn)) finding("create of the fields gives another name", fn);
}

file_name result_fn() { return ptr<norva_file_name_s>(retval_area[0]); }

// A procedure that returns a file name: RET with a valid value, or a
// signal it may give.
void check_result(int rc, const char *what, bool may_fail) {
  if (rc == RET) {
    check_value(result_fn());
  } else if (!may_fail && !str_equal(signame, SLBAD_FORMAT)) {
    fprintf(stderr, "file_name_fuzz: %s signalled %s\n", what, str_to_cs(signame));
    abort();
  }
}

// The texts of the input, as codes; made into runtime strings only where
// they are used, since the collector does not see into a std::vector.
std::vector<std::u16string> texts(const uint8_t *data, size_t size) {
  std::vector<std::u16string> out(1);
  for (size_t i = 0; i < size; i++) {
    if (data[i] == 0) {
      out.emplace_back();
    } else if (data[i] == 0xFF && i + 2 < size) {
      out.back() += (char16_t)(data[i + 1] << 8 | data[i + 2]);
      i += 2;
    } else {
      out.back() += (char16_t)data[i];
    }
  }
  return out;
}

// The runtime string of text k, or null when the input has fewer texts.
string text_at(const std::vector<std::u16string> &t, size_t k) {
  if (k >= t.size()) return nullptr;
  string s = str_alloc((int64_t)t[k].size());
  if (!t[k].empty()) memcpy(s->chars, t[k].data(), 2 * t[k].size());
  return s;
}

// The host form under dos: the drive dropped, '\' as '/'.
string dos_host(string path) {
  int from = path->size >= 2 && letter(path->chars[0]) && path->chars[1] == ':' ? 2 : 0;
  string t = str_alloc(path->size - from);
  for (int i = from; i < path->size; i++)
    t->chars[i - from] = path->chars[i] == '\\' ? '/' : path->chars[i];
  return t;
}

bool tilde_first(string s) { return s->size && s->chars[0] == '~'; }

bool with_drive(string s) { return dos && s->size >= 2 && letter(s->chars[0]) && s->chars[1] == ':'; }

// file_name_to_string of fn with the runtime working directory wd (null
// when none is set).
void check_host_string(file_name fn, file_name wd) {
  if (AFfile__name__to__string(fn) != RET) {
    // Only the installation root may be refused, and only through "~CLU".
    if (!tilde_first(fn->dir) && !tilde_first(fn->name) && !(wd && tilde_first(wd->dir)))
      finding("file_name_to_string signalled", fn);
    return;
  }
  string path = as_string(retval_area[0]);
  if (path->size == 0) finding("file_name_to_string gave the empty string", fn);
  // A posix host path is a file name's text.
  if (!dos && !equals(path, ".")) {
    file_name p = fn_parse(path);
    if (!p || !str_equal(fn_unparse(p), path)) finding("the host path is no file name's text", fn);
  }
  if (AFfile__name__is__absolute(fn) != RET) abort();
  bool absolute = retval_area[0];
  if (!absolute && wd && !with_drive(fn->dir) && !tilde_first(fn->dir)) {
    // Below an absolute working directory the path is absolute.
    if (AFfile__name__is__absolute(wd) != RET) abort();
    if (retval_area[0] && !tilde_first(wd->dir) && path->chars[0] != '/')
      finding("a relative name below an absolute working directory stays relative", fn);
  }
  if (!absolute || tilde_first(fn->dir)) return;
  if (AFdirectory__file__name(fn) != RET) finding("directory_file_name signalled", fn);
  file_name d = result_fn();
  string expected = fn_unparse(d);
  if (dos) expected = equals(d->name, "nul") ? str_ascii("/dev/null") : dos_host(expected);
  if (expected->size == 0) expected = str_ascii(".");
  if (!str_equal(path, expected)) finding("file_name_to_string of an absolute name", fn);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  gargc = *argc;
  gargv = *argv;
  GC_INIT();
  dos = host::dos_profile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<std::u16string> t = texts(data, size);
  string text = text_at(t, 0), other = text_at(t, 1), wd = text_at(t, 2), home = text_at(t, 3);

  if (home) {
    char *cs = str_to_host(home);
    if (cs) setenv("HOME", cs, 1);
  } else {
    unsetenv("HOME");
  }
  AFset__working__dir(SLNULL);
  file_name wdfn = nullptr;
  if (wd) {
    int rc = AFset__working__dir(wd);
    if (rc != RET && !str_equal(signame, SLBAD_FORMAT)) finding("set_working_dir signalled", nullptr);
    if (AFworking__dir() != RET) abort();
    string now = as_string(retval_area[0]);
    if (rc == RET) {
      file_name w = fn_parse(now);
      if (!w) finding("the working directory does not parse", nullptr);
      check_value(w);
      wdfn = w;
    }
  }

  int rc = OFfile__name_Dparse(text);
  if (rc != RET) {
    if (!str_equal(signame, SLBAD_FORMAT)) finding("parse signalled other than bad_format", nullptr);
    return 0;
  }
  file_name fn = result_fn();
  check_value(fn);
  check_host_string(fn, wdfn);

  check_result(AFdirectory__file__name(fn), "directory_file_name", false);
  check_result(AFfile__name__as__directory(fn), "file_name_as_directory", false);
  check_result(AFfile__name__simplify(fn), "file_name_simplify", false);
  check_result(AFfile__name__expand__home__directory(fn), "file_name_expand_home_directory", true);
  check_result(AF__fixup__file__name(fn, 1), "_fixup_file_name", false);
  check_result(AFfile__name__absolutize(fn), "file_name_absolutize", true);
  check_result(AFfile__name__fill__suffix(fn, other ? other : str_ascii("c")), "fill_suffix", false);
  check_result(OFfile__name_Dmake__output(fn, other ? other : str_ascii("c")), "make_output", false);
  if (other) {
    file_name dir = fn_parse(other);
    if (dir) {
      check_value(dir);
      check_result(AFfile__name__apply__directory(fn, dir), "file_name_apply_directory", false);
      check_result(OFfile__name_Dcreate(fn->dir, dir->name, dir->suffix, SLNULL), "create", false);
    }
  }
  return 0;
}
