// Prints its own version; the stamp reader reads the same version from this file.
#include "platform/version_stamp.h"
#include <cstdio>

int main()
{
    std::puts(mossbank::programVersion().toLatin1().constData());
    return 0;
}
