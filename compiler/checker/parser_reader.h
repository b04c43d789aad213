// parser_reader.h: the definition_reader of a source being parsed: each
// definition p_definition returns with the parser's error level for it
// (which it then clears), and the parser's extend mode.
#pragma once

#include "p_env.h"
#include "parser.h"
#include "specs_pass.h"

#include <optional>
#include <utility>

namespace compiler {

class parser_reader : public definition_reader {
public:
  parser_reader(p_env &penv, text name) : penv_(penv), name_(std::move(name)) {}
  std::optional<parsed> next() override {
    definition *d = p_definition(penv_);
    if (!d) return std::nullopt;
    int32_t level = penv_.get_err();
    penv_.reset_err();
    return parsed{d, level};
  }
  bool is_hacked() const override { return penv_.is_hacked(); }
  void set_hacked(bool on) override {
    if (on) {
      penv_.hack();
    } else {
      penv_.unhack();
    }
  }
  text source_name() const override { return name_; }

private:
  p_env &penv_;
  text name_;
};

} // namespace compiler
