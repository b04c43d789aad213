// int unparse and parse against std::to_chars / std::from_chars on the same
// million ints of every magnitude, through the CLU entry points (which
// also make or read a runtime string).
#include "bench.h"
#include "int.h"

#include <gc.h>

#include <charconv>
#include <random>
#include <string>

int main() {
  GC_INIT();
  bench::quiet_collector();
  const int count = 1000000;
  std::vector<int32_t> values(count);
  std::mt19937 rng(99);
  for (int32_t &v : values) v = (int32_t)rng() >> (rng() % 32);
  char buf[32];

  auto to_chars = [&] {
    for (int32_t v : values) bench::keep(std::to_chars(buf, buf + sizeof buf, v).ptr);
  };
  // Unparse first, while the collected heap holds nothing else: the million
  // strings that parse reads would otherwise be marked at every collection
  // that unparse's garbage causes.
  bench::times unparse = bench::compare(
      [&] {
        for (int32_t v : values) bench::keep(OFint_Dunparse(v));
      },
      to_chars);
  bench::row("int$unparse x 1M", unparse, "std::to_chars", 2.0);

  std::vector<std::string> texts(count);
  string *strings = (string *)GC_malloc(sizeof(string) * count); // scanned: holds strings
  for (int i = 0; i < count; i++) {
    texts[i] = std::to_string(values[i]);
    strings[i] = norva::str_ascii(texts[i].c_str());
  }
  auto from_chars = [&] {
    for (const std::string &t : texts) {
      int32_t v;
      std::from_chars(t.data(), t.data() + t.size(), v);
      bench::keep(v);
    }
  };
  bench::times parse = bench::compare(
      [&] {
        for (int i = 0; i < count; i++) bench::keep(OFint_Dparse(strings[i]));
      },
      from_chars);
  bench::row("int$parse x 1M", parse, "std::from_chars", 2.0);

  // The digits alone, into a buffer: what is left is the string.
  bench::times format = bench::compare(
      [&] {
        for (int32_t v : values) bench::keep(norva::int_format(v, buf));
      },
      to_chars);
  bench::note("int$unparse: its digits into a buffer alone take %.2f ms (%.2fx std::to_chars)",
              format.ours * 1e3, format.ours / format.reference);
  return 0;
}
