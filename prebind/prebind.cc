/*
 * Drives a run: the arguments name files, each file's lines are added to one program, and the
 * table built from all of them is written out. The text is complete before the output is opened,
 * so bad input leaves the old table alone. A not_possible from reading or writing becomes
 * bad_input; other signals pass through.
 */
#include "prebind.h"

#include "clu_call.h"
#include "instances.h"
#include "op_table_file.h"
#include "source_file.h"

namespace prebind {

namespace {

// The not_possible of a file as one line.
[[noreturn]] void file_fault(std::u16string_view doing, std::u16string_view file,
                             const clu::signal &s) {
  throw bad_input{
      message(std::u16string(doing) + u" " + std::u16string(file) + u": " + s.message())};
}

} // namespace

std::vector<std::u16string> get_argv() {
  sequence_rep *q = clu::call_ptr<sequence_rep>(AFprogram__arguments());
  std::vector<std::u16string> args;
  for (int i = 0; i < q->size; i++) args.push_back(clu::text(q->elts[i]));
  return args;
}

void run(const std::vector<std::u16string> &args) {
  size_t first = 0;
  // Taken only as the first argument; a later -g is an unknown option.
  if (!args.empty() && args[0] == u"-g") first = 1;
  program p;
  for (size_t i = first; i < args.size(); i++) {
    const std::u16string &file = args[i];
    // A lone - counts as a file name.
    if (file.size() > 1 && file[0] == u'-') {
      throw bad_input{message(u"unknown option " + file + u" (usage: prebind [-g] FILE...)")};
    }
    file_lines lines;
    try {
      lines = read_source_file(file);
    } catch (const clu::signal &s) {
      if (!s.is(u"not_possible")) throw;
      file_fault(u"cannot read", file, s);
    }
    p.add_file(file, lines);
  }
  std::vector<std::u16string> text = op_table_lines(build_op_table(p));
  try {
    write_whole_file(OUTPUT_FILE, text);
  } catch (const clu::signal &s) {
    if (!s.is(u"not_possible")) throw;
    file_fault(u"cannot write", u"op-table.c", s);
  }
}

} // namespace prebind
