#pragma once

// Scratch storage refused by a test (jtcore/testing.h): throws for the operation.

void JtCheckScratch(const char* operation);
