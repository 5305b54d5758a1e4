#include "form_decoding.h"

#include <charconv>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qeta::server {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra;
    char32_t code;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, code = c & 0x07;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (code < kMin[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    i += extra + 1;
  }
  return true;
}

// The tree being built: members keep their first-seen order and are found by name in O(1), so a
// list of thousands of records costs no more than its pairs.
struct Node {
  enum class Kind { kValue, kRecord, kList } kind = Kind::kRecord;
  std::string value;                                     // kValue
  std::vector<std::pair<std::string, std::unique_ptr<Node>>> members;  // kRecord
  std::unordered_map<std::string, std::size_t> index;   // kRecord: name -> position
  std::vector<std::string> values;                      // kList (from `k[]=v`)

  Node* member(const std::string& name) {
    auto found = index.find(name);
    if (found != index.end()) return members[found->second].second.get();
    index.emplace(name, members.size());
    members.emplace_back(name, std::make_unique<Node>());
    return members.back().second.get();
  }
};

std::optional<std::size_t> list_index(const std::string& name) {
  if (name.empty() || (name.size() > 1 && name[0] == '0')) return std::nullopt;
  std::size_t value = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
  if (error != std::errc{} || end != name.data() + name.size()) return std::nullopt;
  return value;
}

Json to_json(Node& node, bool root = false) {
  switch (node.kind) {
    case Node::Kind::kValue:
      return node.value;
    case Node::Kind::kList: {
      Json list = Json::array();
      for (auto& v : node.values) list.push_back(std::move(v));
      return list;
    }
    case Node::Kind::kRecord:
      break;
  }
  // Members named exactly 0..n-1 (any order) are the elements of a list of records.
  // The parameters themselves are always a record, even when named 0, 1, ...
  std::vector<Node*> by_index(node.members.size(), nullptr);
  bool is_list = !root && !node.members.empty();
  for (auto& [name, child] : node.members) {
    auto i = list_index(name);
    if (!i || *i >= by_index.size() || by_index[*i]) {
      is_list = false;
      break;
    }
    by_index[*i] = child.get();
  }
  if (is_list) {
    Json list = Json::array();
    for (Node* child : by_index) list.push_back(to_json(*child));
    return list;
  }
  Json record = Json::object();
  for (auto& [name, child] : node.members) record[name] = to_json(*child);
  return record;
}

// Splits `a[b][c]` into {"a", "b", "c"}; `a[]` ends with an empty segment. Nullopt when the
// brackets are not well formed.
std::optional<std::vector<std::string>> split_name(const std::string& name) {
  std::vector<std::string> path;
  std::size_t open = name.find('[');
  std::string base = name.substr(0, open);
  if (base.empty() || base.find(']') != std::string::npos) return std::nullopt;
  path.push_back(std::move(base));
  while (open != std::string::npos) {
    std::size_t close = name.find(']', open + 1);
    if (close == std::string::npos) return std::nullopt;
    std::string segment = name.substr(open + 1, close - open - 1);
    if (segment.find('[') != std::string::npos) return std::nullopt;
    path.push_back(std::move(segment));
    open = close + 1;
    if (open == name.size()) break;
    if (name[open] != '[') return std::nullopt;
  }
  return path;
}

}  // namespace

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  if (!valid_utf8(out)) return std::nullopt;
  return out;
}

std::variant<Json, DecodeError> decode_form(std::string_view text, const DecodeLimits& limits) {
  Node root;
  std::size_t pairs = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('&', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view pair = text.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;  // "a=1&&b=2" and a trailing "&" hold no pair
    if (++pairs > limits.max_pairs) {
      return DecodeError{"more than " + std::to_string(limits.max_pairs) + " pairs"};
    }
    std::size_t equals = pair.find('=');
    std::string_view raw_name = pair.substr(0, equals);
    std::string_view raw_value =
        equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1);
    std::string where = "pair " + std::to_string(pairs);
    if (raw_name.size() > limits.max_name_bytes) {
      return DecodeError{where + ": a name longer than " + std::to_string(limits.max_name_bytes) +
                         " bytes"};
    }
    auto name = percent_decode(raw_name);
    if (!name) return DecodeError{where + ": the name is not percent-encoded UTF-8"};
    auto value = percent_decode(raw_value);
    if (!value) return DecodeError{where + " (" + *name + "): the value is not percent-encoded UTF-8"};
    // No text the program sends holds one, and PostgreSQL cannot store one: refused alike on
    // every backend.
    if (name->find('\0') != std::string::npos || value->find('\0') != std::string::npos) {
      return DecodeError{where + ": a NUL character (%00)"};
    }
    if (name->empty()) return DecodeError{where + ": a pair without a name"};
    auto path = split_name(*name);
    if (!path) return DecodeError{where + ": malformed brackets in the name \"" + *name + "\""};
    if (path->size() - 1 > limits.max_depth) {
      return DecodeError{where + ": nested deeper than " + std::to_string(limits.max_depth) +
                         " levels"};
    }

    Node* node = &root;
    for (std::size_t i = 0; i < path->size(); ++i) {
      const std::string& segment = (*path)[i];
      bool last = i + 1 == path->size();
      if (segment.empty() && i > 0) {  // `k[]`: one element of a list of values
        if (!last) return DecodeError{where + ": \"[]\" inside the name \"" + *name + "\""};
        // `node` was made as a record by the step before; it becomes (or stays) a list.
        if (node->kind == Node::Kind::kRecord && node->members.empty()) node->kind = Node::Kind::kList;
        if (node->kind != Node::Kind::kList) {
          return DecodeError{where + ": \"" + *name + "\" mixes a list with a record or a value"};
        }
        node->values.push_back(std::move(*value));
        break;
      }
      if (node->kind != Node::Kind::kRecord) {
        return DecodeError{where + ": \"" + *name + "\" mixes a record with a list or a value"};
      }
      bool existed = node->index.count(segment) > 0;
      Node* child = node->member(segment);
      if (last) {
        if (existed) {
          // A repeated plain value keeps the last one, as forms do; anything else is a conflict.
          if (child->kind != Node::Kind::kValue) {
            return DecodeError{where + ": \"" + *name + "\" is both a value and a record"};
          }
        }
        child->kind = Node::Kind::kValue;
        child->value = std::move(*value);
      } else if (existed && child->kind == Node::Kind::kValue) {
        return DecodeError{where + ": \"" + *name + "\" is both a value and a record"};
      }
      node = child;
    }
  }
  return to_json(root, true);
}

}  // namespace qeta::server
