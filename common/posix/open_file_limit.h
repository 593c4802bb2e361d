#pragma once

namespace posix {

// Raises the soft limit of open files to the hard one, for a run that holds
// a descriptor per directory of a deep or wide tree. Where it cannot, the
// run goes on under the old limit, and an open that fails says why.
void raise_open_file_limit();

}  // namespace posix
