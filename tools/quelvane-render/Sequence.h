// A morph through several pictures: a sequence file lists its legs, one a
// line, as "PROJECT START FINAL [BACKGROUND]". Each leg is a run of its own;
// they join so that the last frame of one leg is the first of the next,
// written once. Blank lines and lines beginning with # are skipped; a field
// holding spaces is written in double quotes; relative paths are taken from
// the sequence file's folder.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "image/Dib.h"
#include "project/MorphMesh.h"

namespace quelvane {

struct TSequenceLeg {
  int Line = 0;  // in the file, counted from 1
  std::string Project, Start, Final;
  std::string Background;  // empty: none
};

// A sequence file read, or where and why not.
struct TSequenceRead {
  std::vector<TSequenceLeg> Legs;
  int Line = 0;        // the line at fault, when Reason is not empty
  std::string Reason;  // empty: the legs are good
};

// The legs of a sequence file's text; relative paths are joined to dir.
TSequenceRead ParseSequence(const std::string& text, const std::string& dir);
// The same from the file at path.
TSequenceRead ReadSequence(const std::string& path);

// The legs' projects and pictures, each picture read once however often it
// is named.
struct TSequenceInputs {
  struct TLeg {
    std::unique_ptr<TMorphMesh> Mesh;
    const TDib* Start = nullptr;
    const TDib* Final = nullptr;
    const TDib* Background = nullptr;
  };
  std::vector<TLeg> Legs;
  std::map<std::string, std::unique_ptr<TDib>> Pictures;  // by path
  int Line = 0;                                           // the line at fault, when Reason is not empty
  std::string Reason;                                     // "start.bmp: Can't open the bitmap file", ...
  // Files that were read with something to say (bytes after a project's
  // last triangle, rows a picture lacked), by line: "a.bmp: ...".
  std::vector<std::pair<int, std::string>> Warnings;
};

// Reads every leg's project and pictures. Every picture must have the size
// of the first leg's Start picture, so that the legs meet in one frame.
TSequenceInputs LoadSequence(const std::vector<TSequenceLeg>& legs);

}  // namespace quelvane
