// Label template files (our own text format): read, and a template read is written back.
#include "platform/labels/label_template.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const mossbank::LabelTemplate t =
            mossbank::LabelTemplate::fromText(mossbank::fuzz::bytes(data, size), QStringLiteral("fuzz.eti"));
        (void)t.toText();
    } catch (const mossbank::LabelTemplateError &) {
    }
    return 0;
}
