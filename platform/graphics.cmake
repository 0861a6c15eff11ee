# The drawing layer: canvas, fonts, bitmaps and PNG, the control base and the
# host surface. Included by platform/CMakeLists.txt when drawing is enabled.
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(PNG REQUIRED)

ixochem_add_library(graphics
  SOURCES
    Ixo_canvas.cpp Ixo_fonts.cpp Ixo_png.cpp Ixo_svgcanvas.cpp Ixo_controls.cpp Ixo_hostsurface.cpp
    Ixo_fontcache.h
  HEADERS
    Ixo_graphics.h Ixo_controls.h
  LINKS ixochem::platform
  PRIVATE_LINKS Freetype::Freetype Fontconfig::Fontconfig PNG::PNG)
