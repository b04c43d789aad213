/*
 * Runs the link driver once: the arguments become a user, the user gives the primary target, and
 * the target is made with a logger on the primary output. Signals carry normal early ends as well
 * as failures, so the catches sort them by name.
 */
#include "norbind.h"

#include "target.h"
#include "user.h"

namespace linker {

using clu::signal;

std::vector<std::u16string> get_argv() {
  sequence_rep *q = clu::call_ptr<sequence_rep>(AFprogram__arguments());
  std::vector<std::u16string> args;
  for (int i = 0; i < q->size; i++) args.push_back(clu::text(q->elts[i]));
  return args;
}

void norbind(const std::vector<std::u16string> &args) {
  object out = primary_output();
  user u;
  try {
    u = user::create(args);
  } catch (const signal &s) {
    if (s.is(u"usage_only")) {
      user::put_usage(out);
      return;
    }
    if (s.is(u"version_only")) {
      try {
        user::put_norbind_version(out);
      } catch (const signal &e) {
        if (!e.is(u"not_possible")) throw;
      }
      return;
    }
    if (!s.is(u"not_possible")) throw;
    // Printed here because the error signal thrown below does not carry the message.
    put_line_ignoring_errors(out, s.message());
    user::put_usage(out);
    throw signal(u"error");
  }
  logger log = logger::create(u.get_verbose() ? 2 : 1, out);
  target_ptr t = primary_target(u);
  try {
    // Comes before make, so a refused output ends the run before making starts.
    check_outputs(u, t);
    t->make(log, u.get_forced());
  } catch (const signal &s) {
    if (s.is(u"up_to_date")) {
      put_line_ignoring_errors(out, unparse(t->get_name()) + u": up to date");
      return;
    }
    if (!s.is(u"not_possible")) throw;
    put_line_ignoring_errors(out, s.message());
    throw signal(u"error");
  }
}

} // namespace linker
