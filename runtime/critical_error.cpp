#include "runtime/critical_error.h"

#include "runtime/raise_error.h"

namespace runtime {

void critical_error_handler() { raise_error(error::device_io_error); }

}  // namespace runtime
