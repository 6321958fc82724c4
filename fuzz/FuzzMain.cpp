// The libFuzzer entry of one target, chosen by VETLAN_FUZZ_TARGET at the build.
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::VETLAN_FUZZ_TARGET(data, size);
}
