#pragma once

// PMI family: model views, the folders that group PMI (design groups, containers, view
// sets) and the model-view lists of a node.
//
// Membership is kept where the toolkit's readers look for it, as PMI associations of
// the node that holds the entity: a model view's members, a design group's entities and
// a view set's model views each become an association (kind, the entity, the member).

#define TVX_CLASSES_PMI_VIEWS(CLASS)                                                                    \
    CLASS(TvxPMIModelView, TvxPMIGenericEntity, 148, TVX_FIELDS_TvxPMIModelView, TVX_EXTRAS_TvxPMIModelView) \
    CLASS(TvxPMIFolder, TvxPMIGenericEntity, 150, TVX_FIELDS_TvxPMIFolder, TVX_EXTRAS_TvxPMIFolder)      \
    CLASS(TvxPMIDesignGroup, TvxPMIFolder, 151, TVX_NONE, TVX_EXTRAS_TvxPMIDesignGroup)                  \
    CLASS(TvxPMIViewSet, TvxPMIFolder, 152, TVX_NONE, TVX_EXTRAS_TvxPMIViewSet)                          \
    CLASS(TvxPMIContainer, TvxPMIDesignGroup, 253, TVX_NONE, TVX_NONE)                                   \
    CLASS(TvxPMIModelViewList, TvxRefCounted, 149, TVX_FIELDS_TvxPMIModelViewList, TVX_NONE)

// The camera (eye direction with its up angle in degrees, target, eye), the background
// of the four corners, the display styles, colours and behaviour bits, and the
// validation data of a model view.
#define TVX_FIELDS_TvxPMIModelView(F)                   \
    F(VAL, int, ViewId)                                 \
    F(DATA, TvxDoubles4, EyeDirection)                  \
    F(XYZ, double, TargetPoint)                         \
    F(XYZ, double, EyePosition)                         \
    F(DATA, TvxTextQuad, BackgroundColour)              \
    F(PVAL, int, Style)                                 \
    F(PVAL, int, ShadingStyle)                          \
    F(DATA, TvxEdgeColour, EdgeColour)                  \
    F(PVAL, int, HiddenStyle)                           \
    F(PVAL, TvxString, HiddenColour)                    \
    F(PVAL, int, ViewBehavior)                          \
    F(PVAL, int, Exploded)                              \
    F(PVAL, int, TextReorientation)                     \
    F(VAL, TvxString, ValidationString)                 \
    F(DATA, TvxIntPairList, ValidationCounts)           \
    F(DATA, TvxValidationPoints, ValidationOrigins)     \
    F(DATA, TvxValidationPointPairs, ValidationPoints)

#define TVX_EXTRAS_TvxPMIModelView()                                                                  \
    int setEyeDirection(double x, double y, double z, double upAngle);                                \
    int getEyeDirection(double& x, double& y, double& z, double& upAngle) const;                      \
    /* Bottom left, bottom right, top left, top right. */                                            \
    int setBackgroundColour(const TvxString& bottomLeft, const TvxString& bottomRight,                 \
                            const TvxString& topLeft, const TvxString& topRight, int visibility);    \
    int getBackgroundColour(TvxString& bottomLeft, TvxString& bottomRight, TvxString& topLeft,        \
                            TvxString& topRight) const;                                               \
    /* The colour text, or the colour of the body when fromBody is 1. */                            \
    int setEdgeColour(const TvxString& colour, int fromBody, int visibility);                         \
    int getEdgeColour(TvxString& colour, int& fromBody) const;                                        \
    /* A model view keeps one validation string. */                                                  \
    int addValidationString(const TvxString& text) { return setValidationString(text); }             \
    /* Counts by the model-view count kind; a second count of a kind replaces the first. */         \
    int setValidationCount(int kind, int count);                                                      \
    int getValidationCount(int kind, int& count) const;                                               \
    int addValidationOrigin(int type, double x, double y, double z);                                  \
    int numValidationOrigins(int type) const;                                                         \
    int getValidationOrigin(int type, int index, double& x, double& y, double& z) const;              \
    /* Points from a model position to their place in the view. */                                  \
    int addValidationPoint(double fromX, double fromY, double fromZ, double toX, double toY, double toZ); \
    int numValidationPoints() const { return static_cast<int>(fValidationPoints.value().size()); }     \
    int getValidationPoint(int index, double& fromX, double& fromY, double& fromZ, double& toX,       \
                           double& toY, double& toZ) const;                                           \
    /* A member: an association (10, the member, the model view) on the view's node. */             \
    int addMember(int id, int cadType, const TvxString& path, int visibility);

// Properties of a design group: title, value and a third text.
#define TVX_FIELDS_TvxPMIFolder(F) F(DATA, TvxTextTriples, DGProperties)

#define TVX_EXTRAS_TvxPMIFolder()                                                                     \
    int addDGProperty(const TvxString& title, const TvxString& value, const TvxString& text);          \
    int numDGProperties() const { return static_cast<int>(fDGProperties.value().size()); }             \
    int getDGProperty(int index, TvxString& title, TvxString& value, TvxString& text) const;

// An entity of a design group, with the kind of its membership as the association's
// kind (40 in a container, 14 shown geometry, 19 hidden geometry, 73 a nested group).
#define TVX_EXTRAS_TvxPMIDesignGroup() \
    int addEntity(int id, int type, const TvxString& path, int kind);

// A model view of a view set: appended (association kind 73), or put first (74) when
// position is 0.
#define TVX_EXTRAS_TvxPMIViewSet() \
    int addModelView(int id, int type, int position);

// A list of model views and view sets, in order; one list of a node is the current one.
#define TVX_FIELDS_TvxPMIModelViewList(F) \
    F(VAL, TvxString, Name)               \
    F(VAL, int, Current)                  \
    F(REFS, TvxPMIEntity, Member)
