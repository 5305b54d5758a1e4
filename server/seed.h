// Seed files: the education systems, classes, schools, subject catalogue and tutors a server
// starts with, read from YAML (see seed/shipped.yaml for the layout).
#pragma once

#include <filesystem>
#include <string>
#include <variant>

#include "storage/store.h"

namespace qeta::server {

struct SeedError {
  std::string message;  // names the file and what is wrong where
};

std::variant<SeedData, SeedError> read_seed(const std::filesystem::path& file);
std::variant<SeedData, SeedError> parse_seed(const std::string& yaml, const std::string& name);

}  // namespace qeta::server
