// The stream cluster: making streams (files, terminals, strings, the three
// primary streams), the list of open streams, queries, buffering and coding
// settings, repositioning and closing.  Reading and writing are in
// stream_io.cc.
#include "stream.h"
#include "date.h"
#include "file_name.h"
#include "platform/host.h"
#include "pstream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

using namespace norva;

namespace {

// ---- module state ----------------------------------------------------------------

bool initialised;
// The open streams: slot k (from 1) is element k-1; a closed stream's slot
// holds null and is reused.  Collected memory reached from this static.
stream_rep **streamlist;
// list_count covers the slots used so far, freed ones included, and never goes down; list_capacity
// is the allocated length. Slots from list_count up to the capacity are null.
int list_count, list_capacity;
// Set once by owninit. Input and output are one record when descriptors 0 and 1 are the same
// terminal. A close does not clear these pointers, so asking for a primary stream afterwards gives
// the closed one.
stream_rep *primary_input_stream, *primary_output_stream, *error_output_stream;

void owninit();

// Returns a slot number counted from 1, with its element null until the caller stores a stream
// there. The lowest freed slot is taken first; the list grows only when none is free and the
// capacity is used up, from 16 to 32 to 64 and so on.
int take_slot() {
  for (int i = 0; i < list_count; i++) {
    if (!streamlist[i]) return i + 1;
  }
  if (list_count == list_capacity) {
    int cap = list_capacity ? 2 * list_capacity : 16;
    stream_rep **grown = (stream_rep **)gc_alloc(sizeof(stream_rep *) * (uint64_t)cap);
    for (int i = 0; i < list_count; i++) grown[i] = streamlist[i];
    for (int i = list_count; i < cap; i++) grown[i] = nullptr;
    streamlist = grown;
    list_capacity = cap;
  }
  streamlist[list_count++] = nullptr;
  return list_count;
}

// A new open stream of the given kind in the first free slot (`_cons`).
stream_rep *cons(object name, int kind) {
  // Makes sure the primary streams take the first slots before any other stream is listed. owninit
  // comes back here through the make_ functions, and its flag, already set by then, stops the
  // recursion.
  owninit();
  stream_rep *s = (stream_rep *)gc_alloc(sizeof(stream_rep));
  s->slot = take_slot();
  s->name = name;
  s->kind = kind;
  s->input = s->output = nullptr;
  s->line = 1;
  s->input_buffered = s->output_buffered = true;
  s->at_line_start = true;
  // -1 means that no character is held back; reset and close return to this value.
  s->lookahead = -1;
  s->prompt = SLNULL;
  s->text = SLNULL;
  // Positions in a string input's text count from 1, as line numbers do.
  s->position = 1;
  s->chars = nullptr;
  s->count = s->capacity = 0;
  // The stream is listed only once its fields are filled in, so a walk over the list meets either
  // null or a complete record.
  streamlist[s->slot - 1] = s;
  return s;
}

// The name is a file name or 0; with 0, get_name signals not_possible.
stream_rep *make_read_file(ja_file *f, object name) {
  stream_rep *s = cons(name, STREAM_READ_FILE);
  s->input = f;
  return s;
}

stream_rep *make_write_file(ja_file *f, object name) {
  stream_rep *s = cons(name, STREAM_WRITE_FILE);
  s->output = f;
  return s;
}

// A terminal holds two records, one for each direction, and close_stream closes both.
stream_rep *make_terminal(ja_file *in, ja_file *out, object name) {
  stream_rep *s = cons(name, STREAM_TERMINAL);
  s->input = in;
  s->output = out;
  return s;
}

// A terminal's device name as a file name; none when the host gives no
// name or the name is no valid file name.
object device_name(const std::string &device) {
  if (device.empty()) return 0;
  return word(fn_parse(str_from_cs(device.c_str())));
}

struct terminal_info {
  bool is_tty = false;
  std::string name; // empty when the host gives none
  int64_t device = 0;
};

// For a descriptor that is no terminal the name stays empty and the device 0. The device number is
// a fallback for a terminal whose name cannot be found.
terminal_info terminal_of(int fd) {
  terminal_info t;
  t.is_tty = isatty(fd);
  if (!t.is_tty) return t;
  // ttyname reuses its buffer: copy at once.
  if (const char *n = ttyname(fd)) t.name = n;
  host::file_status st;
  if (host::stat_descriptor(fd, st) == 0) t.device = st.rdev;
  return t;
}

// Names decide as soon as either side has one, so a named and an unnamed terminal count as
// different. Device numbers are compared only when both names are missing, and 0 means unknown,
// which matches nothing.
bool same_terminal(const terminal_info &a, const terminal_info &b) {
  if (!a.is_tty || !b.is_tty) return false;
  if (!a.name.empty() || !b.name.empty()) return a.name == b.name;
  return a.device == b.device && a.device != 0;
}

// A second record on a terminal's device, or null.
ja_file *open_other_half(const terminal_info &t, const char *mode) {
  return t.name.empty() ? nullptr : ja_fopen(t.name.c_str(), mode);
}

// The module's initialisation: the list of open streams and the three
// primary streams.
void owninit() {
  if (initialised) return;
  // Set before any stream is made, because cons calls owninit again; set later, the calls would
  // never end.
  initialised = true;
  ja_file *in = ja_stdio(0), *out = ja_stdio(1), *err = ja_stdio(2);
  terminal_info tin = terminal_of(0), tout = terminal_of(1), terr = terminal_of(2);
  // One shared terminal gives one stream, so closing the primary input then closes the primary
  // output too.
  if (same_terminal(tin, tout)) {
    primary_input_stream = primary_output_stream = make_terminal(in, out, device_name(tin.name));
  } else {
    // Here the two descriptors are not one terminal, for instance when output is redirected to a
    // file. A side that is still a terminal gets its missing direction by opening the device
    // again; if that fails, it becomes a plain one-way stream.
    ja_file *half = tin.is_tty ? open_other_half(tin, "wb") : nullptr;
    primary_input_stream =
        half ? make_terminal(in, half, device_name(tin.name)) : make_read_file(in, 0);
    half = tout.is_tty ? open_other_half(tout, "rb") : nullptr;
    primary_output_stream =
        half ? make_terminal(half, out, device_name(tout.name)) : make_write_file(out, 0);
  }
  // The error output is a stream of its own even on the terminal the others use, so streams_finish
  // can close the others first and still report on it.
  ja_file *half = terr.is_tty ? open_other_half(terr, "rb") : nullptr;
  error_output_stream =
      half ? make_terminal(half, err, device_name(terr.name)) : make_write_file(err, 0);
}

// A closed stream keeps its old slot number, and the slot may since belong to another stream. The
// comparison with s keeps that newer stream in the list.
void release_slot(stream_rep *s) {
  if (s->slot >= 1 && s->slot <= list_count && streamlist[s->slot - 1] == s) {
    streamlist[s->slot - 1] = nullptr;
  }
}

// Closes a stream.  The stream becomes closed and leaves its slot even when
// a final flush fails (the layer has released its records by then): the
// failure is then signalled with the reason.
int close_stream(stream_rep *s) {
  int r = 0, err = 0;
  switch (s->kind) {
  // Closing twice is harmless: the second call returns here and touches no record.
  case STREAM_CLOSED:
    return RET;
  case STREAM_READ_FILE:
    r = ja_fclose(s->input);
    // errno is saved at once, since the work that follows may change it before the failure is
    // signalled.
    err = errno;
    break;
  case STREAM_WRITE_FILE:
    r = ja_fclose(s->output);
    err = errno;
    break;
  case STREAM_TERMINAL:
    // Both halves, whatever the first gives: neither may stay in use.
    r = ja_fclose(s->input);
    err = errno;
    // The first failure is the one reported: the output's error counts only when the input closed
    // without one.
    if (ja_fclose(s->output) < 0 && r == 0) {
      r = -1;
      err = errno;
    }
    break;
  // String streams have no record to close; they only lose their text or buffer below.
  default:
    break;
  }
  // The changed kind makes input_half and output_half give null from now on, so later operations
  // refuse the stream instead of using a released record. The name is kept, and get_name still
  // answers.
  s->kind = STREAM_CLOSED;
  s->input = s->output = nullptr;
  s->lookahead = -1;
  s->text = SLNULL;
  s->chars = nullptr;
  s->count = s->capacity = 0;
  release_slot(s);
  if (r < 0) {
    errno = err;
    return syserror();
  }
  return RET;
}

// ---- coding-system names ---------------------------------------------------------

struct coding {
  int system = -1; // -1: unset
  // The final characters of the ISO-2022-JP escape sequences: 'B' for ASCII or 'J' for JIS X 0201
  // in the single set, '@' or 'B' for the 1978 or 1983 JIS X 0208 in the double set. Both stay 0
  // for the other systems in parsecode.
  unsigned short single_set = 0, double_set = 0;
};

std::u16string text_of(string s) {
  return std::u16string(s->chars, s->chars + s->size);
}

string string_of(const std::u16string &t) {
  if (t.empty()) return SLNULL;
  string s = str_alloc((int64_t)t.size());
  memcpy(s->chars, t.data(), 2 * t.size());
  return s;
}

// Removes spaces anywhere in the name, not just at its ends, so the parsers need not allow for
// them around brackets and commas. Tabs and other white space stay, and make the name unknown.
std::u16string cutblank(const std::u16string &name) {
  std::u16string out;
  for (char16_t c : name) {
    if (c != u' ') out += c;
  }
  return out;
}

// Gives at least one part, even for empty text, and keeps empty parts: "a//b" gives "a", "" and
// "b", and "a/" gives "a" and "". parsecode_old relies on both.
std::vector<std::u16string> split(const std::u16string &text, char16_t at) {
  std::vector<std::u16string> parts;
  size_t from = 0;
  for (;;) {
    size_t k = text.find(at, from);
    parts.push_back(text.substr(from, k == std::u16string::npos ? k : k - from));
    if (k == std::u16string::npos) return parts;
    from = k + 1;
  }
}

// The words of a name: "first[second,third,...]" or a single word; false
// when a "[" is not closed by a final "]".
bool splitcode(const std::u16string &name, std::vector<std::u16string> &words) {
  size_t open = name.find(u'[');
  if (open == std::u16string::npos) {
    words = {name};
    return true;
  }
  if (name.back() != u']' || name.size() < open + 2) return false;
  words = {name.substr(0, open)};
  // For "iso-2022-jp[ascii,jisx0208-1983]" the bracket is at 11 and the size is 32, so 19
  // characters from 12 on are split, giving three words in all.
  for (auto &w : split(name.substr(open + 1, name.size() - open - 2), u',')) words.push_back(w);
  return true;
}

// Words must match exactly, in lower case. On false c may be partly filled in, which does no harm
// because parsecode_old starts by overwriting it.
bool parsecode(const std::u16string &name, coding &c) {
  std::vector<std::u16string> words;
  if (!splitcode(name, words)) return false;
  if (words.size() == 1) {
    const std::u16string &w = words[0];
    if (w == u"noconv")
      c.system = JA_NOCONV;
    else if (w == u"euc-japan")
      c.system = JA_EUCJP;
    else if (w == u"sjis" || w == u"default")
      c.system = JA_SJIS;
    else if (w == u"autoconv")
      c.system = JA_AUTOCONV;
    else if (w == u"iso-2022-jp")
      c = {JA_ISO2022JP, 'B', 'B'};
    else
      return false;
    return true;
  }
  // Only iso-2022-jp takes a bracket, and it must name both sets, the single one first;
  // "sjis[ascii]" is refused.
  if (words.size() != 3 || words[0] != u"iso-2022-jp") return false;
  c.system = JA_ISO2022JP;
  if (words[1] == u"ascii")
    c.single_set = 'B';
  else if (words[1] == u"jisx0201")
    c.single_set = 'J';
  else
    return false;
  if (words[2] == u"jisx0208-1978")
    c.double_set = '@';
  else if (words[2] == u"jisx0208-1983")
    c.double_set = 'B';
  else
    return false;
  return true;
}

// The old form: pieces separated by "/".
bool parsecode_old(const std::u16string &name, coding &c) {
  // Both sets start as 'B', so a name that gives only one of them leaves the other at ASCII or the
  // 1983 set.
  c = {-1, 'B', 'B'};
  std::vector<std::u16string> pieces = split(name, u'/');
  // One trailing "/" is allowed; split never returns an empty list, so back() has an element. Any
  // other empty piece, as in "jis//ascii", refuses the name.
  if (pieces.back().empty()) pieces.pop_back();
  for (const std::u16string &p : pieces) {
    if (p.empty()) return false;
    if (p == u"jis" || p == u"jisx0208" || p == u"jisx0208-1983") {
      c.system = JA_ISO2022JP;
      c.double_set = 'B';
    } else if (p == u"jisx0208-1978") {
      c.system = JA_ISO2022JP;
      c.double_set = '@';
    } else if (p == u"ujis") {
      c.system = JA_EUCJP;
    } else if (p == u"sjis") {
      c.system = JA_SJIS;
    } else if (p == u"ascii" || p == u"jisx0201") {
      c.single_set = p == u"ascii" ? 'B' : 'J';
      // A single set alone means no conversion, but it does not replace a system named earlier,
      // and a later piece can still replace noconv. "jisx0201/jisx0208-1978" first gives noconv
      // with 'J', then ISO-2022-JP with 'J' and '@'.
      if (c.system < 0) c.system = JA_NOCONV;
    } else if (p == u"auto") {
      c.system = JA_AUTOCONV;
    } else {
      return false;
    }
  }
  return true; // no pieces: the system stays unset, which the layer refuses
}

// Writes the names parsecode reads, so a result can be given back to a set operation. ISO-2022-JP
// is written with its sets: 'B' and 'B' give "iso-2022-jp[ascii,jisx0208-1983]".
std::u16string unparsecode(const ja_csys &c) {
  switch (c.system) {
  case JA_NOCONV:
    return u"noconv";
  case JA_EUCJP:
    return u"euc-japan";
  case JA_SJIS:
    return u"sjis";
  case JA_AUTOCONV:
    return u"autoconv";
  case JA_ISO2022JP: {
    const char16_t *single = c.single_set == 'B'   ? u"ascii"
                             : c.single_set == 'J' ? u"jisx0201"
                                                   : nullptr;
    const char16_t *dbl = c.double_set == '@'   ? u"jisx0208-1978"
                          : c.double_set == 'B' ? u"jisx0208-1983"
                                                : nullptr;
    // A set with no name here leaves the bare system name, which parsecode reads as the default
    // pair.
    if (!single || !dbl) return u"iso-2022-jp";
    return std::u16string(u"iso-2022-jp[") + single + u"," + dbl + u"]";
  }
  default:
    return u"";
  }
}

int set_code_of(ja_file *f, string name) {
  // A null record means that the stream's kind lacks this direction or that it is closed; the
  // callers pass on what the half functions give without a test of their own.
  if (!f) return not_possible("cannot set code on this stream");
  std::u16string text = cutblank(text_of(name));
  coding c;
  // The old form is tried only when the new one refuses the name, so a word known to both, such as
  // "sjis", is read by parsecode.
  if (!parsecode(text, c) && !parsecode_old(text, c)) return not_possible("bad coding system");
  ja_csys csys = {c.system, c.single_set, c.double_set};
  if (ja_setcsys(f, &csys) < 0) return not_possible("bad coding system");
  return RET;
}

int get_code_of(ja_file *f) {
  if (!f) return not_possible("cannot get code from this stream");
  ja_csys csys;
  ja_getcsys(f, &csys);
  return ret(string_of(unparsecode(csys)));
}

// Null for string streams and closed ones as well as for files open the other way; many operations
// below use this as their test of the kind.
ja_file *input_half(stream_rep *s) {
  return s->kind == STREAM_READ_FILE || s->kind == STREAM_TERMINAL ? s->input : nullptr;
}

ja_file *output_half(stream_rep *s) {
  return s->kind == STREAM_WRITE_FILE || s->kind == STREAM_TERMINAL ? s->output : nullptr;
}

// For a terminal this is the input half, so set_code and get_code leave its output alone;
// set_output_code and get_output_code reach that.
ja_file *code_file(stream_rep *s) {
  return s->kind == STREAM_WRITE_FILE ? s->output : input_half(s);
}

// ---- the rest --------------------------------------------------------------------

struct open_streams_state {
  int next; // index of the next slot to look at
};

int noimpl(const char *name) {
  return fail(str_cat({str_ascii("stream$"), str_ascii(name), str_ascii(": not implemented")}));
}

} // namespace

namespace norva {

int stream_cannot_read() {
  return not_possible("cannot read from this stream");
}
int stream_cannot_write() {
  return not_possible("cannot write to this stream");
}

int stream_open_path(const char *path, string mode, object name) {
  const char *c_mode = str_equal(mode, str_ascii("read"))     ? "rb"
                       : str_equal(mode, str_ascii("write"))  ? "wb"
                       : str_equal(mode, str_ascii("append")) ? "ab"
                                                              : nullptr;
  // An unknown mode is refused before the path is opened, so a bad call cannot create or empty a
  // file.
  if (!c_mode) return not_possible("bad access mode");
  ja_file *f = ja_fopen(path, c_mode);
  if (!f) return syserror();
  // Only an open descriptor can tell whether the path is a terminal, hence the trial open. A
  // terminal becomes readable and writable whatever mode was asked for.
  if (isatty(fileno(f->file))) {
    // A terminal device: a pair of records, one each way.
    ja_fclose(f);
    ja_file *in = ja_fopen(path, "rb");
    if (!in) return syserror();
    ja_file *out = ja_fopen(path, "wb");
    if (!out) {
      // Closing the input half may change errno, and the reason to signal is that of the failed
      // open.
      int err = errno;
      ja_fclose(in);
      errno = err;
      return syserror();
    }
    return ret(make_terminal(in, out, name));
  }
  return ret(c_mode[0] == 'r' ? make_read_file(f, name) : make_write_file(f, name));
}

// Returns the exit status: 1 when output may have been lost, else 0. The error output is closed
// last so that the first failure can be written to it.
int streams_finish() {
  if (!initialised) return 0;
  string reason = nullptr;
  for (int i = 0; i < list_count; i++) {
    stream_rep *s = streamlist[i];
    if (!s || s == error_output_stream) continue;
    // Must be read before the close, which changes the kind. A failure to close a stream that only
    // reads does not count.
    bool writes = s->kind == STREAM_WRITE_FILE || s->kind == STREAM_TERMINAL;
    // The reason is taken from the signal's argument at once, before another close can signal;
    // later failures leave it as it is.
    if (close_stream(s) == SIG && writes && !reason) reason = as_string(sigarg_area[0]);
  }
  int status = reason ? 1 : 0;
  stream_rep *e = error_output_stream;
  // The program may have closed the error output itself; the reason then goes unprinted, but the
  // status is still 1.
  if (e->kind != STREAM_CLOSED) {
    if (reason) OFstream_Dputl(word(e), reason);
    if (close_stream(e) == SIG) status = 1;
  }
  return status;
}

} // namespace norva

extern "C" {

// ---- creation --------------------------------------------------------------------

int OFstream_Dopen(object fn, string mode) {
  char *path;
  // A file name with no host path is signalled as fn_host_path reports it, before anything is
  // opened.
  if (fn_host_path(ptr<file_name_rep>(fn), &path) == SIG) return SIG;
  return stream_open_path(path, mode, fn);
}

int OFstream_Dprimary__input(void) {
  owninit();
  return ret(primary_input_stream);
}

int OFstream_Dprimary__output(void) {
  owninit();
  return ret(primary_output_stream);
}

int OFstream_Derror__output(void) {
  owninit();
  return ret(error_output_stream);
}

// The stream refers to the caller's string without copying it, and reading starts at position 1,
// set by cons.
int OFstream_Dcreate__input(string text) {
  stream_rep *s = cons(0, STREAM_STRING_INPUT);
  s->text = text;
  return ret(s);
}

int OFstream_Dcreate__output(void) {
  return ret(cons(0, STREAM_STRING_OUTPUT));
}

// Copies what has been written so far into a new string and leaves the buffer alone, so writing
// can go on and a later reset does not affect the result. After a close the kind no longer matches
// and this signals.
int OFstream_Dget__contents(object sw) {
  stream_rep *s = stream_of(sw);
  if (s->kind != STREAM_STRING_OUTPUT) return not_possible("not a string output stream");
  if (s->count == 0) return ret(SLNULL);
  string t = str_alloc(s->count);
  memcpy(t->chars, s->chars, 2 * (size_t)s->count);
  return ret(t);
}

// ---- queries ---------------------------------------------------------------------

int OFstream_Dcan__read(object s) {
  return ret_bool(stream_can_read(stream_of(s)));
}
int OFstream_Dcan__write(object s) {
  return ret_bool(stream_can_write(stream_of(s)));
}
int OFstream_Dis__closed(object s) {
  return ret_bool(stream_of(s)->kind == STREAM_CLOSED);
}
int OFstream_Dis__terminal(object s) {
  return ret_bool(stream_of(s)->kind == STREAM_TERMINAL);
}

int OFstream_Dget__name(object sw) {
  stream_rep *s = stream_of(sw);
  if (!s->name) return not_possible("no name for this stream");
  return ret(s->name);
}

int OFstream_Dget__lineno(object sw) {
  stream_rep *s = stream_of(sw);
  if (!stream_can_read(s)) return not_possible("no line numbers");
  return ret(s->line);
}

int OFstream_Dset__lineno(object, object) {
  return RET;
}

// Terminals report a fixed width of 80; the device is not asked. Other streams, closed ones
// included, signal no_limit.
int OFstream_Dget__line__length(object s) {
  return stream_of(s)->kind == STREAM_TERMINAL ? ret(80) : signal(SLNO_LIMIT);
}

int OFstream_Dget__page__length(object s) {
  return stream_of(s)->kind == STREAM_TERMINAL ? ret(24) : signal(SLNO_LIMIT);
}

int OFstream_Dget__date(object sw) {
  stream_rep *s = stream_of(sw);
  ja_file *f = s->kind == STREAM_READ_FILE    ? s->input
               : s->kind == STREAM_WRITE_FILE ? s->output
                                              : nullptr;
  if (!f) return not_possible("cannot get date");
  host::file_status st;
  // Asks about the open descriptor, not the name, so the answer is for the file in use even if its
  // name now leads elsewhere.
  if (host::stat_descriptor(fileno(f->file), st) != 0) return syserror();
  host::broken_time tm;
  if (host::local_time(st.mtime, tm) != 0) return syserror();
  // The host counts months from 0 and years from 1900, so mon 0 becomes 1 and year 100 becomes
  // 2000. A leap second, 60, is cut to 59.
  date d =
      date_make(tm.mday, tm.mon + 1, tm.year + 1900, tm.hour, tm.min, tm.sec > 59 ? 59 : tm.sec);
  if (!d) {
    // As an unhandled bad_format of date$create.
    signal(SLBAD_FORMAT);
    out_handler(SLNULL);
    return SIG;
  }
  return ret(d);
}

int OFstream_Dset__date(object, object) {
  return not_possible("cannot set date");
}

int OFstream_Dget__prompt(object sw) {
  stream_rep *s = stream_of(sw);
  return ret(s->kind == STREAM_TERMINAL ? s->prompt : SLNULL);
}

// On a stream that is not a terminal the prompt is dropped without a signal, and get_prompt gives
// the empty string there.
int OFstream_Dset__prompt(object sw, string p) {
  stream_rep *s = stream_of(sw);
  if (s->kind == STREAM_TERMINAL) s->prompt = p;
  return RET;
}

int OFstream_Dget__input__buffered(object sw) {
  stream_rep *s = stream_of(sw);
  return ret_bool(input_half(s) && s->input_buffered);
}

int OFstream_Dget__output__buffered(object sw) {
  stream_rep *s = stream_of(sw);
  if (s->kind == STREAM_STRING_OUTPUT) return ret_bool(true);
  // The half is tested too, because cons sets the flag for every kind of stream.
  return ret_bool(output_half(s) && s->output_buffered);
}

int OFstream_Dget__eof__flag(object sw) {
  return ret_bool(input_half(stream_of(sw)) != nullptr);
}

int OFstream_Ddisplay(object sw) {
  if (!output_half(stream_of(sw))) return stream_cannot_write();
  return ret_bool(false);
}

// ---- buffering and flags ---------------------------------------------------------

int OFstream_Dset__output__buffered(object sw, object b) {
  stream_rep *s = stream_of(sw);
  ja_file *f = output_half(s);
  if (!f) {
    if (s->kind == STREAM_STRING_OUTPUT) return not_possible("output is always buffered");
    return stream_cannot_write();
  }
  bool on = b != 0;
  // Asking for the present state returns before the record is flushed or its mode set again.
  if (on == s->output_buffered) return RET;
  // Pending output goes out before buffering is turned off; if that fails, the flag still says
  // buffered.
  if (!on && ja_fflush(f) < 0) return syserror();
  s->output_buffered = on;
  // Mode 2 turns buffering off; with it on, a terminal gets 1 and a file 0.
  int mode = !on ? 2 : s->kind == STREAM_TERMINAL ? 1 : 0;
  return ja_setvbuf(f, nullptr, mode) != 0 ? syserror() : RET;
}

int OFstream_Dset__input__buffered(object sw, object b) {
  stream_rep *s = stream_of(sw);
  ja_file *f = input_half(s);
  if (!f) {
    if (s->kind == STREAM_STRING_INPUT) return not_possible("input is always buffered");
    return stream_cannot_read();
  }
  bool on = b != 0;
  if (on == s->input_buffered) return RET;
  s->input_buffered = on;
  int mode = !on ? 2 : s->kind == STREAM_TERMINAL ? 1 : 0;
  return ja_setvbuf(f, nullptr, mode) != 0 ? syserror() : RET;
}

// Stores nothing: it accepts the value that suits the kind of stream and signals for the other. A
// terminal accepts both.
int OFstream_Dset__eof__flag(object sw, object b) {
  switch (stream_of(sw)->kind) {
  case STREAM_READ_FILE:
  case STREAM_STRING_INPUT:
  case STREAM_CLOSED:
    return b ? RET : not_possible("cannot disable eof on this stream");
  case STREAM_WRITE_FILE:
  case STREAM_STRING_OUTPUT:
    return b ? not_possible("cannot enable eof on this stream") : RET;
  default:
    return RET;
  }
}

// ---- coding systems --------------------------------------------------------------

int OFstream_Dset__input__code(object s, string name) {
  return set_code_of(input_half(stream_of(s)), name);
}
int OFstream_Dset__output__code(object s, string name) {
  return set_code_of(output_half(stream_of(s)), name);
}
int OFstream_Dset__code(object s, string name) {
  return set_code_of(code_file(stream_of(s)), name);
}
int OFstream_Dget__input__code(object s) {
  return get_code_of(input_half(stream_of(s)));
}
int OFstream_Dget__output__code(object s) {
  return get_code_of(output_half(stream_of(s)));
}
int OFstream_Dget__code(object s) {
  return get_code_of(code_file(stream_of(s)));
}

// ---- repositioning and closing ---------------------------------------------------

int OFstream_Dreset(object sw) {
  stream_rep *s = stream_of(sw);
  switch (s->kind) {
  case STREAM_READ_FILE:
    if (ja_fseek(s->input, 0, SEEK_SET) < 0) return syserror();
    ja_clearerr(s->input);
    // A character held back from before the seek would otherwise be read ahead of the first one of
    // the file.
    s->lookahead = -1;
    s->line = 1;
    return RET;
  case STREAM_WRITE_FILE:
    if (ja_fseek(s->output, 0, SEEK_SET) < 0) return syserror();
    ja_clearerr(s->output);
    return RET;
  case STREAM_TERMINAL:
    // A terminal cannot be rewound; only the end-of-file and error marks of both halves are
    // cleared, so reading can go on after an end of file.
    ja_clearerr(s->input);
    ja_clearerr(s->output);
    return RET;
  case STREAM_STRING_INPUT:
    s->position = 1;
    s->line = 1;
    return RET;
  case STREAM_STRING_OUTPUT:
    // Only the count goes back to 0; the buffer and its capacity stay for the next output.
    s->count = 0;
    return RET;
  default:
    return RET;
  }
}

int OFstream_Dclose(object s) {
  return close_stream(stream_of(s));
}

// Closes as close does, but a failure is not signalled.
int OFstream_Dabort(object s) {
  close_stream(stream_of(s));
  return RET;
}

int OFstream_D__close__all(void) {
  // Returns without making the primary streams just to close them. Otherwise they are closed with
  // the rest, the error output included, and failures are ignored.
  if (!initialised) return RET;
  for (int i = 0; i < list_count; i++) {
    if (streamlist[i]) close_stream(streamlist[i]);
  }
  return RET;
}

int OFstream_D__open__streams(int init, object **sp) {
  open_streams_state *st;
  if (init) {
    // The state holds only an index, no pointer the collector must follow, so an atomic block will
    // do.
    st = (open_streams_state *)gc_alloc_atomic(sizeof *st);
    st->next = 0;
    *sp = (object *)st;
  } else {
    st = (open_streams_state *)*sp;
  }
  // The list is read afresh on each resumption, so the loop body may open and close streams: freed
  // slots are skipped, and a new stream is met only if its slot lies ahead.
  while (st->next < list_count) {
    stream_rep *s = streamlist[st->next++];
    if (s) {
      retval_area[0] = word(s);
      return YIELD;
    }
  }
  return RET;
}

// ---- identity and the operations that are not implemented ------------------------

int OFstream_Dequal(object s1, object s2) {
  return ret_bool(s1 == s2);
}
int OFstream_Dsimilar(object s1, object s2) {
  return ret_bool(s1 == s2);
}
// A stream is shared, mutable state, so a copy is the same stream, in keeping with equal and
// similar comparing identity.
int OFstream_Dcopy(object s) {
  return ret(s);
}

int OFstream_Dputzero(object, ...) {
  return noimpl("putzero");
}
int OFstream_Dgetbuf(object, ...) {
  return noimpl("getbuf");
}
int OFstream_Dadd__script(object, ...) {
  return noimpl("add_script");
}
int OFstream_Drem__script(object, ...) {
  return noimpl("rem_script");
}
int OFstream_Dunscript(object, ...) {
  return noimpl("unscript");
}
int OFstream_Dmodify__display(object, ...) {
  return noimpl("modify_display");
}
int OFstream_Dget__rescan(object, ...) {
  return noimpl("get_rescan");
}
int OFstream_Dset__rescan(object, ...) {
  return noimpl("set_rescan");
}
int OFstream_D__reset(object, ...) {
  return noimpl("_reset");
}

int OFstream_Dprint(object, object ps) {
  return ps_text(pstream_of(ps), "(stream)") == SIG ? SIG : RET;
}

} // extern "C"
