// Extension table and byte signatures for the kinds of files the front end ships.
#include "core/media_type.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace qeta {
namespace {

using namespace std::string_view_literals;

constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kByExtension = {{
    {"html", "text/html; charset=utf-8"},
    {"htm", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"txt", "text/plain; charset=utf-8"},
    {"scss", "text/x-scss; charset=utf-8"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"eot", "application/vnd.ms-fontobject"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"mp4", "video/mp4"},
}};

struct Signature {
  std::string_view prefix;
  std::string_view type;
};

constexpr std::array<Signature, 9> kSignatures = {{
    {"\x89PNG\r\n\x1a\n"sv, "image/png"},
    {"\xff\xd8\xff"sv, "image/jpeg"},
    {"GIF8"sv, "image/gif"},
    {"wOFF"sv, "font/woff"},
    {"wOF2"sv, "font/woff2"},
    {"ID3"sv, "audio/mpeg"},
    {"\xff\xfb"sv, "audio/mpeg"},
    {"\xff\xf3"sv, "audio/mpeg"},
    {"\x00\x01\x00\x00"sv, "font/ttf"},
}};

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view extension_of(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

std::string sniff(std::span<const std::uint8_t> bytes) {
  std::string_view head(reinterpret_cast<const char*>(bytes.data()),
                        std::min<std::size_t>(bytes.size(), 512));
  for (const Signature& sig : kSignatures) {
    if (head.starts_with(sig.prefix)) return std::string(sig.type);
  }
  std::size_t start = head.find_first_not_of(" \t\r\n");
  if (start != std::string_view::npos) {
    std::string text = lower(head.substr(start));
    if (text.starts_with("<!doctype html") || text.starts_with("<html")) {
      return "text/html; charset=utf-8";
    }
    if (text.starts_with("<svg") || (text.starts_with("<?xml") && text.find("<svg") != text.npos)) {
      return "image/svg+xml";
    }
  }
  return "application/octet-stream";
}

}  // namespace

std::string media_type_for(std::string_view path, std::span<const std::uint8_t> bytes) {
  std::string ext = lower(extension_of(path));
  for (const auto& [known, type] : kByExtension) {
    if (ext == known) return std::string(type);
  }
  return sniff(bytes);
}

}  // namespace qeta
