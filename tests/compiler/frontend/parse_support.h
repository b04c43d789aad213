// parse_support.h: sources parsed to their end as the compile pipeline
// parses them, for the tests of the parser: the messages, the dumps of the
// definitions (parse_dump.h) and what the parse left in the central record.
#pragma once

#include "lexer_support.h"

#include "cmpvar.h"
#include "parse_dump.h"
#include "stuffs.h"

#include <string>

namespace frontend_test {

// Text of 16-bit codes in UTF-8, for comparisons and failure messages.
inline std::string utf8(const std::u16string &s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xE0 | (c >> 12));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

struct parse_result {
  std::string messages; // everything written on the message stream
  std::string dump;     // the lines and dumps of the definitions
  compiler::parse_summary summary;
  std::u16string id_string;    // the central record's, after the parse
  bool input_restored = false; // the record's input is the source again
};

// Parses a source stream to its end, with a central record whose input is
// the source (in force only during the parse); closes the stream.
inline parse_result parse_stream(object source) {
  library_ce library;
  ::stuffs record;
  record.ce = &library.c;
  ::stuffs *before = cmpvar::stuffs();
  cmpvar::set_stuffs(&record);
  object messages = clu::call(OFstream_Dcreate__output());
  object trees = clu::call(OFstream_Dcreate__output());
  record.input.set(source);
  parse_result r;
  {
    compiler::p_env env(library.c, source, messages);
    record.penv = &env;
    r.summary = compiler::dump_parse(env, trees, true);
    record.penv = nullptr;
  }
  r.messages = utf8(clu::text(clu::call(OFstream_Dget__contents(messages))));
  r.dump = utf8(clu::text(clu::call(OFstream_Dget__contents(trees))));
  r.id_string = record.id_string;
  r.input_restored = record.input.get() == source;
  cmpvar::set_stuffs(before);
  // Open streams are listed until closed, and so kept.
  OFstream_Dclose(source);
  OFstream_Dclose(messages);
  OFstream_Dclose(trees);
  return r;
}

// The same for the file at path.
inline parse_result parse_file(const std::string &path) {
  return parse_stream(open_file(path, u"read"));
}

// The same for a source text on a stream of its own, without a name.
inline parse_result parse_string(const std::string &source) {
  return parse_stream(clu::call(OFstream_Dcreate__input(clu::str(u16(source)))));
}

// The same for a source text on a file of its own.
inline parse_result parse_source(const std::string &source) {
  norva_test::TempDir dir;
  std::string path = dir.path("source.clu");
  norva_test::write_bytes(path, source);
  return parse_file(path);
}

} // namespace frontend_test
