#include "picture_maker.h"

#include <array>
#include <cstdint>

namespace qeta::content {
namespace {

const char* const kColours[] = {"#1b5e20", "#0d47a1", "#b71c1c", "#f57f17", "#4a148c", "#263238"};

std::uint32_t crc32(const std::string& bytes, std::size_t from) {
  static const auto kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  std::uint32_t c = 0xFFFFFFFFU;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    c = kTable[(c ^ static_cast<std::uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFU;
}

void put_u32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t crc_from = out.size();
  out += type;
  out += data;
  put_u32(out, crc32(out, crc_from));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string zlib_stored(const std::string& raw) {
  std::string out = "\x78\x01";
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  for (std::size_t at = 0; at < raw.size() || at == 0;) {
    const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + length >= raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(length & 0xFF);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(~length & 0xFF);
    out += static_cast<char>((~length >> 8) & 0xFF);
    out.append(raw, at, length);
    at += length;
    if (last) break;
  }
  put_u32(out, (b << 16) | a);
  return out;
}

}  // namespace

std::string make_svg(Rng& rng, TextMaker& text, std::size_t bytes) {
  const unsigned width = 320, height = 240;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 320 240\">\n";
  svg += "<rect width=\"320\" height=\"240\" fill=\"#ffffff\"/>\n";
  svg += "<path d=\"M30 210 H300 M30 210 V20\" stroke=\"#000\" stroke-width=\"2\"/>\n";
  // One random draw a statement: the evaluation order of `+` operands is unspecified.
  const std::string x_label = text.word();
  const std::string y_label = text.word();
  svg += "<text x=\"160\" y=\"232\" font-size=\"12\" text-anchor=\"middle\">" + x_label + " / " +
         y_label + "</text>\n";
  while (svg.size() + 7 < bytes) {
    const char* colour = kColours[rng.below(std::size(kColours))];
    const auto x = rng.between(35, 300), y = rng.between(20, 205);
    switch (rng.below(4)) {
      case 0:
        svg += "<circle cx=\"" + std::to_string(x) + "\" cy=\"" + std::to_string(y) + "\" r=\"" +
               std::to_string(rng.between(2, 30)) + "\" fill=\"none\" stroke=\"" + colour +
               "\"/>\n";
        break;
      case 1: {
        const auto x2 = rng.between(35, 300);
        const auto y2 = rng.between(20, 205);
        svg += "<line x1=\"" + std::to_string(x) + "\" y1=\"" + std::to_string(y) + "\" x2=\"" +
               std::to_string(x2) + "\" y2=\"" + std::to_string(y2) + "\" stroke=\"" + colour +
               "\"/>\n";
        break;
      }
      case 2: {
        svg += "<polyline fill=\"none\" stroke=\"" + std::string(colour) + "\" points=\"";
        for (int i = 0; i < 8; ++i) {
          svg += std::to_string(30 + i * 34) + "," + std::to_string(rng.between(20, 205)) + " ";
        }
        svg += "\"/>\n";
        break;
      }
      default:
        svg += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\" font-size=\"11\" fill=\"" + colour + "\">" + text.word() + "</text>\n";
    }
  }
  svg += "</svg>\n";
  return svg;
}

std::string make_png(Rng& rng, unsigned width, unsigned height) {
  std::string raw;
  raw.reserve((width * 3 + 1) * height);
  const auto base = static_cast<unsigned>(rng.below(200));
  for (unsigned y = 0; y < height; ++y) {
    raw += '\0';  // filter: none
    for (unsigned x = 0; x < width * 3; ++x) {
      raw += static_cast<char>((base + x / 3 + y + rng.below(64)) & 0xFF);
    }
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  put_u32(header, width);
  put_u32(header, height);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, deflate, no interlace
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", zlib_stored(raw));
  put_chunk(png, "IEND", "");
  return png;
}

}  // namespace qeta::content
