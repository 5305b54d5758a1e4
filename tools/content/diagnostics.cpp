#include "diagnostics.h"

namespace qeta::content {

void Diagnostics::error(const Where& where, std::string_view field, std::string_view message) {
  std::string line = where.file;
  if (!where.record.empty()) line += ": " + where.record;
  if (!field.empty()) {
    line += ": field \"";
    line += field;
    line += '"';
  }
  line += ": ";
  line += message;
  messages_.push_back(std::move(line));
}

}  // namespace qeta::content
