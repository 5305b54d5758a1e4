// Helpers shared by the content tests: temporary folders, whole-file reads and running the
// compiler binary as the build does.
#pragma once

#include <filesystem>
#include <string>

namespace qeta::content::testing {

// A fresh folder under the system temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& contents);

struct RunResult {
  int exit_code;
  std::string stderr_text;
};

// Runs `qeta-content ARGS`, capturing its error output.
RunResult run_compiler(const std::string& args, const std::filesystem::path& scratch);

inline std::filesystem::path fixtures() {
  return QETA_CONTENT_FIXTURES;
}

}  // namespace qeta::content::testing
