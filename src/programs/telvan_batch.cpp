// TELVAN_292_bat: the batch build.  Asks nothing and uses the default file
// names TELVAN2.INP, TELVAN2.OUT, TELVAN2.EXT and TELVAN2.SCN in the
// current directory.
#include "driver/process_memory.hpp"
#include "driver/run_driver.hpp"
#include "driver/stop_request.hpp"

int main() {
    telvan::prepareShortProcessMemory();
    telvan::RunOptions options;
    options.interactive = false;
    // SIGINT, SIGTERM, SIGHUP and SIGXFSZ stop the run between cases.
    telvan::StopRequest stop;
    const telvan::StopSignalHandlers handlers(stop);
    options.stop = &stop;
    return telvan::runTelvan(options);
}
