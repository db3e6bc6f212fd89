#pragma once
// A small mesh file for the tests of mesh preparation and of world objects.

namespace orvalis::viewer::testing {

// A box from (5, 5, 5) to (7, 9, 11) with one red material naming cube.bmp.
constexpr const char* kCubeFile = R"(xof 0303txt 0032
Material Red {
 1.000000;0.000000;0.000000;1.000000;;
 20.000000;
 0.500000;0.500000;0.500000;;
 0.000000;0.000000;0.000000;;
 TextureFilename {
  "cube.bmp";
 }
}
Mesh Box {
 8;
 5.0;5.0;5.0;,
 7.0;5.0;5.0;,
 7.0;9.0;5.0;,
 5.0;9.0;5.0;,
 5.0;5.0;11.0;,
 7.0;5.0;11.0;,
 7.0;9.0;11.0;,
 5.0;9.0;11.0;;
 12;
 3;0,3,2;,
 3;0,2,1;,
 3;4,5,6;,
 3;4,6,7;,
 3;0,4,7;,
 3;0,7,3;,
 3;1,2,6;,
 3;1,6,5;,
 3;0,1,5;,
 3;0,5,4;,
 3;3,7,6;,
 3;3,6,2;;
 MeshMaterialList {
  1;
  12;
  0,0,0,0,0,0,0,0,0,0,0,0;
  {Red}
 }
 MeshTextureCoords {
  8;
  0.0;0.0;,
  1.0;0.0;,
  1.0;1.0;,
  0.0;1.0;,
  0.0;0.0;,
  1.0;0.0;,
  1.0;1.0;,
  0.0;1.0;;
 }
}
)";

} // namespace orvalis::viewer::testing
