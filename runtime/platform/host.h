// host.h: the host layer.  The system was designed for MS-DOS; this layer
// stands in for the DOS services and holds the host profile: posix by
// default, the DOS file-name rules and CR LF line ends under
// NORVA_PLATFORM=dos.
#pragma once

namespace norva::host {

enum class Profile { posix, dos };

// The profile, read once from NORVA_PLATFORM at the first call.
Profile profile();
inline bool dos_profile() { return profile() == Profile::dos; }

// The installation root's default when NORVAROOT is unset: the directory
// this build installs into.
const char *default_root();

} // namespace norva::host
