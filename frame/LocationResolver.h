#pragma once

// Locations inside JT objects (operation 6): steps separated by "/", each a name with
// an optional attribute test [@attribute='value'], the first one naming the kind of
// object to locate, and optionally a last step "PLMXML". In a value (or a name) a
// backslash takes the next character as it is, so names holding "/", "[", "]", "=",
// "'", "(", ")" or a backslash can be written; other backslashes stand for
// themselves.

#include "frame/MessageLog.h"
#include "norix_api/Plugin.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"
#include "norix_api/String.h"
#include "tervex/Tvx.h"

namespace morvane {

// Operation 6.
void ResolveJtLocation(norix_api::Adapter* adapter, norix_api::PluginProcessData* data);

// A text to put into a location step unchanged by the step grammar: the grammar's
// special characters get a backslash; a text without them comes back as it is.
norix_api::String EscapeLocationValue(const norix_api::String& text);

// The file part of a reference into a file ("file#location"), escaped as in a URI: '%'
// and '#' become "%25" and "%23", so that the first '#' ends the file whatever its name.
norix_api::String EscapeReferenceFile(const norix_api::String& file);

// Splits a location at the slashes that are not taken literally.
norix_api::Array<norix_api::String> SplitLocation(const norix_api::String& location);

// One step: name, attribute (with its "@") and value, unescaped. An empty step
// leaves the outputs as they are. The result is always empty.
norix_api::Result ParseLocationStep(norix_api::Result& out, const norix_api::String& step, norix_api::String& name,
                                    norix_api::String& attribute, norix_api::String& value);

// The lookups of operation 6 inside one JT object.
class JTLocationResolver : public JTBase {
public:
    explicit JTLocationResolver(MessageLog* log) : JTBase(nullptr, log) {}

    norix_api::Result FindNodeByNgid(norix_api::Result& out, TvxHierarchy* root, const norix_api::String& ngid,
                                     TvxHierarchy*& node);
    // The first part of that name met depth first; instances are not entered.
    void FindPartByName(TvxHierarchy* root, const norix_api::String& name, TvxPart*& part);
    void FindBody(TvxHierarchy* root, const norix_api::String& partName, TvxBrep*& brep);
    // A face, edge or wire of the part's B-rep by its identifier.
    void FindTopology(TvxHierarchy* root, const norix_api::String& partName, const norix_api::String& kind, int id,
                      TvxEntity*& entity);
    void FindXTBody(TvxHierarchy* root, const norix_api::String& partName, int index, TvxEntity*& body);
    void FindWrep(TvxHierarchy* root, const norix_api::String& partName, TvxEntity*& wireframe);
    void FindPrimShape(TvxHierarchy* root, const norix_api::String& partName, int level, int index, TvxEntity*& shape);
    void FindPolyShape(TvxHierarchy* root, const norix_api::String& partName, int level, int index, TvxEntity*& shape);
};

}  // namespace morvane
