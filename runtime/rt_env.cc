// rt_env: the runtime environment of a run (installation root, runtime
// working directory, arguments, program name, version text) and the
// program-level procedures over files and processes.
#include "rt_env.h"
#include "array.h"
#include "date.h"
#include "platform/host.h"
#include "stream.h"

#include <gc.h>

#include <cerrno>
#include <cstring>

using namespace norva;

// A record {root, wd, root_host}; root and wd each a oneof: tag 1 none,
// tag 2 a file name.  root_host is the root's host path when the root came
// from NORVAROOT or the configured default, else empty (see rt_env.h).
struct norva_rt_env_s {
  int size; // 4
  oneof root;
  oneof wd;
  string root_host;
};

using rt_env = norva_rt_env_s *;

namespace {

constexpr int tag_none = 1, tag_file_name = 2;

oneof make_oneof(int tag, object value) {
  oneof o = (oneof)gc_alloc(sizeof(struct oneof_rep_s));
  o->tag = tag;
  o->value = value;
  return o;
}

oneof none() {
  return make_oneof(tag_none, 0);
}
oneof some(file_name fn) {
  return make_oneof(tag_file_name, word(fn));
}
file_name value_of(oneof o) {
  return o->tag == tag_file_name ? ptr<file_name_rep>(o->value) : nullptr;
}

rt_env make_env() {
  rt_env env = (rt_env)gc_alloc(sizeof(norva_rt_env_s));
  env->size = 4;
  env->root = none();
  env->wd = none();
  env->root_host = SLNULL;
  return env;
}

// The single environment: the module's own variable, made on first use.
rt_env the_env;

rt_env one() {
  if (!the_env) the_env = make_env();
  return the_env;
}

// fn taken as a directory, or SIG failure for a name that cannot be one.
int as_directory(file_name fn, file_name *out) {
  if (AFfile__name__as__directory(fn) != RET) return SIG;
  *out = ptr<file_name_rep>(retval_area[0]);
  return RET;
}

// The root's text as a host path, when it is written as one: no drive and
// no '\'.  A text with either is the DOS form of a name, mapped to the host
// by the DOS rules like every file name; for it the result is empty.
// Trailing '/' are dropped (but "/" is kept), and an empty text is ".", so
// that "/entry" can be appended.
string host_text_of_root(string dir) {
  int n = dir->size;
  bool dos_form = n >= 2 && dir->chars[1] == ':' &&
                  ((dir->chars[0] | 32) >= 'a' && (dir->chars[0] | 32) <= 'z');
  for (int i = 0; i < n; i++) {
    if (dir->chars[i] == '\\') dos_form = true;
  }
  if (dos_form) return SLNULL;
  while (n > 1 && dir->chars[n - 1] == '/') n--;
  if (n == 0) return str_ascii(".");
  return n == dir->size ? dir : str_sub(dir, 0, n);
}

int system_root(rt_env env, file_name *out) {
  file_name root = value_of(env->root);
  if (!root) {
    const char *text = host::get_env("NORVAROOT");
    string dir = text ? str_from_cs(text) : str_from_cs(host::default_root());
    root = fn_create(dir, SLNULL, SLNULL);
    if (!root) return fail("unhandled exception: bad_format in rt_env$get_system_root_directory");
    env->root = some(root);
    env->root_host = host_text_of_root(dir);
  }
  *out = root;
  return RET;
}

int system_error(int err) {
  errno = err;
  return syserror();
}

struct entry_names_state {
  string *names; // collected, `count` of `capacity` slots used
  int count, capacity;
  int next;
};

bool is_separator(unsigned c) {
  return c == ' ' || c == '\t' || c == ',';
}

} // namespace

namespace norva {

file_name rt_working_directory() {
  return value_of(one()->wd);
}

void rt_set_working_directory(file_name fn) {
  rt_env env = one();
  if (!fn) {
    env->wd = none();
  } else {
    file_name dir;
    env->wd = as_directory(fn, &dir) == RET ? some(dir) : none();
  }
}

int rt_system_root(file_name *out) {
  return system_root(one(), out);
}

int rt_system_root_host(string *out) {
  rt_env env = one();
  file_name root;
  if (system_root(env, &root) != RET) return SIG;
  *out = env->root_host;
  return RET;
}

} // namespace norva

extern "C" {

// ---- the rt_env cluster ----

int OFrt__env_Dcreate(void) {
  return ret(make_env());
}
int OFrt__env_Done(void) {
  return ret(one());
}
int OFrt__env_Dget__system__version(void) {
  return ret(str_ascii("1.99.2"));
}

int OFrt__env_Dget__system__root__directory(rt_env env) {
  file_name root;
  if (system_root(env, &root) != RET) return SIG;
  return ret(root);
}

int OFrt__env_Dset__system__root__directory(rt_env env, file_name fn) {
  file_name dir;
  if (as_directory(fn, &dir) != RET) return SIG;
  env->root = some(dir);
  env->root_host = SLNULL;
  return RET;
}

int OFrt__env_Dget__working__directory(rt_env env) {
  file_name wd = value_of(env->wd);
  return wd ? ret(wd) : signal(SLUNDEFINED);
}

int OFrt__env_Dset__working__directory(rt_env env, file_name fn) {
  file_name dir;
  if (as_directory(fn, &dir) != RET) return SIG;
  env->wd = some(dir);
  return RET;
}

int OFrt__env_Dunset__working__directory(rt_env env) {
  env->wd = none();
  return RET;
}

int OFrt__env_Dget__argument__vector(void) {
  int n = gargc > 1 ? gargc - 1 : 0;
  sequence_rep *q = OFsequence_D__alloc(n);
  for (int i = 0; i < n; i++) q->elts[i] = word(str_from_cs(gargv[i + 1]));
  return ret(q);
}

int OFrt__env_Dget__program__name(void) {
  return ret(gargc > 0 && gargv[0] ? str_from_cs(gargv[0]) : SLNULL);
}

// ---- program-level procedures ----

int AFprogram__arguments(void) {
  return OFrt__env_Dget__argument__vector();
}
int AFprogram__name(void) {
  return OFrt__env_Dget__program__name();
}

int AF__cleanup__(void) {
  return OFstream_D__close__all();
}

// Closes every stream, so that its buffered output is written, and ends
// the program with status 0; with status 1 when output could not be
// written at the end (the reason goes to the error output).
int AFquit__(void) {
  return AF__external__exit(streams_finish());
}

// Every open stream's buffered output is written first, so that the user
// sees what the program wrote before the interpreter takes the terminal.
int AF__stop(void) {
  flush_open_streams();
  return AF__external__suspend();
}

int AFfile__exists(file_name fn) {
  char *path;
  if (fn_host_path(fn, &path) != RET) return SIG;
  host::file_status st;
  int err = host::stat_path(path, st);
  if (err == 0) return ret_bool(true);
  if (err == ENOENT || err == ENOTDIR) return ret_bool(false);
  return system_error(err);
}

int AFfile__date(file_name fn, object access) {
  char *path;
  if (fn_host_path(fn, &path) != RET) return SIG;
  host::file_status st;
  if (host::stat_path(path, st) != 0) return syserror();
  date d;
  if (date_at(access ? st.atime : st.mtime, &d) != RET) return SIG;
  return ret(d);
}

int AFrename__file(file_name from, file_name to) {
  char *a, *b;
  if (fn_host_path(from, &a) != RET || fn_host_path(to, &b) != RET) return SIG;
  return host::rename_path(a, b) == 0 ? RET : syserror();
}

int AFdelete__file(file_name fn) {
  char *path;
  if (fn_host_path(fn, &path) != RET) return SIG;
  int err = host::unlink_path(path);
  if (err == 0 || err == ENOENT) return RET;
  return system_error(err);
}

// Every name is read and the directory closed before the first yield, so
// the caller may change the directory while it iterates.  An error while
// reading is not_possible, never an early end.
int AFdirectory__entry__names(int init, object **sp, file_name dir) {
  entry_names_state *st;
  if (init) {
    st = (entry_names_state *)gc_alloc(sizeof(entry_names_state));
    st->names = nullptr;
    st->count = st->capacity = st->next = 0;
    *sp = (object *)st;
    char *path;
    if (fn_host_path(dir, &path) != RET) return SIG;
    host::directory *d;
    if (host::open_directory(path, d) != 0) return syserror();
    for (;;) {
      std::string name;
      int rc = host::read_directory(d, name);
      if (rc < 0) break;
      if (rc > 0) {
        host::close_directory(d);
        return system_error(rc);
      }
      if (st->count == st->capacity) {
        int capacity = st->capacity ? 2 * st->capacity : 32;
        string *names = (string *)gc_alloc(sizeof(string) * (uint64_t)capacity);
        if (st->count) memcpy(names, st->names, sizeof(string) * (size_t)st->count);
        st->names = names;
        st->capacity = capacity;
      }
      st->names[st->count++] = str_from_cs(name.c_str());
    }
    host::close_directory(d);
  } else {
    st = (entry_names_state *)*sp;
  }
  if (st->next >= st->count) return RET;
  retval_area[0] = word(st->names[st->next++]);
  return YIELD;
}

int AFparse__line(string s) {
  int count = 0;
  for (int i = 0; i < s->size; i++) {
    if (!is_separator(s->chars[i]) && (i == 0 || is_separator(s->chars[i - 1]))) count++;
  }
  array_rep *words = OFarray_D__alloc(1, count);
  int k = 0;
  for (int i = 0; i < s->size;) {
    if (is_separator(s->chars[i])) {
      i++;
      continue;
    }
    int j = i;
    while (j < s->size && !is_separator(s->chars[j])) j++;
    string w = str_alloc(j - i);
    memcpy(w->chars, s->chars + i, 2 * (size_t)(j - i));
    words->low_elt[k++] = word(w);
    i = j;
  }
  return ret(words);
}

} // extern "C"

namespace norva {

int file_modified_time(file_name fn, int64_t *seconds, int32_t *nanoseconds) {
  char *path;
  if (fn_host_path(fn, &path) != RET) return SIG;
  host::file_status st;
  if (host::stat_path(path, st) != 0) return syserror();
  *seconds = st.mtime;
  *nanoseconds = st.mtime_nsec;
  return RET;
}

void flush_open_streams() {
  object *state = nullptr;
  int rc = OFstream_D__open__streams(1, &state);
  while (rc == YIELD) {
    OFstream_Dflush(retval_area[0]);
    rc = OFstream_D__open__streams(0, &state);
  }
  gc_free(state);
}

} // namespace norva
