#pragma once

// What the JT reader's property, material and feature conversions use of the JT PMI
// reader: reference resolution, override codes and general attribute value types.

#include "norix60/Model.h"
#include "tervex/Tvx.h"

namespace morvane {

// The last link's node when the reference has links, else the node.
void GetLastLinkNode(const TvxReference& reference, TvxHierarchy* node, TvxHierarchy*& lastNode);
// The node of link index; null outside the links or for a link without a node.
TvxHierarchy* GetLinkNode(const TvxReference& reference, int index);
// The last link's node, resolving the reference below the node when it has none yet.
void ResolveLastLinkNode(TvxReference& reference, TvxHierarchy* node, TvxHierarchy*& lastNode, TvxReferenceMap* map);
// Ends the links' path identifiers with ':' and resolves the reference relative to the
// node (then its parent); lastNode is the node the reference leads to, or null.
void ResolveReference(TvxPMIReference& reference, TvxHierarchy* node, TvxHierarchy*& lastNode, TvxReferenceMap* map);
// A reference to an entity of the type and id along the path, resolved relative to the
// node without the reference map, as the feature conversions read them.
TvxPMIReference ResolvedEntityReference(int entityType, int entityId, const TvxString& path, TvxHierarchy* node);

// 2 Inhibit, 3 Final, any other code Default.
norix60::ePropertyOverrideEnum GetPropertyOverride(int code);
// The value type of a toolkit general attribute's type code (String for unknown codes).
void GetGeneralAttributeDataType(int code, norix60::eUserValueDataType& type);
// The value type of a toolkit user value's type code (Unset for unknown codes).
void GetUserValueDataType(int code, norix60::eUserValueDataType& type);

}  // namespace morvane
