// Facts about the running program: where saves live, which platform, opening web addresses.
#pragma once

#include <string>

namespace fw {

enum class RuntimePlatform { Linux, Android, IPhone };

class Application {
public:
    static const std::string& PersistentDataPath();
    static RuntimePlatform Platform();
    // Logs the address and hands it to the window front end's opener when one is set.
    static void OpenURL(const std::string& url);
    // Opens a replay file in a window of its own; false when this game has no window to open.
    static bool WatchReplay(const std::string& path);
    static void Quit();
    static bool QuitRequested();

    // --data-dir, else $FORKWAY_DATA_DIR, else $XDG_DATA_HOME/forkway, else ~/.local/share/forkway.
    static std::string ResolveDataDir(const std::string& fromCommandLine);
};

}  // namespace fw
