#include "stroking/Arrowheads.h"

#include <cmath>

namespace morvane {

using norix60::eAnn3DArrow;
using norix_api::Array;
using norix_api::Vector;

namespace {

// Half opening angles from here on draw no arrow: the wings would not meet.
constexpr double kRightAngle = 1.57079632679485;

// Appends points tip + a u + b v.
class Path {
public:
    Path(const double tip[3], const Vector& u, const Vector& v, Array<double>& out)
        : tip_{tip[0], tip[1], tip[2]}, u_(u), v_(v), out_(out)
    {
    }
    void Add(double a, double b)
    {
        out_.Append(tip_[0] + a * u_.x + b * v_.x);
        out_.Append(tip_[1] + a * u_.y + b * v_.y);
        out_.Append(tip_[2] + a * u_.z + b * v_.z);
    }
    void Tip() { Add(0, 0); }
    // The point at 15 * step degrees on the circle of diameter 1 about (0, centre).
    void OnCircle(int step, double centre = 0) { Add(kUnitCircle[step][0] / 2, centre + kUnitCircle[step][1] / 2); }
    // The tip moves a along u.
    void MoveTip(double a)
    {
        tip_[0] += a * u_.x;
        tip_[1] += a * u_.y;
        tip_[2] += a * u_.z;
    }

private:
    double tip_[3];
    Vector u_;
    Vector v_;
    Array<double>& out_;
};

}  // namespace

void StrokeArrowheadBox(eAnn3DArrow type, const double tip[3], const Vector& u, const Vector& v, Array<double>& out)
{
    Path path(tip, u, v, out);
    if (type == norix60::eAnn3DArrowFilledBox) {
        // Lines across the box from its far side towards the leader, in one zigzag.
        for (int k = 0; k < 20; ++k) {
            const double t = -0.5 + 0.05 * k;
            path.Add(t, -0.5);
            path.Add(t, 0.5);
        }
    } else {
        path.Add(0.5, 0);
    }
    path.Add(0.5, 0.5);
    path.Add(-0.5, 0.5);
    path.Add(-0.5, -0.5);
    path.Add(0.5, -0.5);
    path.Add(0.5, 0);
    if (type == norix60::eAnn3DArrowBox) path.Tip();  // the leader starts from the centre
}

void StrokeArrowheadOriginOrDot(eAnn3DArrow type, const double tip[3], const Vector& u, const Vector& v,
                                Array<double>& out)
{
    Path path(tip, u, v, out);
    if (type == norix60::eAnn3DArrowFilledOrigin || type == norix60::eAnn3DArrowFilledDot) {
        // Chords across the leader, from the far side to the near one.
        for (int j = 11; j >= 0; --j) {
            path.OnCircle(j);
            path.OnCircle(24 - j);
        }
    }
    const bool crossed = type == norix60::eAnn3DArrowXOrigin;
    for (int step = 0; step <= 24; ++step) {
        path.OnCircle(step);
        if (crossed && (step == 3 || step == 9)) {  // a diameter from 45 and from 135 degrees
            path.OnCircle(step + 12);
            path.OnCircle(step);
        }
    }
    if (type == norix60::eAnn3DArrowOrigin) path.Tip();
    else path.Add(0.5, 0);
}

void StrokeArrowheadPlus(const double tip[3], const Vector& u, const Vector& v, Array<double>& out)
{
    Path path(tip, u, v, out);
    path.Add(0, 0.5);
    path.Add(0, -0.5);
    path.Tip();
    path.Add(-0.5, 0);
}

void StrokeArrowheadCross(const double tip[3], const Vector& u, const Vector& v, Array<double>& out)
{
    Path path(tip, u, v, out);
    path.OnCircle(15);
    path.OnCircle(3);
    path.Tip();
}

void StrokeArrowheadX(const double tip[3], const Vector& u, const Vector& v, Array<double>& out)
{
    StrokeArrowheadCross(tip, u, v, out);
    Path path(tip, u, v, out);
    path.OnCircle(9);
    path.OnCircle(21);
    path.Tip();
}

void StrokeArrowheadIntegral(const double tip[3], const Vector& u, const Vector& v, Array<double>& out)
{
    Path path(tip, u, v, out);
    for (int step = 3; step <= 13; ++step) path.OnCircle(step, 1);  // the upper hook, 45 to 195 degrees
    // The lower hook, from 15 degrees down to 225, and back.
    path.OnCircle(1, -1);
    path.OnCircle(0, -1);
    for (int step = 23; step >= 15; --step) path.OnCircle(step, -1);
    for (int step = 15; step <= 23; ++step) path.OnCircle(step, -1);
    path.OnCircle(0, -1);
    path.OnCircle(1, -1);
    path.Tip();
}

void StrokeArrowheadDatum(eAnn3DArrow type, double halfAngle, const double tip[3], const Vector& u, const Vector& v,
                          Array<double>& out)
{
    if (halfAngle >= kRightAngle) return;
    const double t = std::tan(halfAngle);
    Path path(tip, u, v, out);
    if (type == norix60::eAnn3DArrowFilledDatum) {
        for (int k = 1; k <= 19; ++k) {
            const double f = 0.05 * k;
            path.Add(1 - f, f * t);
            path.Add(1 - f, -f * t);
        }
    }
    path.Add(1, 0);
    path.Add(0, t);
    path.Add(0, -t);
    path.Add(1, 0);
}

void StrokeArrowheadArrow(eAnn3DArrow type, double halfAngle, const double tip[3], const Vector& u, const Vector& v,
                          Array<double>& out)
{
    if (halfAngle >= kRightAngle) return;
    using namespace norix60;
    const double c = std::cos(halfAngle);
    const double t = std::tan(halfAngle);
    const int count = type.ToString().Find("Double") >= 0 ? 2 : 1;
    const bool filled = type == eAnn3DArrowFilled || type == eAnn3DArrowFilledDouble;
    const bool solid = filled || type == eAnn3DArrowClosedSolid || type == eAnn3DArrowClosedDoubleSolid;
    const bool closed = type == eAnn3DArrowClosed || type == eAnn3DArrowClosedDouble;
    Path path(tip, u, v, out);
    // The wings and the back point, which a solid arrow hands the leader on at.
    auto upperWing = [&] { path.Add(1 / c, t); };
    auto lowerWing = [&] { path.Add(1 / c, -t); };
    auto back = [&] { path.Add(1, 0); };
    for (int i = 1; i <= count; ++i) {
        if (filled) {
            for (int k = 1; k <= 19; ++k) {
                const double f = 0.05 * k;
                path.Add(f / c, f * t);
                path.Add(f / c, -f * t);
            }
        }
        if (solid) {
            if (i == 2) upperWing();
            back();
        }
        if (closed) {
            path.Tip();
            upperWing();
        } else {
            upperWing();
            path.Tip();
        }
        lowerWing();
        if (solid) back();
        else path.Tip();
        if (count == 2 && i == 1) {
            if (!solid) back();
            path.MoveTip(1);  // the second arrow stands at the first one's back
        }
    }
}

}  // namespace morvane
