// The shared content of the full-scale tree (content/shared/): notices, 339 dictionary entries,
// tips, FAQs, careers, professions, partners and a shared picture.
#pragma once

#include <filesystem>

#include "seeded_text.h"

namespace qeta::content {

inline constexpr std::size_t kGeneratedDictionaryEntries = 339;

void write_generated_shared(const std::filesystem::path& folder, Rng& rng, TextMaker& text);

}  // namespace qeta::content
