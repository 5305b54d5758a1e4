/*
 * Makes random learner keys and salted PBKDF2-SHA256 password hashes, and checks a password
 * against such a hash. random_bytes, built on the getrandom system call, is the source of
 * randomness for both keys and salts. hash_password writes the iteration count, salt and hash into
 * one $-separated text using to_hex. verify_password parses that same layout back with from_hex
 * and recomputes with the stored count and salt, so a hash made with a different kIterations still
 * verifies.
 */
#include "secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qeta::server {

namespace {

constexpr int kIterations = 200'000;  // about a tenth of a second here: slow for a guesser
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

// Lower-case hex, two digits per byte, high nibble first: byte 0xA3 becomes "a3".
std::string to_hex(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 15]);
  }
  return out;
}

// Accepts only what to_hex writes, an even number of lower-case hex digits. "A3" or an odd length
// gives nothing, and an empty text gives an empty vector.
std::optional<std::vector<unsigned char>> from_hex(std::string_view text) {
  if (text.size() % 2) return std::nullopt;
  std::vector<unsigned char> out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    auto digit = [](char c) {
      return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return out;
}

// Derives kHashBytes (32) bytes with HMAC-SHA256. Any return other than 1 becomes an exception, so
// a caller never receives an unfilled hash.
std::vector<unsigned char> pbkdf2(std::string_view password, const std::vector<unsigned char>& salt,
                                  int iterations) {
  std::vector<unsigned char> out(kHashBytes);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(out.size()), out.data()) != 1) {
    throw std::runtime_error("PBKDF2 failed");
  }
  return out;
}

}  // namespace

void random_bytes(void* out, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(out);
  // getrandom may fill fewer bytes than asked for or be interrupted by a signal, so the loop asks
  // again for the remainder and retries on EINTR.
  while (size > 0) {
    ssize_t got = getrandom(bytes, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no randomness from the operating system");
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
}

std::string new_learner_key() {
  std::string key;
  // Each random byte yields at most one digit, so another 32 bytes are drawn while fewer than 20
  // digits are kept.
  while (key.size() < 20) {
    unsigned char buffer[32];
    random_bytes(buffer, sizeof buffer);
    for (unsigned char b : buffer) {
      if (b >= 250) continue;  // 250 = 25 * 10: keeps every digit equally likely
      int digit = b % 10;
      // Skipping a leading zero makes the first digit uniform over 1..9, while each later digit is
      // uniform over 0..9.
      if (key.empty() && digit == 0) continue;
      key.push_back(static_cast<char>('0' + digit));
      if (key.size() == 20) break;
    }
  }
  return key;
}

std::string hash_password(std::string_view password) {
  std::vector<unsigned char> salt(kSaltBytes);
  random_bytes(salt.data(), salt.size());
  auto hash = pbkdf2(password, salt, kIterations);
  return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + to_hex(salt.data(), salt.size()) +
         "$" + to_hex(hash.data(), hash.size());
}

bool verify_password(std::string_view password, std::string_view stored) {
  constexpr std::string_view kScheme = "pbkdf2-sha256$";
  // Any text not in the hash_password layout gives false rather than an exception.
  if (stored.substr(0, kScheme.size()) != kScheme) return false;
  stored.remove_prefix(kScheme.size());
  std::size_t first = stored.find('$');
  std::size_t second = first == std::string_view::npos ? first : stored.find('$', first + 1);
  if (second == std::string_view::npos) return false;
  int iterations = 0;
  try {
    // A count that isn't a number, or doesn't fit in an int, makes stoi throw; that is treated as
    // a malformed hash.
    iterations = std::stoi(std::string(stored.substr(0, first)));
  } catch (...) {
    return false;
  }
  auto salt = from_hex(stored.substr(first + 1, second - first - 1));
  auto expected = from_hex(stored.substr(second + 1));
  // Counts outside 1..10,000,000 are refused before any hashing, so a stored count can't make one
  // check run arbitrarily long. The salt may be any length, but the hash must be exactly 32 bytes.
  if (iterations < 1 || iterations > 10'000'000 || !salt || !expected ||
      expected->size() != kHashBytes) {
    return false;
  }
  auto actual = pbkdf2(password, *salt, iterations);
  // CRYPTO_memcmp takes the same time wherever the bytes differ, so the comparison doesn't reveal
  // how much of the hash matched.
  return CRYPTO_memcmp(actual.data(), expected->data(), kHashBytes) == 0;
}

}  // namespace qeta::server
