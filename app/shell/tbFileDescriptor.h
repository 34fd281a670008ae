// The file writer's and the site export's closing file descriptor: the one
// the shared file helpers hold (platform/sys/fileDescriptor.h).
#pragma once

#include "platform/sys/fileDescriptor.h"

using tbFileDescriptor = sys::FileDescriptor;
