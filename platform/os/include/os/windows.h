#pragma once

// The few Windows calls the adapter makes, supplied by the host system.

extern "C" {

typedef int BOOL;
typedef unsigned long DWORD;

// Copies the user's name with its terminator into buffer; *size is the buffer's
// length on entry and the length written, terminator included, on success. On a too
// small buffer it fails and sets *size to the length needed.
__attribute__((visibility("default"))) BOOL GetUserNameA(char* buffer, DWORD* size);
}
