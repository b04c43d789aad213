// Entry of the unit tests: the collector is started before any test runs,
// as the runtime's own main does for a program.
#include <gc.h>
#include <gtest/gtest.h>

#include <norva/glo.h>

int main(int argc, char **argv) {
  gargc = argc;
  gargv = argv;
  GC_INIT();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
