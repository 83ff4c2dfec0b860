// Where a plug-in's X11 user interface is found: its URI and its library inside the
// bundle. The Turtle writer names them and the library answers to them.
#pragma once

#include <string>

#include "plugin_description.h"

// The plug-in's URI with ":ui" after it.
std::string uiUri(const PluginDescription& description);
// The library's file name inside the bundle, e.g. "Lumbrel_ui.so".
std::string uiLibraryFileName(const PluginDescription& description);
