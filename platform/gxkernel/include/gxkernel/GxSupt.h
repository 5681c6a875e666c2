#pragma once

// The kernel's support library, started and stopped with the toolkit.
namespace GxSupt {
__attribute__((visibility("default"))) void init(bool shared);
__attribute__((visibility("default"))) void fini(bool shared);
}  // namespace GxSupt
