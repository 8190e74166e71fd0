// TELVAN_292: the interactive build.  Asks on the console whether to use
// the default file names or names built from a generic name.
#include "driver/process_memory.hpp"
#include "driver/run_driver.hpp"
#include "driver/stop_request.hpp"

int main() {
    telvan::prepareShortProcessMemory();
    telvan::RunOptions options;
    options.interactive = true;
    // SIGINT, SIGTERM, SIGHUP and SIGXFSZ stop the run between cases.
    telvan::StopRequest stop;
    const telvan::StopSignalHandlers handlers(stop);
    options.stop = &stop;
    return telvan::runTelvan(options);
}
