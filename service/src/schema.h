#pragma once

#include "database.h"

namespace tamiro {

// Brings the database up to the newest schema version; each step runs once.
void migrate(db::Connection& connection);
int schemaVersion(db::Connection& connection);

}  // namespace tamiro
