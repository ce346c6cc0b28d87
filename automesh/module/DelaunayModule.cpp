// The "automesh" module: Delaunay triangulation through Qhull's reentrant
// library. The points are lifted onto a paraboloid and the lower hull's
// facets are the triangles ("qhull d"); Qt splits the facets of cocircular
// points into triangles, Qz keeps such sets from spoiling the precision, Qbb
// scales the lifted coordinate to the others.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

#include "automesh/ModuleAbi.h"
#include "platform/Plugin.h"

namespace {

void Report(const std::string& text, char* error, int errorSize) {
  if (!error || errorSize <= 0) return;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(errorSize - 1));
  std::memcpy(error, text.data(), n);
  error[n] = '\0';
}

// Whether the points span a plane; Qhull refuses a flat set with an error.
bool SpanPlane(const double* xy, int count) {
  int j = 1;
  while (j < count && xy[2 * j] == xy[0] && xy[2 * j + 1] == xy[1]) ++j;
  for (int i = j + 1; i < count; ++i) {
    const double cross = (xy[2 * j] - xy[0]) * (xy[2 * i + 1] - xy[1]) - (xy[2 * j + 1] - xy[1]) * (xy[2 * i] - xy[0]);
    if (cross != 0) return true;
  }
  return false;
}

int Triangulate(const double* xy, int count, int* corners, int maxTriangles, char* error, int errorSize) {
  if (count < 3 || !SpanPlane(xy, count)) return 0;
  std::vector<double> points(xy, xy + 2 * static_cast<std::size_t>(count));
  // Qhull's own messages are kept for the reason.
  char* messages = nullptr;
  std::size_t messagesSize = 0;
  FILE* errors = ::open_memstream(&messages, &messagesSize);
  qhT context;
  qhT* qh = &context;
  qh_zero(qh, errors);
  char options[] = "qhull d Qt Qbb Qc Qz Q12";
  const int status = qh_new_qhull(qh, 2, count, points.data(), False, options, errors, errors);
  int made = 0;
  bool full = false;
  if (status == 0) {
    facetT* facet;
    FORALLfacets {
      if (facet->upperdelaunay) continue;
      if (made == maxTriangles) {
        full = true;
        break;
      }
      int k = 0;
      bool inside = true;
      vertexT *vertex, **vertexp;
      FOREACHvertex_(facet->vertices) {
        const int id = qh_pointid(qh, vertex->point);
        if (k < 3) corners[3 * made + k] = id;
        inside = inside && id >= 0 && id < count;
        ++k;
      }
      if (k != 3 || !inside) continue;
      ++made;
    }
  }
  qh_freeqhull(qh, !qh_ALL);
  int curlong = 0, totlong = 0;
  qh_memfreeshort(qh, &curlong, &totlong);
  std::fclose(errors);
  std::string text = messages ? std::string(messages, messagesSize) : std::string();
  std::free(messages);
  if (status != 0) {
    Report("Qhull could not triangulate the points (" + std::to_string(status) + ")" +
               (text.empty() ? std::string() : ": " + text.substr(0, text.find('\n'))),
           error, errorSize);
    return -1;
  }
  if (full) {
    Report("the triangulation has more than " + std::to_string(maxTriangles) + " triangles", error, errorSize);
    return -1;
  }
  return made;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int quelvane_plugin_abi() { return quelvane::TPlugin::Abi; }

extern "C" __attribute__((visibility("default"))) int quelvane_delaunay(const double* xy, int count, int* corners,
                                                                        int maxTriangles, char* error, int errorSize) {
  try {
    return Triangulate(xy, count, corners, maxTriangles, error, errorSize);
  } catch (const std::exception& e) {
    Report(e.what(), error, errorSize);
    return -1;
  }
}
