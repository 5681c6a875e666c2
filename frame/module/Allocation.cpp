// Every allocation of the module goes to the SDK's allocator. These operators are
// local to the module (see module.map): the host's allocation stays its own.
// The throwing forms throw std::bad_alloc when the allocator is out of memory, as
// the standard containers expect; the nothrow forms give null.

#include <cstddef>
#include <new>

#include "norix_api/Allocator.h"

using norix_api::Allocator;

void* operator new(std::size_t size)
{
    if (void* p = Allocator::allocate(size)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* p = Allocator::allocate(size)) return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocator::allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocator::allocate(size); }

void operator delete(void* p) noexcept { Allocator::deallocate(p); }
void operator delete[](void* p) noexcept { Allocator::deallocate(p); }
void operator delete(void* p, std::size_t) noexcept { Allocator::deallocate(p); }
void operator delete[](void* p, std::size_t) noexcept { Allocator::deallocate(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Allocator::deallocate(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Allocator::deallocate(p); }
