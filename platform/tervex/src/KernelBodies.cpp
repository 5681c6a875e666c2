// Kernel bodies inside JT files: transmitted through the kernel, whose file callbacks
// are then the JT core library's in-memory functions.

#include "JtFile.h"

bool TvxTransmitBodies(const std::vector<int>&, std::vector<char>&, std::string& error)
{
    error = "this build has no kernel to transmit them";
    return false;
}

bool TvxReceiveBodies(const std::vector<char>&, size_t, std::vector<int>&, std::string& error)
{
    error = "this build has no kernel to receive them";
    return false;
}
