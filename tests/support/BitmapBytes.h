// Windows bitmap files and pictures made in memory for tests, and a message
// sink that collects what the program would show.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "platform/MessageSink.h"

namespace quelvane::test {

struct BmpLayout {
  std::int32_t Width = 2;
  std::int32_t Height = 2;
  std::uint16_t Bits = 24;
  std::uint32_t ClrUsed = 0;
  std::uint32_t Compression = 0;
  std::uint16_t Planes = 1;
  std::uint32_t HeaderSize = 40;
  int TableEntries = -1;             // entries actually written; −1: as the header says
  std::uint32_t Gap = 0;             // bytes between the table and the rows
  std::string Rows;                  // pixel bytes; empty: zero rows of the right size
  std::vector<std::uint32_t> Table;  // 0x00RRGGBB per entry
};

inline void Put(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline std::string MakeBmp(const BmpLayout& b) {
  int entries = b.TableEntries;
  if (entries < 0) entries = b.ClrUsed ? static_cast<int>(b.ClrUsed) : (b.Bits <= 8 ? 1 << b.Bits : 0);
  std::string table;
  for (int i = 0; i < entries; ++i) Put(table, i < static_cast<int>(b.Table.size()) ? b.Table[i] : 0, 4);
  std::string rows = b.Rows;
  if (rows.empty())
    rows.assign(static_cast<std::size_t>(RowBytesFor(std::abs(b.Width), b.Bits) * std::abs(b.Height)), 0);
  const std::uint32_t offBits = 14 + 40 + static_cast<std::uint32_t>(table.size()) + b.Gap;
  std::string s = "BM";
  Put(s, offBits + static_cast<std::uint32_t>(rows.size()), 4);
  Put(s, 0, 4);
  Put(s, offBits, 4);
  Put(s, b.HeaderSize, 4);
  Put(s, static_cast<std::uint32_t>(b.Width), 4);
  Put(s, static_cast<std::uint32_t>(b.Height), 4);
  Put(s, b.Planes, 2);
  Put(s, b.Bits, 2);
  Put(s, b.Compression, 4);
  Put(s, 0, 4);
  Put(s, 2835, 4);
  Put(s, 2835, 4);
  Put(s, b.ClrUsed, 4);
  Put(s, 0, 4);
  s += table;
  s += std::string(b.Gap, '\x55');
  s += rows;
  return s;
}

// 58 bytes whose header claims 32767 x 32767 pixels of 24 bits: 3.2 GB of rows.
inline std::string HostileBmp() {
  BmpLayout layout;
  layout.Width = 32767;
  layout.Height = 32767;
  layout.Rows = std::string(4, '\0');
  return MakeBmp(layout);
}

class CollectingSink : public TMessageSink {
 public:
  CollectingSink() : Previous(SetMessageSink(this)) {}
  ~CollectingSink() override { SetMessageSink(Previous); }
  void Show(const std::string& text, const std::string& caption) override {
    Texts.push_back(text);
    Captions.push_back(caption);
  }
  std::vector<std::string> Texts;
  std::vector<std::string> Captions;

 private:
  TMessageSink* Previous;
};

}  // namespace quelvane::test
