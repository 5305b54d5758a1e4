#include "full_scale_generator.h"

namespace qeta::content {

std::string generate_tree(const GeneratorOptions&, const std::filesystem::path&) { return "todo"; }
std::string generate_database(const GeneratorOptions&, const std::filesystem::path&) { return "todo"; }

}  // namespace qeta::content
