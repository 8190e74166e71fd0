// TELVAN_292: the interactive build.  Asks on the console whether to use
// the default file names or names built from a generic name.
#include "driver/run_driver.hpp"

int main() {
    telvan::RunOptions options;
    options.interactive = true;
    return telvan::runTelvan(options);
}
