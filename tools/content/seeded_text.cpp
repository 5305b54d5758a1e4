#include "seeded_text.h"

#include <array>
#include <cctype>

namespace qeta::content {
namespace {

const std::vector<std::string> kWords = {
    "cell",
    "energy",
    "force",
    "motion",
    "equation",
    "function",
    "graph",
    "angle",
    "triangle",
    "circle",
    "area",
    "volume",
    "density",
    "pressure",
    "temperature",
    "heat",
    "light",
    "sound",
    "wave",
    "current",
    "voltage",
    "resistance",
    "circuit",
    "magnet",
    "atom",
    "molecule",
    "ion",
    "acid",
    "base",
    "salt",
    "reaction",
    "element",
    "compound",
    "mixture",
    "solution",
    "enzyme",
    "protein",
    "tissue",
    "organ",
    "plant",
    "animal",
    "root",
    "leaf",
    "stem",
    "seed",
    "flower",
    "photosynthesis",
    "respiration",
    "digestion",
    "blood",
    "heart",
    "lung",
    "kidney",
    "nerve",
    "market",
    "price",
    "demand",
    "supply",
    "cost",
    "profit",
    "trade",
    "bank",
    "money",
    "tax",
    "river",
    "mountain",
    "climate",
    "rainfall",
    "forest",
    "desert",
    "coast",
    "population",
    "settlement",
    "farming",
    "industry",
    "transport",
    "history",
    "empire",
    "kingdom",
    "treaty",
    "colony",
    "independence",
    "constitution",
    "parliament",
    "citizen",
    "right",
    "duty",
    "law",
    "poem",
    "novel",
    "character",
    "theme",
    "setting",
    "plot",
    "metaphor",
    "verb",
    "noun",
    "adjective",
    "sentence",
    "paragraph",
    "essay",
    "letter",
    "report",
    "algorithm",
    "program",
    "variable",
    "loop",
    "array",
    "network",
    "computer",
    "memory",
    "processor",
    "file",
    "data",
    "the",
    "a",
    "of",
    "in",
    "on",
    "with",
    "by",
    "from",
    "which",
    "that",
    "when",
    "because",
    "shows",
    "gives",
    "measures",
    "changes",
    "increases",
    "decreases",
    "describes",
    "explains",
    "compares",
    "contains",
    "produces",
    "requires",
    "uses",
    "forms",
    "moves",
    "divides",
    "small",
    "large",
    "new",
    "simple",
    "common",
    "important",
    "natural",
    "total",
    "average",
    "first",
    "second",
    "final",
    "correct",
    "possible",
    "main",
    "local",
    "national",
    "early",
    "student",
    "teacher",
    "school",
    "class",
    "example",
    "question",
    "answer",
    "result",
    "table",
    "diagram",
    "experiment",
    "method",
    "value",
    "unit",
    "rate",
    "ratio",
    "number",
    "sum",
};

const std::vector<std::string> kFrenchWords = {
    "élève",    "école",    "été",     "forêt",    "fenêtre",  "château",  "garçon", "leçon",
    "français", "problème", "système", "réponse",  "théorème", "côté",     "début",  "différent",
    "général",  "le",       "la",      "les",      "un",       "une",      "des",    "du",
    "et",       "est",      "sont",    "avec",     "dans",     "pour",     "mais",   "où",
    "très",     "déjà",     "après",   "première", "deuxième", "voilà",    "sœur",   "cœur",
    "maison",   "ville",    "marché",  "rivière",  "montagne", "pays",     "région", "livre",
    "cahier",   "mot",      "phrase",  "verbe",    "nom",      "adjectif", "passé",  "présent",
    "futur",    "accord",
};

const std::array<const char*, 24> kSyllables = {
    "va", "dor", "ri",  "ton", "ke", "lu",  "mar", "sel", "bo", "ni", "qua", "ter",
    "zo", "phy", "gen", "al",  "ex", "ine", "ite", "ol",  "um", "ar", "is",  "os"};

// Symbols that stand in text as they do in real lessons: a unit with a slash, a micro sign, a
// superscript, a dash, an entity.
const std::vector<std::string> kInserts = {
    "km/h", "m/s²", "20 µm", "x² + 1", "5 °C", "—", "&nbsp;", "1/2", "3 × 4", "≈ 9.8", "n ≥ 2",
};

}  // namespace

std::uint64_t Rng::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::string TextMaker::word() {
  return rng_.pick(kWords);
}
std::string TextMaker::french_word() {
  return rng_.pick(kFrenchWords);
}

std::string TextMaker::term() {
  std::string term;
  for (std::size_t i = 0, n = rng_.between(2, 4); i < n; ++i)
    term += kSyllables[rng_.below(kSyllables.size())];
  term[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(term[0])));
  return term;
}

std::string TextMaker::sentence(std::size_t min_words, std::size_t max_words, bool french) {
  std::string text;
  for (std::size_t i = 0, n = rng_.between(min_words, max_words); i < n; ++i) {
    if (i > 0) text += rng_.chance(0.06) ? ", " : " ";
    if (rng_.chance(0.05)) {
      text += term();
    } else if (rng_.chance(0.03)) {
      text += rng_.pick(kInserts);
    } else {
      text += french ? french_word() : word();
    }
  }
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  text += rng_.chance(0.1) ? "?" : ".";
  return text;
}

std::string TextMaker::prose(std::size_t length, bool french) {
  std::string text;
  while (text.size() < length) {
    if (!text.empty()) text += ' ';
    text += sentence(6, 18, french);
  }
  return text;
}

std::string TextMaker::title(std::size_t words) {
  std::string text;
  for (std::size_t i = 0; i < words; ++i) {
    std::string w = i == 0 && rng_.chance(0.3) ? term() : word();
    w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
    if (i > 0) text += ' ';
    text += w;
  }
  return text;
}

}  // namespace qeta::content
