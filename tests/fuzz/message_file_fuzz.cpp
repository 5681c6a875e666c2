// Message-file lines through the message handler: whatever the file holds, every
// message is then reported with the arguments its built-in text takes.

#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "frame/MessageHandler.h"
#include "norix_api/Array.h"
#include "norix_api/Configuration.h"

namespace {

size_t g_reported = 0;
// Measures the whole text up to its terminator, so each reported message is read in full and not
// merely received.
void Count(const char* text) { g_reported += std::strlen(text); }
// The configuration is handed this array's address, so it has to outlive the call that sets up the
// handler; a namespace-scope object does.
norix_api::Array<morvane::MessageCallback> g_reporters{Count, Count, Count, Count};

// The conversion letters of a built-in text, in order ("sd" for "%s ... %d").
std::string Letters(const char* format)
{
    std::string letters;
    // Resuming at p + 2 steps over the conversion letter, so "%s in %d" gives "sd". A width would
    // be taken for the letter: "%5d" gives "5", which ReportAll refuses.
    for (const char* p = std::strchr(format, '%'); p; p = std::strchr(p + 2, '%')) letters += p[1];
    return letters;
}

void ReportAll(morvane::MessageHandler& handler)
{
    // The table is flat, with name and text alternating: message 3 has its name at index 6 and its
    // text at index 7.
    for (int i = 0; i < morvane::kBuiltInMessageCount; ++i) {
        const char* name = morvane::kBuiltInMessages[2 * i];
        std::string letters = Letters(morvane::kBuiltInMessages[2 * i + 1]);
        // Each branch must pass arguments whose number and types fit the letters, since they are
        // formatted through the text. A built-in text with a new combination of letters needs a
        // branch here.
        if (letters == "") handler.Info(name);
        else if (letters == "s") handler.Info(name, "text");
        else if (letters == "d") handler.Info(name, 42);
        else if (letters == "ss") handler.Warning(name, "one", "two");
        else if (letters == "sd") handler.Error(name, "file.cpp", 17);
        else if (letters == "sss") handler.Info(name, "a", "b", "c");
        else if (letters == "ssd") handler.Warning(name, "call", "file.cpp", 9);
        else if (letters == "sdx") handler.Debug(name, "value", 255, 255u);
        else fuzzsupport::Fail("a built-in text the target does not know how to report");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::filesystem::path file = fuzzsupport::WriteInput("messages.txt", data, size);
    norix_api::Configuration configuration;
    configuration.SetPointer("adapters/JT/logging/MessageHandlingFunctions", &g_reporters);
    configuration.Set("adapters/JT/logging/MessageFileName", file.string());
    configuration.Set("adapters/JT/general/EnableSignalHandler", "FALSE");
    configuration.Set("adapters/JT/logging/ConsoleReporting", "all debug");
    // The file and all settings must be in place before this call, which is given the
    // configuration that names them.
    morvane::SetupMessageHandler(&configuration);
    morvane::MessageHandler* handler = morvane::GetMessageHandler();
    if (!handler) fuzzsupport::Fail("no message handler after the set-up");
    if (handler->GetCatalogue().Count() != static_cast<size_t>(morvane::kBuiltInMessageCount))
        fuzzsupport::Fail("the message file changed the set of messages");
    ReportAll(*handler);
    return 0;
}
