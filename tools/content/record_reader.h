// Typed access to one YAML mapping of a source file (a question, a topic, the profile's user...).
// Every failed check is reported to the Diagnostics with the file, the record and the field, and
// the accessor then yields nothing, so a loader can carry on and report the next fault too.
#pragma once

#include <yaml-cpp/yaml.h>

#include <initializer_list>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics.h"

namespace qeta::content {

enum class Need { kRequired, kOptional };

// The text of a scalar that stands for a string. Unquoted numbers and booleans are refused: YAML
// would read them as numbers, and a content author who writes `id: 012` means the text "012".
// Reports and yields nothing for a list, a mapping, such a scalar or invalid UTF-8; yields nothing
// silently for null.
std::optional<std::string> scalar_text(const YAML::Node& node, const Where& where,
                                       std::string_view field, Diagnostics& diag);

class RecordReader {
 public:
  // Checks that `node` is a mapping whose keys are all in `known`, none repeated.
  RecordReader(const YAML::Node& node, Where where, Diagnostics& diag,
               std::initializer_list<std::string_view> known);

  bool is_mapping() const { return mapping_; }
  const Where& where() const { return where_; }
  // Names the record once its identifier is known, e.g. `question "12"`.
  void name_record(std::string record) { where_.record = std::move(record); }
  void error(std::string_view field, std::string_view message) const;
  Diagnostics& diagnostics() const { return diag_; }

  // True when the field is present and not null.
  bool has(std::string_view field) const;
  YAML::Node raw(std::string_view field) const;

  std::optional<std::string> text(std::string_view field, Need need) const;
  std::optional<std::string> nonempty(std::string_view field, Need need) const;
  std::optional<std::string> digits(std::string_view field, Need need) const;
  std::optional<std::string> digits_or_empty(std::string_view field, Need need) const;
  std::optional<std::string> lang(std::string_view field, Need need) const;
  // A text that matches `form`; `form_name` says what was expected in the error.
  std::optional<std::string> matching(std::string_view field, Need need, const std::regex& form,
                                      std::string_view form_name) const;
  // A list of texts; with `digits_only` every entry must be digits.
  std::optional<std::vector<std::string>> text_list(std::string_view field, Need need,
                                                    bool digits_only) const;

 private:
  YAML::Node node_;
  Where where_;
  Diagnostics& diag_;
  bool mapping_ = false;
};

bool is_digits(std::string_view text);
bool is_lang(std::string_view text);

}  // namespace qeta::content
