// Where a Windows test finds what the build delivered: dist/ (env PROJECT_DIST, set by
// CTest), as paths Windows opens.
#pragma once

#include <cstdlib>
#include <string>

// A Unix path from the build as Wine reaches it: the Unix root is drive Z:, and the
// separators are Windows' own. A Windows path passes unchanged.
inline std::string windowsPath(const std::string& path) {
    std::string p = path;
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

// A file in dist/ ("dist" in the working folder when PROJECT_DIST is not set).
inline std::string distFile(const std::string& name) {
    const char* dist = std::getenv("PROJECT_DIST");
    return windowsPath(std::string(dist ? dist : "dist") + "/" + name);
}
