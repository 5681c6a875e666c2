#pragma once

// References into the product structure: a chain of links from an ancestor down to a
// node, or a path text naming the same chain.
//
// Path text: one identifier per link, each ended by ':' ('\' escapes ':' and '\'
// inside an identifier). A link's identifier is its reference id of kind 5 when it
// has one, else that of its node (see TvxHierarchy::pathId).

#include <memory>
#include <vector>

#include "tervex/TvxEntity.h"

class TvxReference;
class TvxPMIReference;

class TVX_API TvxReferenceLink {
public:
    // The node is not held: references live inside the trees they point into.
    int setNode(TvxHierarchy* node)
    {
        node_ = node;
        return 1;
    }
    TvxHierarchy* getNode() const { return node_; }
    int getNode(TvxHierarchy*& node) const
    {
        node = node_;
        return node_ != nullptr;
    }
    // Identifiers of the link by kind (1 to 8, as the node's reference ids).
    int setReferenceId(int kind, const TvxString& id);
    int getReferenceId(int kind, TvxString& id) const;

private:
    friend class TvxReference;
    friend struct TvxCodec<TvxReference>;
    TvxHierarchy* node_ = nullptr;
    std::vector<std::pair<int, TvxString>> ids_;
};

class TVX_API TvxReference {
public:
    TvxReference() = default;
    TvxReference(const TvxReference& other);
    TvxReference& operator=(const TvxReference& other);
    TvxReference(TvxReference&&) noexcept = default;
    TvxReference& operator=(TvxReference&&) noexcept = default;
    virtual ~TvxReference() = default;

    // Replaces the links by those of the path (unresolved); 0 for an empty or
    // malformed path, which leaves the reference as it was.
    int setPath(const TvxString& path);
    // The path text of the links; returns its length.
    int getPath(TvxString& path) const;

    TvxReferenceLink* addLink();
    TvxReferenceLink* getLink(int index) const;
    int numLinks() const { return static_cast<int>(links_.size()); }
    // Finds the node of every link: the first link among root and its descendants, each
    // further link below the node of the one before (through instances too); a map, when
    // given, is asked first. 1 when every link has its node.
    int resolve(TvxHierarchy* root, TvxReferenceMap* map = nullptr);
    TvxHierarchy* getLastLinkNode() const;
    void clear() { links_.clear(); }
    bool isEmpty() const { return links_.empty(); }

private:
    friend struct TvxCodec<TvxReference>;
    std::vector<std::unique_ptr<TvxReferenceLink>> links_;
};

// A reference to an entity inside the node a chain of links leads to.
class TVX_API TvxPMIReference : public TvxReference {
public:
    int setEntityId(int id)
    {
        entityId_ = id;
        return 1;
    }
    int getEntityId() const { return entityId_; }
    int setEntityType(int type)
    {
        entityType_ = type;
        return 1;
    }
    int getEntityType() const { return entityType_; }
    // No links, no entity id and no entity type.
    bool isEmpty() const { return TvxReference::isEmpty() && entityId_ == -1 && entityType_ == -1; }

private:
    friend struct TvxCodec<TvxPMIReference>;
    int entityId_ = -1;
    int entityType_ = -1;
};

template <>
struct TVX_API TvxCodec<TvxReference> {
    static void put(TvxOut& out, const TvxReference& v);
    static bool get(TvxIn& in, TvxReference& v);
    static void print(TvxPrinter& p, const TvxReference& v);
};

template <>
struct TVX_API TvxCodec<TvxPMIReference> {
    static void put(TvxOut& out, const TvxPMIReference& v);
    static bool get(TvxIn& in, TvxPMIReference& v);
    static void print(TvxPrinter& p, const TvxPMIReference& v);
};
