// The stop request the library's runs look at: set by telvan::requestStop
// and by the signal handlers of the telvan command.
#pragma once

#include "driver/stop_request.hpp"

namespace telvan {

StopRequest& processStopRequest();

}  // namespace telvan
