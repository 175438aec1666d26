// WebView2.h includes <EventToken.h>; MinGW-w64 ships it in lower case, and
// the cross build runs on a case-sensitive file system.
#pragma once
#include <eventtoken.h>
