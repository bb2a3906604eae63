// A staged program file from the update source, as the updater checks its main program and its
// own new copy, and as the main program checks the updater before swapping it in.
#include "shell/staged_files.h"
#include "tests/fuzz/support.h"
#include "updater/staged_program_check.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = mossbank::fuzz::asFile(data, size, ".staged");
    (void)mossbank::updater::stagedProgramFault(path).size();
    // The two programs share no code, so each has its own check of a staged updater: they must agree.
    const bool updaterTakes = mossbank::updater::stagedUpdaterFault(path).isEmpty();
    const bool shellTakes = mossbank::stagedUpdaterRefusal(path).isEmpty();
    if (updaterTakes != shellTakes) {
        std::fprintf(stderr, "the updater %s a staged updater the main program %s\n", updaterTakes ? "takes" : "refuses",
                     shellTakes ? "takes" : "refuses");
        std::abort();
    }
    return 0;
}
