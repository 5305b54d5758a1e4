// The learning server's operations, as the program sends and reads them: each takes the decoded
// form or query and answers with an HTTP status and a JSON envelope. No HTTP here, so each
// operation can be tested on its own. Thread-safe (the store is).
#pragma once

#include <functional>
#include <string>

#include "form_decoding.h"
#include "storage/store.h"

namespace qeta::server {

struct Reply {
  int status = 200;
  Json body;
};

// Mock categories and the attempt list each one keeps.
inline constexpr const char* kGeneralList = "general";

class LearningService {
 public:
  using KeySource = std::function<std::string()>;
  using Clock = std::function<long long()>;  // milliseconds since 1970

  explicit LearningService(Store& store, KeySource new_key = {}, Clock now = {});

  Reply add_user(const Json& form);
  Reply backup_general(const Json& form);
  // `list` is "school-mock", "country-mock" or "teacher-mock".
  Reply backup_mock(const std::string& list, const Json& form);
  Reply subject_catalogue(const Json& query);
  Reply update_subjects(const Json& query);
  Reply subscribe(const std::string& key, const std::string& tutor_id);

 private:
  Store& store_;
  KeySource new_key_;
  Clock now_;
};

// An answer for a request the server cannot read: 400 with the reason.
Reply bad_request(const std::string& reason);

}  // namespace qeta::server
