// Picture file formats. Format objects hold no state: make one for a call.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "image/Dib.h"
#include "platform/SafeFile.h"

namespace quelvane {

class TPictureFile {
 public:
  virtual ~TPictureFile() = default;
  // Writes the picture; tells whether the file was written. The base writes nothing.
  virtual bool Write(const std::string& path, const TDib& picture);
  // A new picture read from the file, or null. The base reads nothing.
  virtual std::unique_ptr<TDib> Read(const std::string& path);
  // Why the last Write failed, naming the file; empty after one that worked.
  const std::string& Reason() const { return Reason_; }

 protected:
  // Writes the file completely or not at all; shows message and tells
  // false when it could not be written, keeping the reason.
  bool WriteFile(const std::string& path, const std::function<bool(TByteSink&)>& write, const char* message,
                 TDurability durability);

 private:
  std::string Reason_;
};

}  // namespace quelvane
