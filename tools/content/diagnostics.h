// Collects source errors so an author sees every fault of a tree in one build, each naming the
// file, the record and the field. Single-threaded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qeta::content {

// Where a value comes from: the file as the author sees it and the record inside it
// (e.g. `question "12"`; empty for the file's top level).
struct Where {
  std::string file;
  std::string record;
};

class Diagnostics {
 public:
  // Records `FILE: RECORD: field "FIELD": MESSAGE`, leaving out the empty parts.
  void error(const Where& where, std::string_view field, std::string_view message);

  bool ok() const { return messages_.empty(); }
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::vector<std::string> messages_;
};

}  // namespace qeta::content
