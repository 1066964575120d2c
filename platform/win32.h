// The one header the editor includes: the Win32-shaped calls of our own layer on Linux.
// It pulls in the parts of the layer; nothing of Qt, POSIX or the hosts shows through.
#pragma once

#include "platform/win32/base.h"
#include "platform/win32/gdi.h"
#include "platform/win32/user.h"
#include "platform/win32/file.h"
#include "platform/win32/resource.h"
