// A staged program file from the update source, as the updater checks its main program and its
// own new copy, and as the main program checks the updater before swapping it in.
#include "shell/staged_files.h"
#include "tests/fuzz/support.h"
#include "updater/staged_program_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = mossbank::fuzz::asFile(data, size, ".staged");
    (void)mossbank::updater::stagedProgramFault(path).size();
    (void)mossbank::updater::stagedUpdaterFault(path).size();
    (void)mossbank::stagedUpdaterRefusal(path).size();
    return 0;
}
