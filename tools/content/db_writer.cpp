#include "db_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "utf8.h"

namespace qeta::content {
namespace {

constexpr const char* kEol = "\r\n";

}  // namespace

void append_json(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out += ',';
        first = false;
        out += '"';
        append_json_string_body(out, key);
        out += "\":";
        append_json(out, member);
      }
      out += '}';
      break;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value) {
        if (!first) out += ',';
        first = false;
        append_json(out, element);
      }
      out += ']';
      break;
    }
    case Json::value_t::string:
      out += '"';
      append_json_string_body(out, value.get_ref<const std::string&>());
      out += '"';
      break;
    default:  // null, booleans and numbers print the same in every form
      out += value.dump();
  }
}

std::string render_database(const Database& database) {
  std::string out;
  out.reserve(32u << 20);  // the full-scale file's size: one allocation instead of dozens
  out += "const students = {";
  out += kEol;
  out += '\t';
  out += kEol;
  for (const auto& [key, profile] : database.profiles) {
    out += '\t';
    out += key;
    out += ": ";
    append_json(out, profile);
    out += ',';
    out += kEol;
    out += '\t';
    out += kEol;
  }
  out += '\t';
  out += kEol;
  out += '}';
  out += kEol;
  out += "/*";
  out += kEol;
  for (const auto& line : database.comment_lines) {
    out += line;
    out += kEol;
  }
  out += "*/";
  out += kEol;
  return out;
}

std::string write_file_atomically(const std::filesystem::path& path, const std::string& contents) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  if (ec) return "cannot create " + path.parent_path().string() + ": " + ec.message();
  fs::path temp = path;
  temp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    file.close();
    if (!file) {
      fs::remove(temp, ec);
      return "cannot write " + temp.string() + ": " + std::strerror(errno);
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return "cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message();
  }
  return {};
}

}  // namespace qeta::content
