// file_name: directory, name and suffix of a file name, and the procedures
// around it: parsing and printing, normalisation by the host profile,
// absolute names, lexical simplification of "." and "..", home directories
// ("~", "~user", "~CLU"), the runtime working directory, and the one road
// from a file name to a host path.
#include "file_name.h"
#include "platform/host.h"
#include "rt_env.h"
#include "istream.h"
#include "pstream.h"

#include <cerrno>
#include <cstring>

using namespace norva;
using norva::host::dos_profile;

namespace {

// ---- text helpers -----------------------------------------------------------

STRING_REP(1) lit_dot = {1, {'.'}};
STRING_REP(2) lit_dotdot = {2, {'.', '.'}};
STRING_REP(1) lit_slash = {1, {'/'}};
STRING_REP(1) lit_backslash = {1, {'\\'}};
STRING_REP(4) lit_clu_entry = {4, {'~', 'C', 'L', 'U'}};
STRING_REP(3) lit_clu = {3, {'C', 'L', 'U'}};
STRING_REP(6) lit_output = {6, {'o', 'u', 't', 'p', 'u', 't'}};
STRING_REP(3) lit_nul = {3, {'n', 'u', 'l'}};
STRING_REP(9) lit_dev_null = {9, {'/', 'd', 'e', 'v', '/', 'n', 'u', 'l', 'l'}};

string dot() {
  return (string)&lit_dot;
}
string dotdot() {
  return (string)&lit_dotdot;
}
string delim_string() {
  return dos_profile() ? (string)&lit_backslash : (string)&lit_slash;
}

bool is_delim(unsigned c) {
  return c == '/' || (c == '\\' && dos_profile());
}
unsigned short delim() {
  return dos_profile() ? '\\' : '/';
}
bool is_ascii_letter(unsigned c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Characters from..from+count-1 (0-based); the string itself when whole.
string sub(string s, int from, int count) {
  return from == 0 && count == s->size && count > 0 ? s : str_sub(s, from, count);
}
string rest_from(string s, int from) {
  return sub(s, from, s->size - from);
}

bool holds(string s, unsigned c) {
  for (int i = 0; i < s->size; i++) {
    if (s->chars[i] == c) return true;
  }
  return false;
}

bool holds_delim(string s) {
  for (int i = 0; i < s->size; i++) {
    if (is_delim(s->chars[i])) return true;
  }
  return false;
}

int last_index(string s, unsigned c) {
  for (int i = s->size - 1; i >= 0; i--) {
    if (s->chars[i] == c) return i;
  }
  return -1;
}

int last_delim(string s) {
  for (int i = s->size - 1; i >= 0; i--) {
    if (is_delim(s->chars[i])) return i;
  }
  return -1;
}

// ASCII upper case folded; the string itself when nothing changes.
string lower(string s) {
  int i = 0;
  while (i < s->size && !(s->chars[i] >= 'A' && s->chars[i] <= 'Z')) i++;
  if (i == s->size) return s;
  string t = str_alloc(s->size);
  for (int k = 0; k < s->size; k++) {
    unsigned short c = s->chars[k];
    t->chars[k] = c >= 'A' && c <= 'Z' ? (unsigned short)(c + 32) : c;
  }
  return t;
}

bool starts_with_tilde(string s) {
  return s->size > 0 && s->chars[0] == '~';
}

// ---- drives ---------------------------------------------------------------------

bool with_drive(string s) {
  return dos_profile() && s->size >= 2 && is_ascii_letter(s->chars[0]) && s->chars[1] == ':';
}

struct drive_split {
  string drive, rest;
};

drive_split clip_drive(string s) {
  if (!with_drive(s)) return {SLNULL, s};
  unsigned short letter = s->chars[0];
  if (letter >= 'A' && letter <= 'Z') letter = (unsigned short)(letter + 32);
  string drive = s;
  if (s->size != 2 || letter != s->chars[0]) {
    drive = str_alloc(2);
    drive->chars[0] = letter;
    drive->chars[1] = ':';
  }
  return {drive, rest_from(s, 2)};
}

string drive_of(string dir) {
  return with_drive(dir) ? sub(dir, 0, 2) : SLNULL;
}
string proper_of(string dir) {
  return with_drive(dir) ? rest_from(dir, 2) : dir;
}

bool atomic(string s) {
  switch (s->size) {
  case 0:
    return true;
  case 1:
    return is_delim(s->chars[0]);
  case 2:
    return with_drive(s);
  case 3:
    return with_drive(s) && is_delim(s->chars[2]);
  default:
    return false;
  }
}

// ---- entries -------------------------------------------------------------------

// Splits at the last ".", unless it is first or last or next to another
// ".": so "." and ".." and names that begin or end with a dot stay whole.
void split_entry(string e, string *name, string *suffix) {
  int n = e->size, p = last_index(e, '.');
  if (p <= 0 || p == n - 1 || e->chars[p - 1] == '.' || e->chars[p + 1] == '.') {
    *name = e;
    *suffix = SLNULL;
    return;
  }
  *name = sub(e, 0, p);
  *suffix = rest_from(e, p + 1);
}

// Whether the text of an entry splits back into the same name and suffix:
// the suffix (which holds no dot) follows the last dot, which the split
// takes only when it is neither first nor last nor next to another dot.
bool splits_back(string name, string suffix) {
  if (suffix->size == 0) {
    int p = last_index(name, '.');
    int n = name->size;
    return p <= 0 || p == n - 1 || name->chars[p - 1] == '.' || name->chars[p + 1] == '.';
  }
  return name->size > 0 && name->chars[name->size - 1] != '.';
}

// The normalised entry, or false for bad_format.  Under the posix profile
// every entry is kept as written, but only when its text splits back into
// the same parts: the name a.b with no suffix, or the name a. with the
// suffix c, would unparse to a text that parses to another name.
bool check_entry(string *name, string *suffix) {
  if ((*suffix)->size == 0 && (str_equal(*name, dot()) || str_equal(*name, dotdot()))) return true;
  if (!dos_profile()) return splits_back(*name, *suffix);
  if (holds(*name, '.') || holds(*name, ':') || holds(*suffix, ':')) return false;
  if ((*name)->size > 8) *name = sub(*name, 0, 8);
  if ((*suffix)->size > 3) *suffix = sub(*suffix, 0, 3);
  if ((*suffix)->size == 0 && str_equal(*name, (string)&lit_clu_entry)) return true;
  *name = lower(*name);
  *suffix = lower(*suffix);
  return true;
}

string join_entry(string name, string suffix) {
  if (suffix->size == 0) return name;
  return str_cat({name, dot(), suffix});
}

// The normalised directory string, or null for bad_format: the drive split
// off, trailing delimiters dropped, each entry normalised, empty entries
// dropped, the entries joined by the written delimiter.
string check_dir(string s) {
  drive_split parts = clip_drive(s);
  string rest = parts.rest;
  int n = rest->size;
  while (n > 1 && is_delim(rest->chars[n - 1])) n--;
  // At most one entry per character, plus the last one.
  string *entries = (string *)gc_alloc(sizeof(string) * ((uint64_t)n + 1));
  int count = 0;
  bool rooted = n > 0 && is_delim(rest->chars[0]);
  int i = rooted ? 1 : 0;
  if (rooted) entries[count++] = delim_string();
  for (;;) {
    int j = i;
    while (j < n && !is_delim(rest->chars[j])) j++;
    if (j > i) {
      string name, suffix;
      split_entry(sub(rest, i, j - i), &name, &suffix);
      if (!check_entry(&name, &suffix)) return nullptr;
      entries[count++] = join_entry(name, suffix);
    }
    if (j >= n) break;
    i = j + 1;
  }
  string joined;
  if (count == 0) {
    joined = SLNULL;
  } else if (count == 1) {
    joined = entries[0];
  } else {
    int64_t size = 0;
    for (int k = 0; k < count; k++) size += entries[k]->size + 1;
    joined = str_alloc(size);
    joined->size = 0;
    // A rooted path starts with its first delimiter, the root entry itself.
    if (!rooted) OFstring_D__concat(joined, entries[0]);
    for (int k = 1; k < count; k++) {
      OFstring_D__concat(joined, delim_string());
      OFstring_D__concat(joined, entries[k]);
    }
  }
  return parts.drive->size ? str_cat({parts.drive, joined}) : joined;
}

file_name make(string dir, string name, string suffix) {
  file_name fn = (file_name)gc_alloc(sizeof(file_name_rep));
  fn->size = 4;
  fn->dir = dir;
  fn->name = name;
  fn->suffix = suffix;
  return fn;
}

file_name empty_name() {
  return make(SLNULL, SLNULL, SLNULL);
}

// The signal of an operation whose own steps refused a value that they
// made themselves: not one of its signals, so it becomes failure.
int unhandled_bad_format() {
  return fail("unhandled exception: bad_format");
}
int ret_fn(file_name fn) {
  return fn ? ret(fn) : unhandled_bad_format();
}

// ---- the procedures' cores ------------------------------------------------------

string nondirectory(file_name fn) {
  if (fn->name->size == 0) return SLNULL;
  return join_entry(fn->name, fn->suffix);
}

file_name directory_file_name(file_name fn) {
  if (fn->name->size != 0) return fn;
  return fn_parse(fn->dir);
}

file_name as_directory(file_name fn) {
  if (fn->name->size == 0) return fn;
  return fn_create(fn_unparse(fn), SLNULL, SLNULL);
}

bool is_absolute(file_name fn) {
  string proper = proper_of(fn->dir);
  return (proper->size > 0 && is_delim(proper->chars[0])) || starts_with_tilde(fn->dir);
}

file_name apply_directory(file_name fn, file_name dir) {
  if (is_absolute(fn)) return fn;
  string fn_drive = drive_of(fn->dir), dir_drive = drive_of(dir->dir), drive;
  if (fn_drive->size) {
    if (dir_drive->size && !str_equal(fn_drive, dir_drive)) return fn;
    drive = fn_drive;
  } else {
    drive = dir_drive;
  }
  file_name base = as_directory(dir);
  if (!base) return nullptr;
  string path = proper_of(base->dir);
  string own = proper_of(fn->dir);
  if (own->size) path = path->size ? str_cat({path, delim_string(), own}) : own;
  return fn_create(str_cat({drive, path}), fn->name, fn->suffix);
}

file_name simplify(file_name fn) {
  string d = fn->dir;
  if (!atomic(d)) {
    file_name parent = fn_parse(d);
    if (!parent) return nullptr;
    parent = simplify(parent);
    if (!parent) return nullptr;
    d = fn_unparse(parent);
  }
  string e = nondirectory(fn);
  if (str_equal(e, dot())) return fn_parse(d);
  if (str_equal(e, dotdot()) && d->size) {
    file_name p = fn_parse(d);
    if (!p) return nullptr;
    if (!atomic(d) && str_equal(nondirectory(p), dotdot())) return fn;
    return fn_parse(p->dir);
  }
  if (str_equal(d, fn->dir)) return fn;
  return fn_create(d, fn->name, fn->suffix);
}

file_name working_directory_name() {
  file_name wd = rt_working_directory();
  return wd ? wd : empty_name();
}

// The home directory of a user as a file name with only a directory: "" is
// HOME, "CLU" the installation root, anyone else the password entry's.
int home_directory(string user, file_name *out) {
  string text;
  if (user->size == 0) {
    const char *home = host::get_env("HOME");
    if (!home) return signal(SLNOT_FOUND);
    text = str_from_cs(home);
  } else if (str_equal(user, (string)&lit_clu)) {
    file_name root;
    if (rt_system_root(&root) != RET) return SIG;
    text = root->dir;
  } else {
    char *cs = str_to_host(user);
    host::user_entry entry;
    if (!cs || host::find_user(cs, entry) != 0) return signal(SLNOT_FOUND);
    text = str_from_cs(entry.dir.c_str());
  }
  file_name h = fn_create(text, SLNULL, SLNULL);
  if (!h) return signal(SLNOT_FOUND);
  *out = h;
  return RET;
}

// RET with *out = fn expanded, or fn itself when the user has no home; SIG
// only for a failure of the installation root.
int expand_home(file_name fn, file_name *out) {
  string d = fn->dir;
  *out = fn;
  if (starts_with_tilde(d)) {
    int j = 1;
    while (j < d->size && !is_delim(d->chars[j])) j++;
    file_name h;
    if (home_directory(sub(d, 1, j - 1), &h) != RET) {
      return str_equal(signame, SLNOT_FOUND) ? RET : SIG;
    }
    string rest = j < d->size ? rest_from(d, j + 1) : SLNULL;
    file_name relative = fn_create(rest, fn->name, fn->suffix);
    file_name applied = relative ? apply_directory(relative, h) : nullptr;
    if (applied) *out = applied;
    return RET;
  }
  if (d->size == 0 && starts_with_tilde(fn->name)) {
    file_name h;
    if (home_directory(rest_from(fn_unparse(fn), 1), &h) != RET) {
      return str_equal(signame, SLNOT_FOUND) ? RET : SIG;
    }
    file_name home = directory_file_name(h);
    if (home) *out = home;
  }
  return RET;
}

int current_directory(string drive, string *out) {
  int number;
  if (drive->size == 0) {
    number = 0;
  } else if (with_drive(drive) && drive->size == 2) {
    number = (drive->chars[0] | 32) - 'a' + 1;
  } else {
    return signal(SLBAD_FORMAT);
  }
  return rt_current_directory(number, out);
}

int absolutize(file_name fn, file_name *out) {
  string cwd;
  if (current_directory(drive_of(fn->dir), &cwd) != RET) {
    out_handler(SLNULL);
    return SIG;
  }
  file_name dir = fn_create(cwd, SLNULL, SLNULL);
  if (!dir) return unhandled_bad_format();
  *out = apply_directory(fn, dir);
  return *out ? RET : unhandled_bad_format();
}

int fill_directory(file_name fn, file_name *out) {
  file_name applied = apply_directory(fn, working_directory_name());
  if (!applied) return unhandled_bad_format();
  file_name expanded;
  if (expand_home(applied, &expanded) != RET) return SIG;
  return absolutize(expanded, out);
}

file_name fill_suffix(file_name fn, string suffix) {
  if (fn->suffix->size == 0 && suffix->size != 0) {
    file_name filled = fn_create(fn->dir, fn->name, suffix);
    if (filled) return filled;
  }
  return fn;
}

// The host form of a DOS path: the drive dropped, '\' turned into '/'.
string dos_to_host(string path) {
  string proper = proper_of(path);
  if (!holds(proper, '\\')) return proper;
  string t = str_alloc(proper->size);
  for (int i = 0; i < proper->size; i++) {
    t->chars[i] = proper->chars[i] == '\\' ? '/' : proper->chars[i];
  }
  return t;
}

// Under the dos profile the root's file name has its entries cut to 8.3 and
// folded to lower case, so "~CLU\..." expanded through it may name no host
// file: a name under "~CLU" is mapped through the root's host text instead.
// RET with the host path in *out, or an empty *out when fn is not under
// "~CLU" or the root has no host text; SIG as the root's failure.
int host_path_under_root(file_name fn, string *out) {
  *out = SLNULL;
  string u = fn_unparse(fn);
  string clu = (string)&lit_clu_entry;
  if (u->size < clu->size || memcmp(u->chars, clu->chars, 2 * (size_t)clu->size) != 0) return RET;
  if (u->size > clu->size && u->chars[clu->size] != '\\') return RET;
  string root;
  if (rt_system_root_host(&root) != RET) return SIG;
  if (root->size == 0) return RET;
  if (u->size <= clu->size + 1) {
    *out = root;
  } else {
    *out = str_cat({root, (string)&lit_slash, dos_to_host(rest_from(u, clu->size + 1))});
  }
  return RET;
}

} // namespace

// ---- the C++ core ------------------------------------------------------------------

namespace norva {

file_name fn_create(string dir, string name, string suffix) {
  string d = check_dir(dir);
  if (!d) return nullptr;
  if (holds_delim(name)) return nullptr;
  if (suffix->size != 0 && name->size == 0) return nullptr;
  if (holds_delim(suffix) || holds(suffix, '.')) return nullptr;
  if (!check_entry(&name, &suffix)) return nullptr;
  return make(d, name, suffix);
}

file_name fn_parse(string s) {
  drive_split parts = clip_drive(s);
  string rest = parts.rest, dir, entry;
  int p = last_delim(rest);
  if (p < 0) {
    dir = SLNULL;
    entry = rest;
  } else if (p == 0) {
    dir = delim_string();
    entry = rest_from(rest, 1);
  } else {
    dir = sub(rest, 0, p);
    entry = rest_from(rest, p + 1);
  }
  if (parts.drive->size) dir = str_cat({parts.drive, dir});
  string name, suffix;
  split_entry(entry, &name, &suffix);
  return fn_create(dir, name, suffix);
}

string fn_unparse(file_name fn) {
  string sep = atomic(fn->dir) ? SLNULL : delim_string();
  if (fn->name->size == 0) return str_cat({fn->dir, sep});
  if (fn->suffix->size == 0) return str_cat({fn->dir, sep, fn->name});
  return str_cat({fn->dir, sep, fn->name, dot(), fn->suffix});
}

int fn_host_string(file_name fn, string *out) {
  if (!is_absolute(fn)) {
    fn = apply_directory(fn, working_directory_name());
    if (!fn) return unhandled_bad_format();
  }
  fn = directory_file_name(fn);
  if (!fn) return unhandled_bad_format();
  file_name expanded;
  if (expand_home(fn, &expanded) != RET) return SIG;
  string path = fn_unparse(expanded);
  if (dos_profile()) {
    string rooted = SLNULL;
    if (str_equal(expanded->name, (string)&lit_nul)) {
      path = (string)&lit_dev_null;
    } else if (host_path_under_root(fn, &rooted) != RET) {
      return SIG;
    } else {
      path = rooted->size ? rooted : dos_to_host(path);
    }
  }
  *out = path->size ? path : dot();
  return RET;
}

int fn_host_path(file_name fn, char **out) {
  string path;
  if (fn_host_string(fn, &path) != RET) return SIG;
  char *cs = str_to_host(path);
  if (!cs) return syserror();
  *out = cs;
  return RET;
}

file_name fn_null_device() {
  return dos_profile() ? make(SLNULL, (string)&lit_nul, SLNULL) : fn_parse((string)&lit_dev_null);
}

bool fn_is_path_delimiter(unsigned c) {
  return is_delim(c);
}
unsigned short fn_path_delimiter() {
  return delim();
}
bool fn_is_atomic_directory(string dir) {
  return atomic(dir);
}

} // namespace norva

// ---- entry points ------------------------------------------------------------------

extern "C" {

// ---- the file_name cluster ----

int OFfile__name_Dcreate(string dir, string name, string suffix, string other) {
  if (other->size != 0) return signal(SLBAD_FORMAT);
  file_name fn = fn_create(dir, name, suffix);
  return fn ? ret(fn) : signal(SLBAD_FORMAT);
}

int OFfile__name_Dget__dir(file_name fn) {
  return ret(fn->dir);
}
int OFfile__name_Dget__name(file_name fn) {
  return ret(fn->name);
}
int OFfile__name_Dget__suffix(file_name fn) {
  return ret(fn->suffix);
}
int OFfile__name_Dget__other(file_name) {
  return ret(SLNULL);
}

int OFfile__name_Dparse(string s) {
  file_name fn = fn_parse(s);
  return fn ? ret(fn) : signal(SLBAD_FORMAT);
}

int OFfile__name_Dunparse(file_name fn) {
  return ret(fn_unparse(fn));
}

int OFfile__name_Dmake__output(file_name fn, string suffix) {
  string name = fn->name->size ? fn->name : (string)&lit_output;
  file_name out = fn_create(fn->dir, name, suffix);
  return out ? ret(out) : signal(SLBAD_FORMAT);
}

int OFfile__name_Dmake__temp(string dir, string name, string suffix) {
  file_name out = fn_create(dir, name, suffix);
  return out ? ret(out) : signal(SLBAD_FORMAT);
}

int OFfile__name_Dequal(file_name a, file_name b) {
  return ret_bool(str_equal(a->dir, b->dir) && str_equal(a->name, b->name) &&
                  str_equal(a->suffix, b->suffix));
}
int OFfile__name_Dsimilar(file_name a, file_name b) {
  return OFfile__name_Dequal(a, b);
}
int OFfile__name_Dcopy(file_name fn) {
  return ret(fn);
}

// ---- directory entries and the profile's constants ----

int AFsplit__directory__entry(string e) {
  string name, suffix;
  split_entry(e, &name, &suffix);
  retval_area[0] = word(name);
  retval_area[1] = word(suffix);
  return RET;
}

int AF__check__directory__entry(string name, string suffix) {
  if (!check_entry(&name, &suffix)) return signal(SLBAD_FORMAT);
  retval_area[0] = word(name);
  retval_area[1] = word(suffix);
  return RET;
}

int AF__directory__with__drive(string s) {
  return ret_bool(with_drive(s));
}
int AF__is__atomic__directory(string s) {
  return ret_bool(atomic(s));
}
int AF__is__path__delimiter(object c) {
  return ret_bool(is_delim((unsigned)c));
}
int AF__path__delimiter(void) {
  return ret(delim());
}
int AF__null__device__name(void) {
  return ret(fn_null_device());
}
int AF__dir__ent__size(void) {
  return ret(255);
}

int AF__current__directory(string drive) {
  string out;
  if (current_directory(drive, &out) != RET) return SIG;
  return ret(out);
}

// ---- procedures on file names ----

int AFfile__name__to__string(file_name fn) {
  string out;
  if (fn_host_string(fn, &out) != RET) return SIG;
  return ret(out);
}

int AFfile__name__nondirectory(file_name fn) {
  return ret(nondirectory(fn));
}
int AFdirectory__file__name(file_name fn) {
  return ret_fn(directory_file_name(fn));
}
int AFfile__name__as__directory(file_name fn) {
  return ret_fn(as_directory(fn));
}
int AFfile__name__drive(file_name fn) {
  return ret(drive_of(fn->dir));
}
int AFfile__name__proper__directory(file_name fn) {
  return ret(proper_of(fn->dir));
}
int AFfile__name__is__absolute(file_name fn) {
  return ret_bool(is_absolute(fn));
}

int AFfile__name__apply__directory(file_name fn, file_name dir) {
  return ret_fn(apply_directory(fn, dir));
}

int AFfile__name__absolutize(file_name fn) {
  file_name out;
  if (absolutize(fn, &out) != RET) return SIG;
  return ret(out);
}

int AFfile__name__simplify(file_name fn) {
  return ret_fn(simplify(fn));
}

int AFfile__name__expand__home__directory(file_name fn) {
  file_name out;
  if (expand_home(fn, &out) != RET) return SIG;
  return ret(out);
}

int AFfile__name__fill__directory(file_name fn) {
  file_name out;
  if (fill_directory(fn, &out) != RET) return SIG;
  return ret(out);
}

int AFfile__name__fill__suffix(file_name fn, string suffix) {
  return ret(fill_suffix(fn, suffix));
}

int AFfile__name__fill(file_name fn, string suffix) {
  file_name out;
  if (fill_directory(fn, &out) != RET) return SIG;
  return ret(fill_suffix(out, suffix));
}

int AFhome__directory(string user) {
  file_name out;
  if (home_directory(user, &out) != RET) return SIG;
  return ret(out);
}

int AF__home__dir(string user) {
  file_name out;
  if (home_directory(user, &out) != RET) return SIG;
  return ret(out->dir);
}

int AF__fixup__dir__part(string s) {
  file_name fn = fn_create(s, SLNULL, SLNULL);
  return ret(fn ? fn->dir : s);
}

int AF__fixup__file__name(file_name fn, object lexical) {
  if (!lexical) {
    file_name absolute;
    if (absolutize(fn, &absolute) != RET) return SIG;
    return ret_fn(simplify(absolute));
  }
  if (str_equal(fn->name, dot())) return ret_fn(fn_parse(fn->dir));
  if (str_equal(fn->name, dotdot()) && fn->dir->size) {
    file_name p = fn_parse(fn->dir);
    if (!p) return unhandled_bad_format();
    if (!atomic(fn->dir) && str_equal(nondirectory(p), dotdot())) return ret(fn);
    return ret_fn(fn_parse(p->dir));
  }
  return ret(fn);
}

int AFworking__dir(void) {
  file_name wd = rt_working_directory();
  return ret(wd ? fn_unparse(wd) : SLNULL);
}

int AFset__working__dir(string s) {
  if (s->size == 0) {
    rt_set_working_directory(nullptr);
    return RET;
  }
  file_name fn = fn_create(s, SLNULL, SLNULL);
  if (!fn) return signal(SLBAD_FORMAT);
  file_name wd = rt_working_directory();
  if (wd) {
    fn = apply_directory(fn, wd);
    if (!fn) return unhandled_bad_format();
  }
  rt_set_working_directory(fn);
  return RET;
}

int AFdefault__root__directory(void) {
  return ret(str_from_cs(host::default_root()));
}

// ---- print, encode, decode ----

int OFfile__name_Dprint(file_name fn, object ps) {
  return ps_text(pstream_of(ps), fn_unparse(fn)) == SIG ? SIG : RET;
}
int OFfile__name_Dencode(file_name fn, object ist) {
  return OFstring_Dencode(fn_unparse(fn), ist);
}
// The end of the file and damage found by string$decode pass; a text that
// is no file name is damage too.
int OFfile__name_Ddecode(object ist) {
  if (OFstring_Ddecode(ist) == SIG) return SIG;
  file_name fn = fn_parse(as_string(retval_area[0]));
  return fn ? ret(fn) : not_possible("bad format file name");
}

} // extern "C"
