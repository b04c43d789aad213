// console.h: the console services of the host layer.
#pragma once

namespace norva::host {

// One key from the terminal on `fd`, without echo and without waiting for a
// line (the host's stand-in for the DOS key read without echo): the byte
// 0-255, or -1 at the end of input (errno 0) or on an error (errno set).
int read_key(int fd);

} // namespace norva::host
