#pragma once

// The texture-coordinate pass over written JT files: every textured tri-strip set
// whose texture has a mapping geometry gets coordinates projected by that geometry.

#include "jtcore/JtCore.h"
#include "norix60/Model.h"
#include "norix_api/Map.h"
#include "norix_api/Result.h"
#include "tervex/TvxString.h"

namespace morvane {

using MappingsByTexture = norix_api::Map<norix_api::String, norix60::MappingGeometry*>;

// Tri-planar (cube) coordinates: each polygon is projected along its own axis, so a
// vertex shared by several polygons gets a record of its own for each further one.
class MrvMappingCube : public Jt::MappingTriPlanar {
public:
    ~MrvMappingCube() override;
    void _serializeJT108virtual(std::vector<char>& out) const override { TexSpaceObject::_serializeJT108(out); }
    bool _deserializeJT108virtual(const std::vector<char>& in, size_t& at) override
    {
        return TexSpaceObject::_deserializeJT108(in, at);
    }
    JtRef<Jt::TexSpaceObject> SharedSelf() override { return JtRef<Jt::TexSpaceObject>(this); }
    int MappingTypeCode() const override { return 4; }

protected:
    void _compTexCoords(JtTopoMesh* mesh, const double matrix[16], int channel) override;
};

// out = S * matrix, S = diag(scale[0], scale[1], scale[2], 1).
void ComputeMappingMatrix(const double matrix[16], const double scale[3], double out[16]);

// The walk; false stops it. A set whose mapping cannot be computed adds an error
// naming its texture to problems (when given).
bool ApplySurfaceMappingsToNode(JtNode* node, float box[6], const MappingsByTexture& mappings,
                                norix_api::Result* problems = nullptr);

// Reopens the written files (directory and root file name), maps them and saves them
// again when every set could be mapped.
void ApplySurfaceMappings(norix_api::Result& out, const TvxString& directory, const TvxString& fileName,
                          const MappingsByTexture& mappings);

}  // namespace morvane
