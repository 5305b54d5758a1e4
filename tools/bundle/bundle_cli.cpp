// qeta-bundle: inspects and serves the bundle built into this tool (or a packed blob file).
//   qeta-bundle [--bundle FILE] list          one path a line, with raw and compressed sizes
//   qeta-bundle [--bundle FILE] cat PATH      the entry's bytes on stdout (exact path)
//   qeta-bundle [--bundle FILE] serve PORT    HTTP on 127.0.0.1:PORT (0: any free port)
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string_view>
#include <vector>

#include "bundle_server.h"
#include "core/bundle_table.h"
#include "core/file_bytes.h"
#include "core/guarded_main.h"
#include "embedded_bundle.h"

namespace {

constexpr std::string_view kUsage =
    "usage: qeta-bundle [--bundle FILE] list | cat PATH | serve PORT\n";

int fail(const std::string& message) {
  std::cerr << "qeta-bundle: error: " << message << "\n";
  return 1;
}

int list(const qeta::BundleTable& table) {
  for (std::string_view path : table.paths()) {
    auto block = table.block_of(path);
    std::cout << path << "\t" << block->raw_size << "\t" << block->compressed.size() << "\n";
  }
  return 0;
}

int cat(const qeta::BundleTable& table, std::string_view path) {
  auto bytes = table.get(path);
  if (!bytes) return fail("no entry " + std::string(path));
  std::fwrite(bytes->data(), 1, bytes->size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : fail("cannot write to stdout");
}

int serve(const qeta::BundleTable& table, std::string_view port_text) {
  int port = -1;
  auto [end, ec] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
  if (ec != std::errc{} || end != port_text.data() + port_text.size() || port < 0 || port > 65535) {
    return fail("not a port number: " + std::string(port_text));
  }
  std::string error = qeta::serve_bundle(table, port);
  return error.empty() ? 0 : fail(error);
}

int run(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::vector<std::uint8_t> file_blob;
  std::span<const std::uint8_t> blob = qeta::embedded_bundle_blob();
  if (args.size() >= 2 && args[0] == "--bundle") {
    auto bytes = qeta::read_file_bytes(std::string(args[1]));
    if (auto* error = std::get_if<std::string>(&bytes)) return fail(*error);
    file_blob = std::move(std::get<std::vector<std::uint8_t>>(bytes));
    blob = file_blob;
    args.erase(args.begin(), args.begin() + 2);
  }
  auto parsed = qeta::BundleTable::parse(blob);
  if (auto* error = std::get_if<std::string>(&parsed)) return fail(*error);
  const auto& table = std::get<qeta::BundleTable>(parsed);

  if (args.size() == 1 && args[0] == "list") return list(table);
  if (args.size() == 2 && args[0] == "cat") return cat(table, args[1]);
  if (args.size() == 2 && args[0] == "serve") return serve(table, args[1]);
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) { return qeta::guarded_main("qeta-bundle: ", run, argc, argv); }
