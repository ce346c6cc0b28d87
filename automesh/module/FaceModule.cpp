// The "faces" module: dlib's HOG frontal face detector finds the faces and
// its 68-point shape predictor places the landmarks on the largest one.
// Large pictures are searched on a copy scaled down by a whole factor; the
// landmarks are placed on the picture itself.
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_processing/shape_predictor.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "automesh/ModuleAbi.h"
#include "platform/Plugin.h"

namespace {

// The caller's grey picture seen through dlib's generic image interface,
// without a copy.
struct TGreyView {
  const TGreyPicture* Picture;
};

// The longest side the detector searches; a face then still has the 80
// pixels the detector's window needs when it fills a tenth of the picture.
constexpr int SearchSide = 1000;
// Pictures this small are searched at twice their size, for small faces.
constexpr int UpsampleBelow = 640;

void Report(const std::string& text, char* error, int errorSize) {
  if (!error || errorSize <= 0) return;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(errorSize - 1));
  std::memcpy(error, text.data(), n);
  error[n] = '\0';
}

}  // namespace

namespace dlib {
template <>
struct image_traits<TGreyView> {
  typedef unsigned char pixel_type;
};
template <>
struct image_traits<const TGreyView> {
  typedef unsigned char pixel_type;
};
}  // namespace dlib

namespace {

// Found by argument-dependent lookup from dlib's templates.
long num_rows(const TGreyView& v) { return v.Picture->Height; }
long num_columns(const TGreyView& v) { return v.Picture->Width; }
const void* image_data(const TGreyView& v) { return v.Picture->Pixels; }
long width_step(const TGreyView& v) { return v.Picture->Stride; }

struct TFaceFinder {
  dlib::frontal_face_detector Detector = dlib::get_frontal_face_detector();
  dlib::shape_predictor Predictor;
  std::string ModelPath;
};

std::mutex FinderLock;
std::unique_ptr<TFaceFinder> Finder;

// The picture shrunk by factor, each pixel the mean of a factor × factor block.
dlib::array2d<unsigned char> Shrunk(const TGreyPicture& p, int factor) {
  const long w = p.Width / factor, h = p.Height / factor;
  dlib::array2d<unsigned char> out(h, w);
  std::vector<unsigned> sums(static_cast<std::size_t>(w));
  const unsigned area = static_cast<unsigned>(factor * factor);
  for (long y = 0; y < h; ++y) {
    std::fill(sums.begin(), sums.end(), 0u);
    for (int dy = 0; dy < factor; ++dy) {
      const unsigned char* row = p.Pixels + static_cast<std::ptrdiff_t>(y * factor + dy) * p.Stride;
      for (long x = 0; x < w; ++x)
        for (int dx = 0; dx < factor; ++dx) sums[x] += row[x * factor + dx];
    }
    for (long x = 0; x < w; ++x) out[y][x] = static_cast<unsigned char>((sums[x] + area / 2) / area);
  }
  return out;
}

int Find(const char* modelPath, const TGreyPicture& picture, double* landmarks, char* error, int errorSize) {
  const std::lock_guard<std::mutex> guard(FinderLock);
  if (!Finder || Finder->ModelPath != modelPath) {
    auto finder = std::make_unique<TFaceFinder>();
    std::ifstream in(modelPath, std::ios::binary);
    if (!in) {
      Report(std::string(modelPath) + ": can't be opened", error, errorSize);
      return -1;
    }
    try {
      dlib::deserialize(finder->Predictor, in);
    } catch (const std::exception& e) {
      Report(std::string(modelPath) + ": not a landmark model: " + e.what(), error, errorSize);
      return -1;
    }
    if (finder->Predictor.num_parts() != FaceLandmarkCount) {
      Report(std::string(modelPath) + ": the model places " + std::to_string(finder->Predictor.num_parts()) +
                 " landmarks, not " + std::to_string(FaceLandmarkCount),
             error, errorSize);
      return -1;
    }
    finder->ModelPath = modelPath;
    Finder = std::move(finder);
  }

  const int side = std::max(picture.Width, picture.Height);
  const int factor = std::max(1, (side + SearchSide - 1) / SearchSide);
  std::vector<dlib::rectangle> faces;
  if (factor > 1) {
    for (dlib::rectangle r : Finder->Detector(Shrunk(picture, factor)))
      faces.push_back(dlib::rectangle(r.left() * factor, r.top() * factor, (r.right() + 1) * factor - 1,
                                      (r.bottom() + 1) * factor - 1));
  } else {
    dlib::array2d<unsigned char> copy(picture.Height, picture.Width);
    for (int y = 0; y < picture.Height; ++y)
      std::memcpy(&copy[y][0], picture.Pixels + static_cast<std::ptrdiff_t>(y) * picture.Stride,
                  static_cast<std::size_t>(picture.Width));
    faces = Finder->Detector(copy, side < UpsampleBelow ? 1 : 0);
  }
  if (faces.empty()) return 0;
  const dlib::rectangle largest =
      *std::max_element(faces.begin(), faces.end(), [](const auto& a, const auto& b) { return a.area() < b.area(); });
  const TGreyView view{&picture};
  const dlib::full_object_detection shape = Finder->Predictor(view, largest);
  for (unsigned i = 0; i < FaceLandmarkCount; ++i) {
    landmarks[2 * i] = static_cast<double>(shape.part(i).x());
    landmarks[2 * i + 1] = static_cast<double>(shape.part(i).y());
  }
  return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int quelvane_plugin_abi() { return quelvane::TPlugin::Abi; }

extern "C" __attribute__((visibility("default"))) int quelvane_face_landmarks(const char* modelPath,
                                                                              const TGreyPicture* picture,
                                                                              double* landmarks, char* error,
                                                                              int errorSize) {
  try {
    return Find(modelPath, *picture, landmarks, error, errorSize);
  } catch (const std::exception& e) {
    Report(std::string("the face finder failed: ") + e.what(), error, errorSize);
    return -1;
  }
}
