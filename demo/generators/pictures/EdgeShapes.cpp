// Rounded-rectangle and corner-notch distance fields for the chipset's edge pieces.
#include "pictures/EdgeShapes.h"

#include <algorithm>
#include <cmath>

namespace kelvast::demo {

namespace {

// Signed distance from p to a rectangle with rounded corners (negative inside).
double RoundRect(double px, double py, double x0, double y0, double x1, double y1, double r) {
  double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  double hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  double qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
  double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - r;
}

}  // namespace

double PieceDistance(EPieceShape shape, int x, int y, int size, double inset, double radius) {
  double px = x + 0.5, py = y + 0.5, s = size;
  switch (shape) {
    case EPieceShape::Isolated:
      return -RoundRect(px, py, inset, inset, s - inset, s - inset,
                        std::min(radius, (s - 2 * inset) / 2));
    case EPieceShape::LeftRight:
      return std::min(px - inset, s - inset - px);
    case EPieceShape::TopBottom:
      return std::min(py - inset, s - inset - py);
    case EPieceShape::InnerCorners: {
      // Each notch is a box reaching far outside the piece whose one inner
      // corner is rounded; the region is what no notch covers.
      double r = std::min(radius, inset) / 2;
      const double far = 1000;
      double d = 1e9;
      d = std::min(d, RoundRect(px, py, -far, -far, inset, inset, r));
      d = std::min(d, RoundRect(px, py, s - inset, -far, s + far, inset, r));
      d = std::min(d, RoundRect(px, py, -far, s - inset, inset, s + far, r));
      d = std::min(d, RoundRect(px, py, s - inset, s - inset, s + far, s + far, r));
      return d;
    }
    case EPieceShape::Full:
      return 1000;
  }
  return 1000;
}

double FrameDistance(int x, int y, double inset, double radius) {
  return -RoundRect(x + 0.5, y + 0.5, inset, inset, 48 - inset, 48 - inset, radius);
}

}  // namespace kelvast::demo
