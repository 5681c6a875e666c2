#pragma once

// Symbols of the SDK library are visible to the host and to loaded modules.
#define NORIX_API __attribute__((visibility("default")))
