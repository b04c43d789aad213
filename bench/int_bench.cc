// int unparse and parse against std::to_chars / std::from_chars on the same
// million ints of every magnitude: the core into a buffer, and the CLU
// entry points (which also make or read a runtime string).
#include "bench.h"
#include "int.h"

#include <gc.h>

#include <charconv>
#include <random>
#include <string>

int main() {
  GC_INIT();
  const int count = 1000000;
  std::vector<int32_t> values(count);
  std::mt19937 rng(99);
  for (int32_t &v : values) v = (int32_t)rng() >> (rng() % 32);
  std::vector<std::string> texts(count);
  string *strings = (string *)GC_malloc(sizeof(string) * count); // scanned: holds strings
  for (int i = 0; i < count; i++) {
    texts[i] = std::to_string(values[i]);
    strings[i] = norva::str_ascii(texts[i].c_str());
  }
  char buf[32];

  double format = bench::median_seconds([&] {
    for (int32_t v : values) bench::keep(norva::int_format(v, buf));
  });
  double to_chars = bench::median_seconds([&] {
    for (int32_t v : values) bench::keep(std::to_chars(buf, buf + sizeof buf, v).ptr);
  });
  double unparse = bench::median_seconds([&] {
    for (int32_t v : values) bench::keep(OFint_Dunparse(v));
  });
  double parse_core = bench::median_seconds([&] {
    for (const std::string &t : texts) bench::keep(norva::int_parse(std::string_view(t)).value);
  });
  double parse_entry = bench::median_seconds([&] {
    for (int i = 0; i < count; i++) bench::keep(OFint_Dparse(strings[i]));
  });
  double from_chars = bench::median_seconds([&] {
    for (const std::string &t : texts) {
      int32_t v;
      std::from_chars(t.data(), t.data() + t.size(), v);
      bench::keep(v);
    }
  });

  bench::row("int format core (1M ints, to buffer)", format, to_chars, "std::to_chars", 2.0);
  bench::row("int$unparse (1M ints, CLU string)", unparse, to_chars, "std::to_chars", 2.0);
  bench::row("int parse core (1M texts)", parse_core, from_chars, "std::from_chars", 2.0);
  bench::row("int$parse (1M CLU strings)", parse_entry, from_chars, "std::from_chars", 2.0);
  return 0;
}
