/*
 * Answers GetUserNameA from a non-empty USER variable, else from the password entry of the real
 * user id.
 */
#include "os/windows.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" BOOL GetUserNameA(char* buffer, DWORD* size)
{
    if (!size) return 0;
    std::string name;
    if (const char* env = std::getenv("USER"); env && *env) name = env;
    else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) name = pw->pw_name;
    // Counts the terminator: "anna" needs 5, and with no name found, 1.
    DWORD needed = static_cast<DWORD>(name.size() + 1);
    // A null buffer also reports the length, whatever *size holds.
    if (!buffer || *size < needed) {
        *size = needed;
        return 0;
    }
    std::memcpy(buffer, name.c_str(), needed);
    *size = needed;
    return 1;
}
