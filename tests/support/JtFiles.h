#pragma once

// JT files as the toolkit stand-in writes them, changed on purpose.

#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

// Puts the checksum of a JT file's bytes (of all but the last four, its place) into
// them, so that a change made on purpose reaches the reader behind the checksum.
void SealJtBytes(std::string& bytes);

// Lets edit change the bytes of a JT file, then seals them again.
void EditJtFile(const std::filesystem::path& file, const std::function<void(std::string& bytes)>& edit);

}  // namespace testsupport
