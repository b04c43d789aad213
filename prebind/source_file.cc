/*
 * Feeds the lines of a file, from a stream or from a text, to a line_scanner. The scanner collects
 * information lines while the head lasts and string constants afterwards, and both readers stop as
 * soon as it wants no more, which spares reading a file without information lines to the end.
 */
#include "source_file.h"

#include "c_literal.h"
#include "clu_call.h"
#include "info_line.h"
#include "stream.h"

#include <cerrno>

namespace prebind {

void line_scanner::add(std::u16string line) {
  number_++;
  if (in_head_ && !line.starts_with(u"/*")) in_head_ = false;
  if (in_head_) {
    if (is_info_line(line)) lines_.info.push_back({number_, std::move(line)});
    return;
  }
  std::u16string name = string_constant_name(line);
  // emplace keeps the first line when a name comes twice.
  if (!name.empty()) lines_.constants.emplace(name, numbered_line{number_, std::move(line)});
}

namespace {

// Closes the stream on every way out; a failure to close a file that was
// only read changes nothing prebind wrote.
struct open_stream {
  object s;
  ~open_stream() { OFstream_Dclose(s); }
};

} // namespace

file_lines read_source_file(std::u16string_view path) {
  char *host = norva::str_to_host(clu::str(path));
  if (!host) {
    syserror();
    throw clu::signal::pending();
  }
  object s = clu::call(norva::stream_open_path(host, clu::str("read"), 0));
  open_stream guard{s};
  line_scanner scanner;
  while (scanner.wants_more()) {
    int rc = OFstream_Dgetl(s);
    if (rc == SIG) {
      clu::signal e = clu::signal::pending();
      // The end of the file arrives as a signal too; the others are failures.
      if (e.is(u"end_of_file")) break;
      throw e;
    }
    scanner.add(clu::text(retval_area[0]));
  }
  return scanner.take();
}

file_lines scan_text(std::u16string_view text) {
  line_scanner scanner;
  size_t at = 0;
  while (at < text.size() && scanner.wants_more()) {
    size_t end = text.find(u'\n', at);
    // A last line without LF still counts, and a final LF adds no empty line.
    if (end == std::u16string_view::npos) end = text.size();
    scanner.add(std::u16string(text.substr(at, end - at)));
    at = end + 1;
  }
  return scanner.take();
}

} // namespace prebind
