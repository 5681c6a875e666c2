#pragma once

namespace norix_api {

// Codes of the errors the SDK itself reports in a Result.
enum SdkError : int {
    kErrorNotSet = 3001,            // an attribute, element or content that is not there
    kErrorUnresolved = 3002,        // a reference that leads to no object
    kErrorRefused = 3003,           // the SDK refused the call (a test made it fail, a bad argument)
    kErrorXml = 3004,               // a file that is not well-formed XML, or truncated
    kErrorFile = 3005,              // a file that cannot be opened, read or written
    kErrorUnknownElement = 3006,    // a note: an element or attribute the model does not describe, kept
    kErrorDuplicateId = 3007,       // two elements with one id
    kErrorBadValue = 3008,          // a note: a value that does not read as its attribute's type, kept as text
    kErrorNotSupported = 3009,      // an operation the stand-in cannot carry out
    kErrorNotADocument = 3010,      // XML whose root is not a PLM XML document
    kErrorNoMemory = 3011,          // an object that could not be created
};

}  // namespace norix_api
