// The updater's FTP folder listing (LIST reply, Unix and DOS forms).
#include "tests/fuzz/support.h"
#include "updater/ftp_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const mossbank::updater::FtpListing listing = mossbank::updater::parseListing(mossbank::fuzz::bytes(data, size));
    (void)listing.items.size();
    return 0;
}
