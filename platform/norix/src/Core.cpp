/*
 * Implements the SDK's basic value types: error lists, keyed settings, request slots, counted
 * allocation and 4x4 transforms. Result changes its list only through Own, which makes it private
 * first, so copies of a Result can share one list cheaply. Allocator::allocate and
 * internal::CountAllocation draw on a single failure countdown, which the testing functions set
 * and reset. Look-ups and steps that can fail here report it through a false or null return.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "ObjectInternal.h"
#include "norix_api/Allocator.h"
#include "norix_api/Configuration.h"
#include "norix_api/Exception.h"
#include "norix_api/Geometry.h"
#include "norix_api/Object.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"
#include "norix_api/testing.h"

namespace norix_api {

// ---- Result

Result::Result(int code, const String& message, int severity) { AddError(code, severity, message); }

// Gives a list that this object alone holds: a new one if there was none, a copy if other Results
// share it. Appending without this step would add the error to those copies too.
std::vector<Error>& Result::Own()
{
    if (!errors_) errors_ = std::make_shared<std::vector<Error>>();
    else if (errors_.use_count() > 1) errors_ = std::make_shared<std::vector<Error>>(*errors_);
    return *errors_;
}

void Result::AddError(int code, int severity, const String& message)
{
    Own().push_back(Error{code, severity, message});
    maxSeverity_ = std::max(maxSeverity_, severity);
}

Result& Result::Merge(const Result& other)
{
    if (other.Count() == 0) return *this;
    if (&other == this) {
        // A vector may not insert a range of its own elements, since growing can move them while
        // they are read. With the copy as source, errors A, B become A, B, A, B.
        std::vector<Error> copy(*errors_);
        std::vector<Error>& mine = Own();
        mine.insert(mine.end(), copy.begin(), copy.end());
        return *this;
    }
    if (Count() == 0) {
        errors_ = other.errors_;  // shared until one side changes
    } else {
        std::vector<Error>& mine = Own();
        mine.insert(mine.end(), other.errors_->begin(), other.errors_->end());
    }
    maxSeverity_ = std::max(maxSeverity_, other.maxSeverity_);
    return *this;
}

// The pointer leads into the list, so it can dangle once errors are added or the list is cleared.
const Error* Result::FindCode(int code) const
{
    for (const Error& e : *this)
        if (e.code == code) return &e;
    return nullptr;
}

void Result::Clear()
{
    errors_.reset();
    // Below the lowest severity, so the next error sets the maximum even if it is a note of
    // severity 0.
    maxSeverity_ = -1;
}

// Stands in for a list not yet created: begin and end must come from the same vector for a loop to
// run zero times.
static const std::vector<Error> kNoErrors;
std::vector<Error>::const_iterator Result::begin() const { return errors_ ? errors_->cbegin() : kNoErrors.cbegin(); }
std::vector<Error>::const_iterator Result::end() const { return errors_ ? errors_->cend() : kNoErrors.cend(); }

// ---- Exception, Object

Exception::Exception(int code, const String& message) : code_(code), message_(message), utf8_(message.ToUtf8()) {}

Exception::~Exception() = default;


// ---- Configuration

bool Configuration::Get(const String& key, String& value) const
{
    const Entry* e = entries_.Find(key);
    if (!e) return false;
    value = e->value;
    return true;
}

void Configuration::Set(const String& key, const String& value)
{
    // Only the text is replaced; a pointer and label stored under the same key stay.
    if (Entry* e = entries_.Find(key)) e->value = value;
    else entries_.Insert(key, Entry{value, nullptr, String()});
}

void Configuration::SetPointer(const String& key, void* pointer, const String& typeLabel)
{
    Entry* e = entries_.Find(key);
    if (!e) {
        entries_.Insert(key, Entry{});
        e = entries_.Find(key);
    }
    e->pointer = pointer;
    e->pointerLabel = typeLabel;
}

void* Configuration::GetPointer(const String& key, const String& typeLabel) const
{
    const Entry* e = entries_.Find(key);
    // The label given to SetPointer acts as a type check: a different one gives null, as an
    // unknown key does, so the caller never casts a pointer stored under another label.
    if (!e || e->pointerLabel != typeLabel) return nullptr;
    return e->pointer;
}

// ---- PluginProcessData

bool PluginProcessData::Get(int slot, void*& p) const
{
    p = nullptr;
    if (slot < 0 || slot >= kSlotCount) return false;
    p = slots_[slot];
    return true;
}

bool PluginProcessData::Set(int slot, void* p)
{
    if (slot < 0 || slot >= kSlotCount) return false;
    slots_[slot] = p;
    return true;
}

// ---- Allocator

namespace {
std::atomic<long> g_failAfter{-1};
std::atomic<size_t> g_allocations{0};
std::atomic<size_t> g_live{0};

// The counts are for tests, which allocate on one thread: counted without a locked
// instruction (every allocation of the module comes here), so allocations made at the
// same moment on two threads may count once.
void Count(std::atomic<size_t>& counter, long change)
{
    // A change of -1 becomes the largest size_t, and unsigned addition wraps, so a count of 5 goes
    // to 4.
    counter.store(counter.load(std::memory_order_relaxed) + static_cast<size_t>(change), std::memory_order_relaxed);
}
}  // namespace

void* Allocator::allocate(std::size_t size) noexcept
{
    // With the countdown at 2, two requests pass (2, 1, then 0) and later ones fail, because 0
    // stays until a test sets it anew. A negative value is never counted down.
    long left = g_failAfter.load(std::memory_order_relaxed);
    if (left == 0) return nullptr;
    if (left > 0) g_failAfter.store(left - 1);
    Count(g_allocations, 1);
    void* p = ::operator new(size == 0 ? 1 : size, std::nothrow);
    if (p) Count(g_live, 1);
    return p;
}

namespace internal {
// Takes one step of the same countdown as allocate for memory obtained elsewhere. False means the
// caller must treat its allocation as failed; the live count is untouched.
bool CountAllocation()
{
    long left = g_failAfter.load(std::memory_order_relaxed);
    if (left == 0) return false;
    if (left > 0) g_failAfter.store(left - 1);
    Count(g_allocations, 1);
    return true;
}
}  // namespace internal

void Allocator::deallocate(void* pointer) noexcept
{
    if (!pointer) return;
    Count(g_live, -1);
    ::operator delete(pointer);
}

namespace testing {
void FailAllocationsAfter(long n) { g_failAfter.store(n); }
std::size_t AllocationCount() { return g_allocations.load(); }
std::size_t LiveAllocations() { return g_live.load(); }
void ResetAllocator()
{
    // The live count is left alone, as blocks still held will lower it when they are freed.
    g_failAfter.store(-1);
    g_allocations.store(0);
}
}  // namespace testing

// ---- Vector, Transf

double Vector::Length() const { return std::sqrt(x * x + y * y + z * z); }

bool Vector::Normalise()
{
    double l = Length();
    // A zero vector has no direction: it stays unchanged and the caller gets false. Otherwise (3,
    // 0, 4) has length 5 and becomes (0.6, 0, 0.8).
    if (l == 0.0) return false;
    x /= l;
    y /= l;
    z /= l;
    return true;
}

Transf::Transf()
{
    std::fill(m_, m_ + 16, 0.0);
    m_[0] = m_[5] = m_[10] = m_[15] = 1.0;
}

void Transf::FromMatrix4x4(const double m[16]) { std::memcpy(m_, m, sizeof m_); }
void Transf::ToMatrix4x4(double m[16]) const { std::memcpy(m, m_, sizeof m_); }

bool Transf::IsIdentity() const { return *this == Transf(); }

// The matrix is stored by rows and multiplies column vectors, so the translation sits in elements
// 3, 7 and 11. The bottom row is not used: there is no division by w.
Vector Transf::TransformPoint(const Vector& p) const
{
    return {m_[0] * p.x + m_[1] * p.y + m_[2] * p.z + m_[3],
            m_[4] * p.x + m_[5] * p.y + m_[6] * p.z + m_[7],
            m_[8] * p.x + m_[9] * p.y + m_[10] * p.z + m_[11]};
}

Vector Transf::TransformDirection(const Vector& d) const
{
    return {m_[0] * d.x + m_[1] * d.y + m_[2] * d.z,
            m_[4] * d.x + m_[5] * d.y + m_[6] * d.z,
            m_[8] * d.x + m_[9] * d.y + m_[10] * d.z};
}

// For matrices with bottom row 0 0 0 1, the product applies b first and then this one, so swapping
// the operands generally changes the result.
Transf Transf::operator*(const Transf& b) const
{
    Transf r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += m_[4 * i + k] * b.m_[4 * k + j];
            r.m_[4 * i + j] = s;
        }
    return r;
}

bool Transf::Inverse(Transf& out) const
{
    // Gauss-Jordan with partial pivoting on [M | I].
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? m_[4 * i + j] : (j - 4 == i ? 1.0 : 0.0);
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        // Even the largest candidate is practically zero, so the matrix is singular; out has not
        // been written yet.
        if (std::fabs(a[pivot][c]) < 1e-300) return false;
        if (pivot != c)
            for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
        // Held in a local because the loop overwrites a[c][c] with 1 on its way through the row; f
        // below is kept for the same reason.
        double d = a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] /= d;
        for (int r = 0; r < 4; ++r)
            if (r != c) {
                double f = a[r][c];
                if (f != 0.0)
                    for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
            }
    }
    // The right half now holds the inverse. Writing only here lets out be this same object.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out.m_[4 * i + j] = a[i][j + 4];
    return true;
}

// Exact comparison without tolerance, which IsIdentity shares: a matrix multiplied by its inverse
// may miss identity through rounding.
bool Transf::operator==(const Transf& o) const { return std::equal(m_, m_ + 16, o.m_); }

}  // namespace norix_api
