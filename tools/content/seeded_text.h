// Seeded randomness and text for the full-scale generator: the same seed gives the same words on
// every platform (no std:: distributions, whose results differ between standard libraries).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qeta::content {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();  // splitmix64
  // Uniform in [0, n); n > 0.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // Uniform in [low, high].
  std::size_t between(std::size_t low, std::size_t high) { return low + below(high - low + 1); }
  bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }
  template <typename T>
  const T& pick(const std::vector<T>& items) {
    return items[below(items.size())];
  }

 private:
  std::uint64_t state_;
};

// Sentences and HTML from a vocabulary of real words, with invented terms mixed in so texts do
// not repeat; includes the characters that exercise the file's escapes (accents, "/", symbols).
class TextMaker {
 public:
  explicit TextMaker(Rng& rng) : rng_(rng) {}

  std::string word();
  std::string french_word();
  // An invented but pronounceable term, e.g. "Valdorite".
  std::string term();
  std::string sentence(std::size_t min_words, std::size_t max_words, bool french = false);
  // About `length` characters of sentences.
  std::string prose(std::size_t length, bool french = false);
  std::string title(std::size_t words);

 private:
  Rng& rng_;
};

}  // namespace qeta::content
