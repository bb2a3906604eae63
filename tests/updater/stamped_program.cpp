// A program stamped as the main program is, for the stamp reader's test.
#include <cstdio>

[[gnu::used]] static const char kStamp[] = "MOSSBANK_FILEVERSION:" MOSSBANK_VERSION_TEXT;

int main()
{
    std::puts(kStamp + 21);
    return 0;
}
