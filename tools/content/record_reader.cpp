#include "record_reader.h"

#include <algorithm>
#include <set>

#include "utf8.h"

namespace qeta::content {
namespace {

// What YAML 1.2's core schema would resolve to a number or a boolean.
bool looks_like_number_or_bool(const std::string& text) {
  static const std::regex kNumberOrBool(
      R"([-+]?(\.?[0-9][0-9_]*)(\.[0-9_]*)?([eE][-+]?[0-9]+)?|[-+]?\.(inf|Inf|INF)|\.(nan|NaN|NAN)|0x[0-9a-fA-F]+|0o[0-7]+|true|True|TRUE|false|False|FALSE)");
  return std::regex_match(text, kNumberOrBool);
}

const char* kind_name(const YAML::Node& node) {
  return node.IsSequence() ? "a list" : node.IsMap() ? "a mapping" : "not text";
}

}  // namespace

bool is_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_lang(std::string_view text) {
  return text == "en-US" || text == "fr-FR";
}

std::optional<std::string> scalar_text(const YAML::Node& node, const Where& where,
                                       std::string_view field, Diagnostics& diag) {
  if (!node.IsDefined() || node.IsNull()) return std::nullopt;
  if (!node.IsScalar()) {
    diag.error(where, field, std::string("must be text, not ") + kind_name(node));
    return std::nullopt;
  }
  const std::string& text = node.Scalar();
  if (node.Tag() == "?" && looks_like_number_or_bool(text)) {
    diag.error(where, field, "a number where a string is required: quote it (\"" + text + "\")");
    return std::nullopt;
  }
  if (!is_valid_utf8(text)) {
    diag.error(where, field, "not valid UTF-8");
    return std::nullopt;
  }
  return text;
}

RecordReader::RecordReader(const YAML::Node& node, Where where, Diagnostics& diag,
                           std::initializer_list<std::string_view> known)
    : node_(node), where_(std::move(where)), diag_(diag) {
  if (!node.IsMap()) {
    diag_.error(where_, "",
                std::string("must be a mapping of fields, not ") + (node.IsSequence() ? "a list"
                                                                    : node.IsNull()   ? "empty"
                                                                                    : "a scalar"));
    return;
  }
  mapping_ = true;
  std::set<std::string> seen;
  for (const auto& entry : node) {
    const std::string key = entry.first.IsScalar() ? entry.first.Scalar() : std::string("?");
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      diag_.error(where_, key, "unknown field");
    } else if (!seen.insert(key).second) {
      diag_.error(where_, key, "given twice");
    }
  }
}

void RecordReader::error(std::string_view field, std::string_view message) const {
  diag_.error(where_, field, message);
}

YAML::Node RecordReader::raw(std::string_view field) const {
  if (!mapping_) return YAML::Node();
  for (const auto& entry : node_) {
    if (entry.first.IsScalar() && entry.first.Scalar() == field) return entry.second;
  }
  return YAML::Node(YAML::NodeType::Undefined);
}

bool RecordReader::has(std::string_view field) const {
  const YAML::Node value = raw(field);
  return value.IsDefined() && !value.IsNull();
}

std::optional<std::string> RecordReader::text(std::string_view field, Need need) const {
  if (!mapping_) return std::nullopt;
  if (!has(field)) {
    if (need == Need::kRequired) error(field, "required");
    return std::nullopt;
  }
  return scalar_text(raw(field), where_, field, diag_);
}

std::optional<std::string> RecordReader::nonempty(std::string_view field, Need need) const {
  auto value = text(field, need);
  if (value && value->find_first_not_of(" \t\r\n") == std::string::npos) {
    error(field, "must not be empty");
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> RecordReader::digits(std::string_view field, Need need) const {
  auto value = text(field, need);
  if (value && !is_digits(*value)) {
    error(field, "must be digits, not \"" + *value + "\"");
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> RecordReader::digits_or_empty(std::string_view field, Need need) const {
  auto value = text(field, need);
  if (value && !value->empty() && !is_digits(*value)) {
    error(field, "must be digits or empty, not \"" + *value + "\"");
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> RecordReader::lang(std::string_view field, Need need) const {
  auto value = text(field, need);
  if (value && !is_lang(*value)) {
    error(field, "must be \"en-US\" or \"fr-FR\", not \"" + *value + "\"");
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> RecordReader::matching(std::string_view field, Need need,
                                                  const std::regex& form,
                                                  std::string_view form_name) const {
  auto value = text(field, need);
  if (value && !std::regex_match(*value, form)) {
    error(field, std::string("must be ") + std::string(form_name) + ", not \"" + *value + "\"");
    return std::nullopt;
  }
  return value;
}

std::optional<std::vector<std::string>> RecordReader::text_list(std::string_view field, Need need,
                                                                bool digits_only) const {
  if (!mapping_) return std::nullopt;
  if (!has(field)) {
    if (need == Need::kRequired) error(field, "required");
    return std::nullopt;
  }
  const YAML::Node list = raw(field);
  if (!list.IsSequence()) {
    error(field, "must be a list");
    return std::nullopt;
  }
  std::vector<std::string> items;
  bool good = true;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string entry_field = std::string(field) + "[" + std::to_string(i) + "]";
    auto item = scalar_text(list[i], where_, entry_field, diag_);
    if (!item) {
      if (!list[i].IsDefined() || list[i].IsNull()) error(entry_field, "must not be null");
      good = false;
    } else if (digits_only && !is_digits(*item)) {
      error(entry_field, "must be digits, not \"" + *item + "\"");
      good = false;
    } else {
      items.push_back(*item);
    }
  }
  if (!good) return std::nullopt;
  return items;
}

}  // namespace qeta::content
