#pragma once

// Attributes of nodes, shapes and faces (transforms, materials, textures) and the
// crosshatch patterns materials refer to.

#define TVX_CLASSES_ATTRIBUTES(CLASS)                                                      \
    CLASS(TvxAttrib, TvxRefCounted, 25, TVX_FIELDS_TvxAttrib, TVX_EXTRAS_TvxAttrib)       \
    CLASS(TvxTransform, TvxAttrib, 26, TVX_FIELDS_TvxTransform, TVX_EXTRAS_TvxTransform)  \
    CLASS(TvxMaterial, TvxAttrib, 29, TVX_FIELDS_TvxMaterial, TVX_EXTRAS_TvxMaterial)     \
    CLASS(TvxTexImage, TvxAttrib, 27, TVX_FIELDS_TvxTexImage, TVX_EXTRAS_TvxTexImage)     \
    CLASS(TvxTexImageDescription, TvxRefCounted, 28, TVX_FIELDS_TvxTexImageDescription,    \
          TVX_EXTRAS_TvxTexImageDescription)                                               \
    CLASS(TvxCrosshatchPattern, TvxRefCounted, 30, TVX_FIELDS_TvxCrosshatchPattern,        \
          TVX_EXTRAS_TvxCrosshatchPattern)                                                 \
    CLASS(TvxCrosshatchGroup, TvxRefCounted, 31, TVX_FIELDS_TvxCrosshatchGroup,            \
          TVX_EXTRAS_TvxCrosshatchGroup)

// Every attribute carries a field-inheritance code.
#define TVX_FIELDS_TvxAttrib(F) F(VAL, int, InheritanceType)

#define TVX_EXTRAS_TvxAttrib()                                                            \
    /* Field-inheritance codes of attributes and their components. */                    \
    enum TvxFieldInheritanceType { kInherit = 0, kDefault = 1, kInhibit = 2, kFinal = 3 };

// 16 elements, column by column (element 4c + r holds row r of column c); the
// translation stands in elements 12, 13 and 14.
#define TVX_FIELDS_TvxTransform(F) F(DATA, TvxCompactMatrix, Elements)

#define TVX_EXTRAS_TvxTransform()                                                         \
    int setElements(const double elements[16]);                                           \
    int setElement(int index, double value);                                              \
    int getElements(double elements[16]) const;                                           \
    /* Single-precision copy, released with TvxEntityFactory::deleteMemory. */            \
    int getElements(float*& elements) const;                                              \
    /* This transform becomes this times other (other acts first on a point). */         \
    TvxTransform& operator*=(const TvxTransform& other);

#define TVX_FIELDS_TvxMaterial(F)                            \
    F(VAL, TvxString, Name)                                  \
    F(REF, TvxCrosshatchPattern, CrosshatchPattern)          \
    F(DATA, TvxColour, Ambient)                              \
    F(DATA, TvxColour, Diffuse)                              \
    F(VAL, int, DiffuseAlphaCode)                            \
    F(DATA, TvxColour, Specular)                             \
    F(DATA, TvxColour, Emission)                             \
    F(VAL, float, Shininess)                                 \
    F(VAL, TvxReference, Reference)

// Colours are red, green, blue and alpha with a field-inheritance code each; the
// getters hand out four floats released with TvxEntityFactory::deleteMemory.
#define TVX_EXTRAS_TvxMaterial()                                                          \
    int setAmbient(const float rgba[4], int code = 0);                                    \
    int setDiffuse(const float rgba[4], int code = 0, int alphaCode = 0);                 \
    int setSpecular(const float rgba[4], int code = 0);                                   \
    int setEmission(const float rgba[4], int code = 0);                                   \
    int getAmbient(float*& rgba) const;                                                   \
    int getAmbient(float*& rgba, int& code) const;                                        \
    int getDiffuse(float*& rgba) const;                                                   \
    int getDiffuse(float*& rgba, int& code, int& alphaCode) const;                        \
    int getSpecular(float*& rgba) const;                                                  \
    int getSpecular(float*& rgba, int& code) const;                                       \
    int getEmission(float*& rgba) const;                                                  \
    int getEmission(float*& rgba, int& code) const;                                       \
    /* The material's reference into the structure, copied out. */                      \
    int getReference(TvxReference& reference, int resolvePaths) const;

// Texture type, wrap modes (three codes), mapping mode, size, an external file or an
// image description.
#define TVX_FIELDS_TvxTexImage(F)                                  \
    F(VAL, int, TextureType)                                       \
    F(VAL, TvxString, Name)                                        \
    F(DATA, TvxInt3, WrapModes)                                    \
    F(VAL, int, MappingMode)                                       \
    F(DATA, TvxFloat2, Size)                                       \
    F(VAL, TvxString, ExternalFile)                                \
    F(VAL, int, ExternalFileFlag)                                  \
    F(REF, TvxTexImageDescription, ImageDescription)

#define TVX_EXTRAS_TvxTexImage()                                                          \
    int setWrapModes(int s, int t, int r);                                                \
    int getWrapModes(int& s, int& t, int& r) const;                                       \
    int setSize(float width, float height);                                               \
    int getSize(float& width, float& height) const;                                       \
    /* Refers to an image file; an empty location is refused. */                        \
    int setExternalFile(const TvxString& location, int flag);

// Layout (dimensions, width, height, depth), pixel format (bits per channel, format
// code: 1 RGB, 2 RGBA, 3 L, 4 LA, 10 A), one option and the pixels of each level.
#define TVX_FIELDS_TvxTexImageDescription(F)           \
    F(VAL, TvxString, Location)                        \
    F(DATA, TvxInt4, Layout)                           \
    F(DATA, TvxIntPair, PixelFormat)                   \
    F(VAL, int, Option)                                \
    F(DATA, TvxPixelLevels, Pixels)

#define TVX_EXTRAS_TvxTexImageDescription()                                               \
    int setImageLayout(int dimensions, int width, int height, int depth);                 \
    int getImageLayout(int& dimensions, int& width, int& height, int& depth) const;       \
    int setPixelFormat(int bitsPerChannel, int formatCode);                               \
    int getPixelFormat(int& bitsPerChannel, int& formatCode) const;                       \
    /* Bytes per pixel of the format, 0 for an unknown format. */                       \
    int bytesPerPixel() const;                                                            \
    /* Copies width x height x depth pixels of the level from data; 0 when the layout     \
       or the format is not set yet. */                                                   \
    int setPixelData(int level, const unsigned char* data);                               \
    int setPixelData(int level, const unsigned char* data, int byteCount);                \
    /* A copy released with TvxEntityFactory::deleteMemory. */                           \
    int getPixelData(int level, unsigned char*& data, int& byteCount) const;

#define TVX_FIELDS_TvxCrosshatchPattern(F)                    \
    F(VAL, TvxString, Name)                                   \
    F(DATA, TvxRefList<TvxCrosshatchGroup>, Groups)

#define TVX_EXTRAS_TvxCrosshatchPattern()                                                 \
    TvxCrosshatchGroup* addGroup();                                                       \
    int numGroups() const { return static_cast<int>(fGroups.value().size()); }            \
    TvxCrosshatchGroup* getGroup(int index) const;

// Scale, angle in degrees, and lines of dash-gap segments with an offset each.
#define TVX_FIELDS_TvxCrosshatchGroup(F)   \
    F(VAL, float, Scale)                   \
    F(VAL, float, Angle)                   \
    F(DATA, TvxHatchLines, Lines)

#define TVX_EXTRAS_TvxCrosshatchGroup()                                                   \
    int addLine(int count, const TvxCrosshatchLineSegment* segments, float offset);       \
    /* The same with the segments as dash, gap, dash, gap... */                           \
    int addLine(int count, const float* pairs, float offset);                             \
    int numLines() const { return static_cast<int>(fLines.value().size()); }              \
    /* The segments are a copy released with TvxEntityFactory::deleteMemory. */          \
    int getLine(int index, int& count, TvxCrosshatchLineSegment*& segments, float& offset) const;
