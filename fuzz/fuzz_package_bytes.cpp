// The package reader on raw bytes: any input is a package or one clean error.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvalis;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto read = ReadPackageBytes(bytes, "f.lnd");
    if (!read) {
        fuzz::Require(read.error().number != 0, "an error has a number");
        fuzz::RequireOneLine(read.error().description, "error description on one line");
        return 0;
    }
    fuzz::RequireRoundTrip(*read);
    return 0;
}
