// tree_dump.h: the text form of a tree, for golden tests and the dumps of
// the compile pipeline.
//
// One node a line, what it holds indented two spaces below it:
//   record    its type name, then each field below as "name: value"
//   oneof     type.tag, then the payload on the same line (its fields below)
//   sequence  [] when empty, else [n] with a "- element" line for each
//   array     array <low> [n] with a "- element" line for each
//   idn       idn "str", with "kind: ..." below unless the kind is unknown
//   typespec  typespec <id>, then its typeabs on the same line
//   du        du "name"
//   text      "..." and char '.', with \" \' \\ \n \r \t, and \uXXXX for
//             every other code outside printable ASCII
//   int, bool, real   their values (a real as the runtime unparses it)
// Lines indented more than 80 columns start with "{<columns>} " instead.
// An object (record, oneof, non-empty sequence, array) that the dump reaches
// more than once is labelled "&n " where it is written first and written
// "*n <head>" wherever it is met again, so sharing shows and cycles end.
// typespec and expr nodes carry no label: the object stream gives them no
// identity of their own (tree_codec.h), so a tree and the same tree read
// back from a library file dump alike but for the ids of interned types.
//
//   std::string text = dump(definition_node);
#pragma once

#include "depth.h"
#include "tree.h"

#include <string>
#include <unordered_map>

namespace compiler {

// The quoted form of a text ('"') or a char ('\'').
std::string quoted(const text &s, char quote);
// A real as the runtime unparses it.
std::string real_text(float r);

// One dump an object: dump() makes a fresh one.
class tree_dumper {
public:
  template <class T> std::string run(const T &root) {
    counting_ = true;
    value(root, 0);
    counting_ = false;
    value(root, 0);
    out_ += '\n';
    return std::move(out_);
  }

private:
  void write(const std::string &s) {
    if (!counting_) out_ += s;
  }
  // Past max_indent columns a line starts with its indentation as a
  // number instead, so that a deep tree's dump stays linear in its size.
  void newline(int indent) {
    if (counting_) return;
    out_ += '\n';
    if (indent <= max_indent) {
      out_.append((std::size_t)indent, ' ');
    } else {
      out_ += "{" + std::to_string(indent) + "} ";
    }
  }
  static constexpr int max_indent = 80;
  // An object met: true when what it holds is to be written now (the first
  // time); otherwise its back-reference has been written.
  bool enter(const void *x, const std::string &head) {
    if (counting_) return ++reached_[x] == 1;
    auto label = labels_.find(x);
    if (label != labels_.end()) {
      write("*" + std::to_string(label->second) + " " + head);
      return false;
    }
    if (reached_[x] > 1) {
      labels_[x] = ++last_label_;
      write("&" + std::to_string(last_label_) + " ");
    }
    write(head);
    return true;
  }

  void value(int32_t v, int) { write(std::to_string(v)); }
  void value(bool v, int) { write(v ? "true" : "false"); }
  void value(char16_t c, int) { write(quoted(text(1, c), '\'')); }
  void value(float r, int) { write(real_text(r)); }
  void value(const text &s, int) { write(quoted(s, '"')); }
  void value(tree_text s, int) { value(s.str(), 0); }
  void value(const du *d, int) { write(d ? "du " + quoted(d->name, '"') : "-"); }

  void value(const idn *x, int indent) {
    if (!x) return write("-");
    depth_guard level(depth_);
    if (!enter(x, "idn " + quoted(x->str, '"'))) return;
    if (x->kind && x->kind->is_unknown()) return;
    newline(indent + 2);
    write("kind: ");
    value(x->kind, indent + 2);
  }
  void value(const typespec *x, int indent) {
    if (!x) return write("-");
    depth_guard level(depth_);
    write("typespec " + std::to_string(x->id) + " ");
    value(x->typeabs, indent);
  }
  void value(const expr *x, int indent) {
    if (!x) return write("-");
    depth_guard level(depth_);
    write(expr::type_name);
    fields(*x, indent);
  }

  template <tree_record R> void value(const R *x, int indent) {
    if (!x) return write("-");
    depth_guard level(depth_);
    if (enter(x, R::type_name)) fields(*x, indent);
  }
  template <tree_record R> void fields(const R &x, int indent) {
    R::each_field(
        [&](const char *name, const auto &v) {
          newline(indent + 2);
          write(std::string(name) + ": ");
          value(v, indent + 2);
        },
        x);
  }

  template <tree_oneof O> void value(const O *x, int indent) {
    if (!x) return write("-");
    depth_guard level(depth_);
    std::string head =
        std::string(O::type_name) + "." + tag_spelling(O::tag_names[x->payload.index()]);
    if (!enter(x, head)) return;
    visit_payload(x->payload, [&](const auto &p) {
      if constexpr (!std::is_same_v<std::decay_t<decltype(p)>, nothing>) {
        write(" ");
        value(p, indent);
      }
    });
  }

  template <class T> void value(const seq<T> &q, int indent) {
    if (q.empty()) return write("[]");
    depth_guard level(depth_);
    if (!enter(q.identity(), "[" + std::to_string(q.size()) + "]")) return;
    for (const T &e : q) {
      newline(indent + 2);
      write("- ");
      value(e, indent + 2);
    }
  }
  template <class T> void value(const arr<T> *a, int indent) {
    if (!a) return write("-");
    depth_guard level(depth_);
    std::string head =
        "array " + std::to_string(a->low) + " [" + std::to_string(a->elts.size()) + "]";
    if (!enter(a, head)) return;
    for (const T &e : a->elts) {
      newline(indent + 2);
      write("- ");
      value(e, indent + 2);
    }
  }

  bool counting_ = true;
  std::unordered_map<const void *, int> reached_; // how often the dump reaches an object
  std::unordered_map<const void *, int> labels_;  // the objects labelled so far
  int last_label_ = 0;
  std::string out_;
  int depth_ = 0;
};

template <class T> std::string dump(const T &root) {
  return tree_dumper().run(root);
}

} // namespace compiler
