#pragma once

#include <vector>

#include "Kernel.h"

namespace gx {

// Builds a body of one region and one shell; on a failed step it removes what it made.
class BodyBuilder {
public:
    BodyBuilder(int type, int partition);
    bool ok() const { return body_ != nullptr; }
    int tag() const { return body_ ? body_->tag : 0; }
    Body* body() const { return body_; }
    Shell* shell() const { return shell_; }
    // Each takes over the geometry given (which must be free) and answers the new tag, 0 on failure.
    int AddVertex(int point, bool lone = false);
    int AddEdge(int curve, double t0, double t1, int v0, int v1, bool wire = false);
    int AddFace(int surf, const std::vector<std::vector<int>>& loops);
    int Abandon();

private:
    int Adopt(int geom);
    int partition_;
    Body* body_ = nullptr;
    Shell* shell_ = nullptr;
};

std::vector<int> Faces(const Body& b);
std::vector<int> Edges(const Body& b);
std::vector<int> Vertices(const Body& b);

}  // namespace gx
