// The exchange-file reader: an input is a whole file, cut into records on its own units (bytes, or
// UTF-16 units after a byte-order mark) and each record read as the list window reads it, once with
// "UTF8 MARC" ticked and once without, with the one box of problems the read shows.
#include "marclist/files/marc_file_reader.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace mossbank;
    const QByteArray bytes = fuzz::bytes(data, size);
    for (const bool utf8Box : {false, true}) {
        const LoadedMarcFile file = LoadMarcData(bytes, utf8Box);
        MarcReadReport report;
        qsizetype total = 0;
        ParseMarcFile(file, report, [&](const MarcFileRecord &record, int) { total += RawMarcOf(record).size(); });
        (void)report.message().size();
        (void)total;
    }
    return 0;
}
