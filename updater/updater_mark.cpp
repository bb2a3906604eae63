// The updater's own mark, built into the updater program alone (never into its library, which the
// tests and tools link): a staged file is taken as the updater only when it carries this, so that
// neither the main program nor any other runnable file can take the updater's place. It is well
// formed as the version stamp, a marker and the updater's version ending in NUL; the readers
// search for the marker built from two halves, so the main program never holds it whole.
extern "C" {
__attribute__((used)) const char mossbank_updater_mark[] = "MOSSBANK_UPDATERMARK:" MOSSBANK_VERSION_TEXT;
}
