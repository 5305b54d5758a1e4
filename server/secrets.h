// Secrets the server makes and checks: learner keys, which are all a request needs to read a
// learner's scores, and the school page's password, which is kept only as a salted slow hash.
// Thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace qeta::server {

// Fills `size` bytes from the operating system's random source; throws std::runtime_error
// when it fails.
void random_bytes(void* out, std::size_t size);

// A new learner key: 20 decimal digits, the first not 0 (over 66 bits from the OS).
std::string new_learner_key();

// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" with a fresh salt.
std::string hash_password(std::string_view password);

// Whether `password` matches a hash made by hash_password; false for a malformed hash.
bool verify_password(std::string_view password, std::string_view hash);

}  // namespace qeta::server
