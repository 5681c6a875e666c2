#pragma once

// Every JT core object class, one line each:
// CLASS(Id, Name, BaseId, ToolkitTypeCode)
// Id names the class number JtClass::k<Id>; Name is the class's own name; the toolkit
// type code is that of the toolkit entity the class stands for in a file (-1: none).
// The partition codec makes file content into these classes by that code, the
// most derived class winning.

#define JT_CORE_CLASSES(CLASS)                                  \
    CLASS(Object, "JtObject", Object, -1)                       \
    CLASS(PropBase, "JtPropBase", Object, -1)                   \
    CLASS(Attribute, "JtAttribute", PropBase, 25)               \
    CLASS(Material, "JtMaterial", Attribute, 29)                \
    CLASS(TexImage, "Jt::TexImage", Attribute, 27)              \
    CLASS(Node, "JtNode", PropBase, 3)                          \
    CLASS(GroupNode, "JtGroupNode", Node, 35)                   \
    CLASS(PartNode, "OrbPartNode", GroupNode, 36)               \
    CLASS(InstanceNode, "JtInstanceNode", Node, 37)             \
    CLASS(ShapeNode, "JtShapeNode", Node, 82)                   \
    CLASS(TriStripSet, "JtTriStripSet", ShapeNode, 21)          \
    CLASS(Partition, "JtPartition", Node, -1)                   \
    CLASS(TopoMesh, "JtTopoMesh", Object, -1)                   \
    CLASS(TriStripTopoMesh, "JtTriStripTopoMesh", TopoMesh, -1) \
    CLASS(PolygonTopoMesh, "JtPolygonTopoMesh", TopoMesh, -1)   \
    CLASS(TexSpaceObject, "Jt::TexSpaceObject", Object, -1)     \
    CLASS(MappingTriPlanar, "Jt::MappingTriPlanar", TexSpaceObject, -1) \
    CLASS(MappingPlane, "Jt::MappingPlane", TexSpaceObject, -1) \
    CLASS(MappingSphere, "Jt::MappingSphere", TexSpaceObject, -1) \
    CLASS(MappingCylinder, "Jt::MappingCylinder", TexSpaceObject, -1)
