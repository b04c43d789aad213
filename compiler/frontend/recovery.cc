// Recovery after a syntax error: skipping to the next definition or
// statement.
#include "p_env.h"

namespace compiler {

namespace {

// Whether a definition, "name =", starts at the peek token.  The tokens
// after the peek token are looked at only once it is a name, so that no
// line is scanned (and lexically reported) sooner than it must be.
bool definition_starts(p_env &env) {
  const token &t = env.get_peek1();
  if (t.is_idn()) return env.peek(2).is_equal();
  return env.is_hacked() && env.type_word(t) && env.peek(2).is_equal() && env.peek(3).is_defnkey();
}

void resume_if_skipped(p_env &env, bool skipped) {
  if (skipped) env.err(u"resuming parse at this point", 0);
}

} // namespace

bool p_find_a_defn(p_env &env, bool in_cluster) {
  bool skipped = false;
  bool found = false;
  for (;;) {
    if (definition_starts(env)) {
      found = true;
      break;
    }
    const token &t = env.get_peek1();
    if (t.is_eof() || (t.is_end() && in_cluster)) {
      found = false;
      break;
    }
    if (!skipped) {
      env.err(in_cluster ? u"looking for an operation" : u"looking for a module", 2);
      skipped = true;
    }
    int32_t line = env.get_peekline();
    while (env.get_peekline() == line) env.next_token();
  }
  resume_if_skipped(env, skipped);
  return found;
}

bool p_find_a_stmt(p_env &env) {
  bool skipped = false;
  bool found = false;
  for (;;) {
    const token &t = env.get_peek1();
    bool skip = false;
    switch (t.tag()) {
    case token_tag::defnkey:
    case token_tag::end:
    case token_tag::eof:
    case token_tag::has:
    case token_tag::is:
    case token_tag::returns:
    case token_tag::where:
    case token_tag::yields:
      found = false;
      break;
    case token_tag::else_:
    case token_tag::elseif:
      skip = !env.in_body(body_kind::if_arm);
      found = false;
      break;
    case token_tag::tag:
      skip = !env.in_body(body_kind::tag_arm);
      found = false;
      break;
    case token_tag::when:
      skip = !env.in_body(body_kind::when_arm);
      found = false;
      break;
    case token_tag::others:
      skip = !env.in_body(body_kind::tag_arm) && !env.in_body(body_kind::when_arm);
      found = false;
      break;
    case token_tag::except:
    case token_tag::stmtkey:
      found = true;
      break;
    case token_tag::semi:
      env.next_token();
      found = true;
      break;
    default:
      skip = true;
      break;
    }
    if (!skip) break;
    if (!skipped) {
      env.err(u"looking for a statement", 2);
      skipped = true;
    }
    env.next_token();
  }
  resume_if_skipped(env, skipped);
  return found;
}

} // namespace compiler
