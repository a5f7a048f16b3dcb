#pragma once

#include "host/HostDatabase.h"
#include "platform/db/oracle/Oracle.h"

// A fixture standing in for the host's database names the host's schemas to
// the dialect, as the host and the plug-in do before their first statement.
inline void useHostSchemas()
{
    oracle::setSchemas(HostDatabase::schemas());
}
