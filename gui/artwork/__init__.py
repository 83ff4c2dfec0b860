"""Drawing kit for the editors' artwork: the raster the pictures are painted on,
two anti-aliasing methods, the pixel fonts, the colour quantisers and the BMP
writer. Each product's artwork/generate_artwork.py describes only its own
pictures with these parts, in the editor's logical pixels, and renders them at
every stored display scale (picture_scales.py). Standard library only, and
nothing depends on time or randomness, so a generator always writes the same
bytes.
"""
