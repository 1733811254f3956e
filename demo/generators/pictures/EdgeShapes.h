// Signed distances to the edges of the regions that autotile and water pieces show.
#pragma once

namespace kelvast::demo {

// The shapes a 16 x 16 piece of the chipset can show: which of its sides
// border another kind of ground.
enum class EPieceShape {
  Isolated,      // a rounded patch with edges on all four sides (outer corners)
  LeftRight,     // edges on the left and right sides
  TopBottom,     // edges on the top and bottom sides
  InnerCorners,  // the ground everywhere except notches in the four corners
  Full,          // no edge at all
};

// Distance from the centre of pixel (x, y) of a size x size piece to the
// region's edge, positive inside the region. `inset` is how far the edge lies
// from the piece's border, `radius` rounds the region's corners.
double PieceDistance(EPieceShape shape, int x, int y, int size, double inset, double radius);

// The same for the 48 x 48 frame of a terrain autotile (a rounded rectangle
// that fills the frame less the inset).
double FrameDistance(int x, int y, double inset, double radius);

}  // namespace kelvast::demo
