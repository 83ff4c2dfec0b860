/*
 * Names a plug-in's interface by appending fixed suffixes to its URI and name.
 */
#include "ui_uri.h"

std::string uiUri(const PluginDescription& description) {
    return std::string(description.uri) + ":ui";
}

std::string uiLibraryFileName(const PluginDescription& description) {
    return std::string(description.name) + "_ui.so";
}
