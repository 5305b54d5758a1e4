// qeta-content: compiles the content sources into the database script, or generates a
// full-scale database for benchmarks and load tests.
//   qeta-content compile --content DIR --out FILE
//   qeta-content generate --seed N (--out FILE | --tree DIR) [--scale X]
#include <cstdlib>
#include <filesystem>
#include <exception>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "content_compiler.h"
#include "core/guarded_main.h"
#include "db_writer.h"
#include "full_scale_generator.h"

namespace {

using qeta::content::Diagnostics;

constexpr const char* kUsage =
    "usage: qeta-content compile --content DIR --out FILE\n"
    "       qeta-content generate --seed N (--out FILE | --tree DIR) [--scale X]\n";

// --name value pairs after the subcommand; nothing on a malformed command line.
std::optional<std::map<std::string, std::string>> parse_options(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 2; i < argc; i += 2) {
    const std::string name = argv[i];
    if (!name.starts_with("--") || i + 1 >= argc) return std::nullopt;
    options[name.substr(2)] = argv[i + 1];
  }
  return options;
}

int report(const Diagnostics& diag) {
  for (const auto& message : diag.messages()) std::cerr << message << '\n';
  std::cerr << "qeta-content: " << diag.messages().size()
            << " error(s); the database was not written\n";
  return 1;
}

int compile_command(const std::map<std::string, std::string>& options) {
  if (!options.contains("content") || !options.contains("out") || options.size() != 2) {
    std::cerr << kUsage;
    return 2;
  }
  Diagnostics diag;
  const auto database = qeta::content::compile_content(options.at("content"), diag);
  if (!diag.ok()) return report(diag);
  const auto error = qeta::content::write_file_atomically(options.at("out"),
                                                          qeta::content::render_database(database));
  if (!error.empty()) {
    std::cerr << "qeta-content: " << error << '\n';
    return 1;
  }
  return 0;
}

int generate_command(const std::map<std::string, std::string>& options) {
  for (const auto& [name, value] : options) {
    if (name != "seed" && name != "scale" && name != "out" && name != "tree") {
      std::cerr << kUsage;
      return 2;
    }
  }
  qeta::content::GeneratorOptions generator;
  try {
    generator.seed = std::stoull(options.at("seed"));
    if (options.contains("scale")) generator.scale = std::stod(options.at("scale"));
  } catch (const std::exception&) {
    std::cerr << kUsage;
    return 2;
  }
  const bool to_file = options.contains("out"), to_tree = options.contains("tree");
  if (to_file == to_tree || generator.scale <= 0 || generator.scale > 1) {
    std::cerr << kUsage << "(--scale is in (0, 1])\n";
    return 2;
  }
  const std::string error = to_tree
                                ? qeta::content::generate_tree(generator, options.at("tree"))
                                : qeta::content::generate_database(generator, options.at("out"));
  if (!error.empty()) {
    std::cerr << "qeta-content: " << error << '\n';
    return 1;
  }
  return 0;
}

int run(int argc, char** argv) {
  const auto options = argc >= 2 ? parse_options(argc, argv) : std::nullopt;
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string command = argv[1];
  if (command == "compile") return compile_command(*options);
  if (command == "generate") return generate_command(*options);
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) { return qeta::guarded_main("qeta-content: ", run, argc, argv); }
