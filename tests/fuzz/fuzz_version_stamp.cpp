// The updater's version stamp reader: any program file on the update server or the disk.
#include "tests/fuzz/support.h"
#include "updater/version_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)mossbank::updater::readFileVersionStamp(mossbank::fuzz::asFile(data, size, ".exe"));
    return 0;
}
