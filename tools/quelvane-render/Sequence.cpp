/*
 * Reads a text file of legs and loads what it names, in two stages. ReadSequence takes in the file
 * and ParseSequence splits it into paths, without touching the files they name. LoadSequence then
 * loads the projects and pictures and checks that the pictures share one size. Both stages stop at
 * the first problem and return its reason with no legs, so callers look at Reason first.
 */
#include "tools/quelvane-render/Sequence.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "image/BmpFile.h"
#include "imageio/PictureReader.h"

namespace quelvane {
namespace {

// The fields of a line, or why it can't be split (an open quote).
bool SplitFields(const std::string& line, std::vector<std::string>& fields, std::string& reason) {
  // Fields are added to the list, so the caller passes an empty one. A blank line succeeds with no
  // fields.
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i == line.size()) return true;
    std::string field;
    if (line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      if (close == std::string::npos) {
        reason = "a quote is not closed";
        return false;
      }
      field = line.substr(i + 1, close - i - 1);
      i = close + 1;
      // Text touching a closing quote is refused, since it could be meant as one field or two.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        reason = "a quoted field runs on after its closing quote";
        return false;
      }
    } else {
      // The carriage return counts as a blank, so lines ended in the Windows way don't leave one
      // on the last path.
      const std::size_t end = line.find_first_of(" \t\r", i);
      field = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? line.size() : end;
    }
    fields.push_back(field);
  }
}

// Relative paths count from the sequence file's folder, not from the current directory; absolute
// ones stay as they are.
std::string Joined(const std::string& dir, const std::string& path) {
  if (dir.empty() || path.empty() || std::filesystem::path(path).is_absolute()) return path;
  return (std::filesystem::path(dir) / path).string();
}

std::string SizeOf(const TDib& picture) {
  return std::to_string(picture.Width()) + "x" + std::to_string(picture.Height());
}

}  // namespace

TSequenceRead ParseSequence(const std::string& text, const std::string& dir) {
  TSequenceRead out;
  // The lambda returns a captured variable, which would be copied without the move; out must not
  // be used afterwards.
  auto fail = [&](int line, const std::string& reason) {
    out.Legs.clear();
    out.Line = line;
    out.Reason = reason;
    return std::move(out);
  };
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> fields;
    std::string reason;
    if (!SplitFields(line, fields, reason)) return fail(number, reason);
    // A first field given as an empty pair of quotes is no trouble here: index 0 of an empty
    // string reads as a null character, and the check for empty fields refuses the line.
    if (fields.empty() || fields[0][0] == '#') continue;
    if (fields.size() < 3 || fields.size() > 4)
      return fail(number, "expected PROJECT START FINAL [BACKGROUND], not " + std::to_string(fields.size()) +
                              (fields.size() == 1 ? " field" : " fields"));
    for (const std::string& f : fields)
      if (f.empty()) return fail(number, "a field is empty");
    TSequenceLeg leg;
    leg.Line = number;
    leg.Project = Joined(dir, fields[0]);
    leg.Start = Joined(dir, fields[1]);
    leg.Final = Joined(dir, fields[2]);
    if (fields.size() == 4) leg.Background = Joined(dir, fields[3]);
    out.Legs.push_back(leg);
  }
  if (out.Legs.empty()) out.Reason = "the sequence has no legs";
  return out;
}

TSequenceRead ReadSequence(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    TSequenceRead out;
    out.Reason = "can't open the sequence file";
    return out;
  }
  // The extra parentheses keep this from being read as a function declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseSequence(text, std::filesystem::path(path).parent_path().string());
}

TSequenceInputs LoadSequence(const std::vector<TSequenceLeg>& legs) {
  TSequenceInputs out;
  const TDib* first = nullptr;
  // The legs point into Pictures, so both are emptied together.
  auto fail = [&](const TSequenceLeg& leg, const std::string& reason) {
    out.Line = leg.Line;
    out.Reason = reason;
    out.Legs.clear();
    out.Pictures.clear();
    return std::move(out);
  };
  for (const TSequenceLeg& leg : legs) {
    TSequenceInputs::TLeg loaded;
    std::string why, warning;
    auto mesh = TMorphMesh::Create(nullptr, 30);
    if (!mesh) return fail(leg, leg.Project + ": not enough memory for the project");
    if (!mesh->Load(leg.Project, &why, &warning)) {
      // Asked only after Load has failed, to tell a missing file from one that isn't a project.
      const bool exists = std::filesystem::exists(leg.Project);
      return fail(leg, leg.Project + ": " + (exists ? "not a valid project file: " + why : "no such file"));
    }
    if (!warning.empty()) out.Warnings.emplace_back(leg.Line, leg.Project + ": " + warning);
    loaded.Mesh = std::move(mesh);
    for (const auto& [path, slot] : {std::pair{&leg.Start, &loaded.Start}, std::pair{&leg.Final, &loaded.Final},
                                     std::pair{&leg.Background, &loaded.Background}}) {
      if (path->empty()) continue;
      // Pictures are shared by path: one that ends a leg and starts the next is loaded once, and
      // its warning carries the line of the first leg naming it. The same file under another
      // spelling is loaded again.
      auto known = out.Pictures.find(*path);
      if (known == out.Pictures.end()) {
        TPictureLoad load = LoadPicture(*path);
        if (!load.Opened) return fail(leg, *path + ": " + MsgCantOpenBitmap);
        if (!load.Picture) return fail(leg, *path + ": " + MsgCantCreateBitmap + ": " + load.Reason);
        if (!load.Warning.empty()) out.Warnings.emplace_back(leg.Line, *path + ": " + load.Warning);
        known = out.Pictures.emplace(*path, std::move(load.Picture)).first;
      }
      const TDib& picture = *known->second;
      // The first leg's Start sets the size, as ParseSequence lets no empty Start through.
      // Backgrounds are held to it too.
      if (!first) first = &picture;
      if (picture.Width() != first->Width() || picture.Height() != first->Height())
        return fail(leg, *path + " is " + SizeOf(picture) + ", but the sequence's pictures are " + SizeOf(*first) +
                             " (the size of " + legs.front().Start + ")");
      *slot = &picture;
    }
    out.Legs.push_back(std::move(loaded));
  }
  return out;
}

}  // namespace quelvane
